#include "mainwindow/kavex_all.h"

#include <QDir>
#include <QFont>

#include "common/programfolders.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/help.h"
#include "mainwindow/language1.h"
#include "mainwindow/language_texts.h"
#include "mainwindow/main.h"
#include "mainwindow/versioselect1.h"
#include "monitor/unit8.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

const QString ProgramTitle = QStringLiteral("Version: 4.3 ");

TForm1* Form1 = nullptr;

TForm1::TForm1() : KavexForm(QStringLiteral("Form1")) {
  KeyPreview = true;
  kavex::FormLayout f(this, 1);
  MainMenu1 = f.MenuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  Datei = kavex::AddAction(MainMenu1, "Datei", QStringLiteral("&Language"));
  SetComport1 = kavex::AddAction(MainMenu1, "SetComport1", QStringLiteral("Set &Comport"));
  Version1 = kavex::AddAction(MainMenu1, "Version1", QStringLiteral("&Version"));
  Help1 = kavex::AddAction(MainMenu1, "Help1", QStringLiteral("&Help"));

  Label1 = f.Add<QLabel>("Label1", QStringLiteral("Kavex Terminal"));
  QFont big = Label1->font();
  big.setBold(true);
  big.setPointSize(24);
  Label1->setFont(big);
  Label1->setAlignment(Qt::AlignCenter);
  // Lines for the supplier's contact data; empty in this edition.
  Label2 = f.Add<QLabel>("Label2");
  Label3 = f.Add<QLabel>("Label3");
  Label4 = f.Add<QLabel>("Label4");
  Label5 = f.Add<QLabel>("Label5");
  Label6 = f.Add<QLabel>("Label6");
  Panel1 = f.Add<kavex::TPanel>("Panel1", QStringLiteral("Start"));
  Panel1->setFont(big);
  Panel1->setMinimumHeight(80);

  connect(Panel1, &QAbstractButton::clicked, this, &TForm1::Panel1Click);
  connect(Datei, &QAction::triggered, this, &TForm1::DateiClick);
  connect(SetComport1, &QAction::triggered, this, &TForm1::SetComport1Click);
  connect(Version1, &QAction::triggered, this, &TForm1::Version1Click);
  connect(Help1, &QAction::triggered, this, &TForm1::Help1Click);
  resize(520, 360);
}

void TForm1::FormCreate() {
  // The program folder is the user's data folder, filled from the folders the
  // program ships; the help stays where it is shipped. Whatever folder the
  // program was started in, the program folder becomes the current one.
  const kavex::ProgramFolderSetup folders = kavex::PrepareProgramFolder(kavex::UserDataFolder(), kavex::ShippedRoot());
  const QString folderText = kavex::lang::ProgramFolderText(folders, Language);
  if (!folderText.isEmpty()) {
    qWarning("kavex: %s", qUtf8Printable(folderText));
    // Said at start, before anything is saved where the user does not expect it.
    kavex::MessageBox(folderText, kavex::lang::AttentionCaption(Language), kavex::MB_ICONEXCLAMATION);
  }
  ProgramDir = folders.folder;
  QDir::setCurrent(ProgramDir);
  // File dialogs start in the current folder.
  kavex::SetDefaultDialogFolder(QString());
  HelpFile = kavex::lang::HelpFile(kavex::ShippedFolder(QStringLiteral("Help")), Language);
  // Qt's own buttons and dialogs speak the language of the program.
  kavex::lang::UseQtTranslations(Language);
  SetCaption(QStringLiteral("Kavex Terminal      ") + ProgramTitle);
}

void TForm1::Panel1Click() {
  // Closing the port under a running transfer would leave the converter half-written.
  if (Formstart->TransferRunning()) return;
  if (Formstart->ActivatedOnce == 0) Formstart->Setlanguage_Deutsch();
  Formstart->ActivatedOnce = 0;
  kavex::Link().ClosePort();
  Offline = 0;
  kavex::Link().ResetConverterType();
  Hide();
  Formstart->Show();
}

void TForm1::DateiClick() { ::Language->ShowModal(); }

void TForm1::SetComport1Click() {
  Formstart->EditText = kavex::Link().PortName();
  Formstart->FixPortByHand();
}

void TForm1::Version1Click() { Versionselect->ShowModal(); }

void TForm1::Help1Click() { kavex::OpenHelp(HelpFile, 1, Language); }

void TForm1::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) Close();
  else if (key == kavex::VK_F1) Help1Click();
}

bool TForm1::FormCloseQuery() { return !(Formstart && Formstart->TransferRunning()); }

void TForm1::FormClose() {
  // Sampling stops before the port closes and the windows go.
  if (Form8) Form8->Stopdatalog();
  if (Formstart) kavex::Link().ClosePort();
  if (Form8) Form8->CloseLogFile();
}
