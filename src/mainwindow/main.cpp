/*
 * Builds the main window's controls in code, wires them to the window's handlers, and sets up the
 * converter link once the window is created. The constructor runs BuildControls, which feeds one
 * FormLayout with the menu and then the rows from top to bottom. It then runs ConnectHandlers and
 * applies the main window's language table for the language the services report. FormCreate
 * reports unreadable settings and configuration keys, then creates the ConverterLink, registers it
 * for every window and lists the ports. The destructor cuts every child's connections to the
 * window before Qt takes the children down.
 */
#include "mainwindow/main.h"

#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <initializer_list>
#include <utility>

#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language_texts.h"
#include "platform/msgbox.h"
#include "services/services.h"

// The one main window, reached by other code through this global; null until a window is assigned
// to it.
TFormstart* Formstart = nullptr;

using kavex::FormLayout;

namespace {

// A panel that carries others: they cover it, so the user sees them and
// no empty box beside them.
void Carry(TPanel* holder, std::initializer_list<std::pair<QWidget*, int>> children) {
  // Installing the layout on the holder with zero margins lets the children cover the panel
  // completely. The stretch splits the width: Panel5 at 3 and PassOverBtn05 at 1 give the project
  // name three quarters and the Edit button one quarter.
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  for (const auto& [child, stretch] : children) {
    child->setParent(holder);
    layout->addWidget(child, stretch);
  }
}

// Each read and write panel carries a speed button that covers it: the user
// sees one button, whichever of the two takes the click.
TPanel* Inner(TPanel* panel, const char* name, const QString& text) {
  // The button is the panel's only child, in a margin-free layout, so it fills the panel.
  // ConnectHandlers ties both to the same slot.
  auto* button = new TPanel(panel);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(button);
  return button;
}

}  // namespace

// BuildControls must come before ConnectHandlers and the text table, since both use the control
// pointers, which are null until built.
TFormstart::TFormstart() : KavexForm(QStringLiteral("Formstart")) {
  KeyPreview = true;
  BuildControls();
  ConnectHandlers();
  kavex::ApplyTextTable(this, kavex::lang::MainWindowTexts(), kavex::services::Language());
  resize(900, 620);
}

TFormstart::~TFormstart() {
  // An edit that loses the focus while the window is taken down must not run
  // a handler of the half-destroyed window.
  for (QObject* control : findChildren<QObject*>()) control->disconnect(this);
}

void TFormstart::BuildControls() {
  // The menu, then the rows top to bottom: what the image says of the
  // converter, its options, the settings dialogs, the read and write
  // buttons, the progress.
  FormLayout f(this, 6);
  BuildMenu(f);
  BuildIdentityRows(f);
  BuildOptionRows(f);
  BuildDialogButtons(f);
  BuildReadWriteButtons(f);
  BuildProgress(f);
}

// The file menu and its two project items get empty texts here, and the language table fills them.
// The language submenu and the Tools items keep the fixed texts given here.
void TFormstart::BuildMenu(FormLayout& f) {
  MainMenu1 = f.MenuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // Every menu of the window has an Alt key of its own, and so has every
  // item within a menu (the four test menus never show together); the file
  // menu takes its texts from the language table.
  Datei = kavex::AddMenu(MainMenu1, "Datei", QString());
  Projektffnen1 = kavex::AddAction(Datei, "Projektffnen1", QString());
  Projektspeichern1 = kavex::AddAction(Datei, "Projektspeichern1", QString());
  // The languages open beside their item, as a submenu does.
  LanguageMenu1 = Datei->addMenu(QStringLiteral("&Language"));
  LanguageMenu1->setObjectName(QStringLiteral("LanguageMenu1"));
  Language1 = LanguageMenu1->menuAction();
  Language1->setObjectName(QStringLiteral("Language1"));
  LanguageEnglish1 = kavex::AddAction(LanguageMenu1, "LanguageEnglish1", QStringLiteral("&English"));
  LanguageDeutsch1 = kavex::AddAction(LanguageMenu1, "LanguageDeutsch1", QStringLiteral("&Deutsch"));
  // A QActionGroup is exclusive by default, so ticking one language unticks the other; German
  // starts ticked.
  auto* languages = new QActionGroup(LanguageMenu1);
  for (QAction* a : {LanguageEnglish1, LanguageDeutsch1}) {
    a->setCheckable(true);
    languages->addAction(a);
  }
  LanguageDeutsch1->setChecked(true);
  Beenden1 = kavex::AddAction(Datei, "Beenden1", QString());
  Tools = kavex::AddMenu(MainMenu1, "Tools", QStringLiteral("&Tools"));
  DebugTool = kavex::AddAction(Tools, "DebugTool", QStringLiteral("&DebugTool"));
  Test = kavex::AddAction(Tools, "Test", QStringLiteral("&RS232 Test"));
  StartStopPlatform1 = kavex::AddAction(Tools, "StartStopPlatform1", QStringLiteral("&Start_Stop Platform"));
  Bootloader1 = kavex::AddAction(Tools, "Bootloader1", QStringLiteral("&Bootloader"));
  SetPasswort1 = kavex::AddAction(Tools, "SetPasswort1", QStringLiteral("Set &Password"));
  SetComnrxx1 = kavex::AddAction(Tools, "SetComnrxx1", QStringLiteral("Set &Com nr xx"));
  PrintSettings1 = kavex::AddAction(Tools, "PrintSettings1", QStringLiteral("Pri&nt Settings"));
  Versionsetting = kavex::AddAction(Tools, "Versionsetting", QStringLiteral("&Version 2000-2006"));
  Device1 = kavex::AddAction(Tools, "Device1", QStringLiteral("D&evice"));
  Automaticdiagram1 = kavex::AddAction(Tools, "Automaticdiagram1", QStringLiteral("&Automatic diagram"));
  estandRun1 = kavex::AddAction(Tools, "estandRun1", QStringLiteral("&Test and Run "));
  // These are actions placed on the menu bar itself, so a click triggers them directly without
  // opening a menu.
  Ident1 = kavex::AddAction(MainMenu1, "Ident1", QStringLiteral("&Ident    "));
  Help1 = kavex::AddAction(MainMenu1, "Help1", QStringLiteral("&Help (F1)    "));
  Umformertest_0743 = kavex::AddAction(MainMenu1, "Umformertest_0743", QStringLiteral("T&est_0743    "));
  Test08731 = kavex::AddAction(MainMenu1, "Test08731", QStringLiteral("T&est_0873    "));
  Test07411 = kavex::AddAction(MainMenu1, "Test07411", QStringLiteral("T&est_0741    "));
  Test09181 = kavex::AddAction(MainMenu1, "Test09181", QStringLiteral("T&est_0918    "));
  Datalogger1 = kavex::AddMenu(MainMenu1, "Datalogger1", QStringLiteral("Data&logger"));
  CollectData1 = kavex::AddAction(Datalogger1, "CollectData1", QStringLiteral("&Collect Data "));
  ReplayData1 = kavex::AddAction(Datalogger1, "ReplayData1", QStringLiteral("&Replay Data"));
  // The four test items start hidden; the header says they show only for a converter type that has
  // the test.
  for (QAction* a : {Umformertest_0743, Test08731, Test07411, Test09181}) a->setVisible(false);
}

void TFormstart::BuildIdentityRows(FormLayout& f) {
  // Each label stands on its field's row, left of it.
  Label4 = f.Add<QLabel>("Label4");
  // Panel511, Panel5 and PassOverBtn05 all run Panel5Click, so a click anywhere on the
  // project-name row names the project.
  Panel511 = f.Add<TPanel>("Panel511", QString(), 5);
  Panel5 = new TPanel(Panel511);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  PassOverBtn05 = new TPanel(Panel511);
  PassOverBtn05->setObjectName(QStringLiteral("PassOverBtn05"));
  PassOverBtn05->setText(QStringLiteral("Edit"));
  Carry(Panel511, {{Panel5, 3}, {PassOverBtn05, 1}});
  Label2 = f.Add<QLabel>("Label2");
  Panel3 = f.Add<TPanel>("Panel3", QString(), 5);
  Label3 = f.Add<QLabel>("Label3");
  Panel4 = f.Add<TPanel>("Panel4", QString(), 2);
  Label5 = f.Add<QLabel>("Label5");
  Panel6 = f.Add<TPanel>("Panel6", QString(), 2);
  f.NewRow();
  Label8 = f.Add<QLabel>("Label8");
  SpinEdit1 = f.Add<TSpinEdit>("SpinEdit1");
  // The range and start value are set before ConnectHandlers, so setting 1 here does not run
  // SpinEdit1Change.
  SpinEdit1->setRange(1, 16);
  SpinEdit1->setValue(1);
  Label16 = f.Add<QLabel>("Label16");
  // Panel71 carries Panel7 alone, and both run Panel7Click, so the whole box answers a click on
  // the spindle name.
  Panel71 = f.Add<TPanel>("Panel71", QString(), 3);
  Panel7 = new TPanel(Panel71);
  Panel7->setObjectName(QStringLiteral("Panel7"));
  Carry(Panel71, {{Panel7, 1}});
  LMDSpeedButton1 = f.Add<TPanel>("LMDSpeedButton1", QStringLiteral("Kennlniennr. nicht aktuell, schreibe I/O!!"), 3);
  // LMDSpeedButton1 starts hidden. Its click runs Panel10Click, the same write I/O as Panel10 and
  // its inner button.
  LMDSpeedButton1->hide();
  Label9 = f.Add<QLabel>("Label9");
  // The password state starts as "0". A click on it runs SetPasswort1Click, the same handler as
  // the Tools menu item.
  Panel12 = f.Add<TPanel>("Panel12", QStringLiteral("0"), 2);
  f.NewRow();
}

void TFormstart::BuildOptionRows(FormLayout& f) {
  Label10 = f.Add<QLabel>("Label10");
  SpinEdit2 = f.Add<TSpinEdit>("SpinEdit2");
  // Profibus addresses run 1..125. The field and its label start hidden, like CheckBox2..6 and the
  // speed presets below.
  SpinEdit2->setRange(1, 125);
  Label10->hide();
  SpinEdit2->hide();
  f.NewRow();
  CheckBox1 = f.Add<TCheckBox>("CheckBox1", QString(), 2);
  CheckBox6 = f.Add<TCheckBox>("CheckBox6", QStringLiteral("Panel/RS232 speed control"), 2);
  CheckBox5 = f.Add<TCheckBox>("CheckBox5", QString(), 2);
  CheckBox2 = f.Add<TCheckBox>("CheckBox2", QString(), 2);
  CheckBox3 = f.Add<TCheckBox>("CheckBox3", QString(), 2);
  CheckBox4 = f.Add<TCheckBox>("CheckBox4", QString(), 2);
  for (QWidget* w :
       {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox3), static_cast<QWidget*>(CheckBox4),
        static_cast<QWidget*>(CheckBox5), static_cast<QWidget*>(CheckBox6)})
    w->hide();
  f.NewRow();
  Label15 = f.Add<QLabel>("Label15", QString(), 2);
  Label13 = f.Add<QLabel>("Label13", QStringLiteral("On"));
  RadioButton11 = f.Add<QRadioButton>("RadioButton11");
  Label14 = f.Add<QLabel>("Label14", QStringLiteral("Off"));
  RadioButton12 = f.Add<QRadioButton>("RadioButton12");
  // Off is checked before ConnectHandlers connects toggled, so RadioButton12Click does not run at
  // construction.
  RadioButton12->setChecked(true);
  f.NewRow();
  Label11 = f.Add<QLabel>("Label11", QStringLiteral("Drz 1"));
  Edit20 = f.Add<QLineEdit>("Edit20");
  Label12 = f.Add<QLabel>("Label12", QStringLiteral("Drz 2"));
  Edit21 = f.Add<QLineEdit>("Edit21");
  Label17 = f.Add<QLabel>("Label17", QStringLiteral("Drz 3"));
  Edit22 = f.Add<QLineEdit>("Edit22");
  Label18 = f.Add<QLabel>("Label18", QStringLiteral("Drz 4"));
  Edit23 = f.Add<QLineEdit>("Edit23");
  for (QWidget* w : {static_cast<QWidget*>(Label11), static_cast<QWidget*>(Label12), static_cast<QWidget*>(Label17),
                     static_cast<QWidget*>(Label18), static_cast<QWidget*>(Edit20), static_cast<QWidget*>(Edit21),
                     static_cast<QWidget*>(Edit22), static_cast<QWidget*>(Edit23)})
    w->hide();
  f.NewRow();
}

void TFormstart::BuildDialogButtons(FormLayout& f) {
  // The nine dialog buttons get empty texts here; the language table fills them, and each has its
  // own click handler.
  Passoverbtn1 = f.Add<TPanel>("Passoverbtn1", QString(), 2);
  Passoverbtn2 = f.Add<TPanel>("Passoverbtn2", QString(), 2);
  Passoverbtn3 = f.Add<TPanel>("Passoverbtn3", QString(), 2);
  Passoverbtn4 = f.Add<TPanel>("Passoverbtn4", QString(), 2);
  Passoverbtn5 = f.Add<TPanel>("Passoverbtn5", QString(), 2);
  Passoverbtn6 = f.Add<TPanel>("Passoverbtn6", QString(), 2);
  Passoverbtn7 = f.Add<TPanel>("Passoverbtn7", QString(), 2);
  PassoverBtn8 = f.Add<TPanel>("PassoverBtn8", QString(), 2);
  PassOverBtn9 = f.Add<TPanel>("PassOverBtn9", QString(), 2);
  f.NewRow();
}

void TFormstart::BuildReadWriteButtons(FormLayout& f) {
  Panel1 = f.Add<TPanel>("Panel1", QString(), 3);
  // Read and write-project data share one row; write all and write I/O share the next.
  PassOverBtn001 = Inner(Panel1, "PassOverBtn001", QString());
  Panel2 = f.Add<TPanel>("Panel2", QString(), 3);
  PassOverBtn002 = Inner(Panel2, "PassOverBtn002", QString());
  f.NewRow();
  Panel9 = f.Add<TPanel>("Panel9", QString(), 3);
  PassOverBtn09 = Inner(Panel9, "PassOverBtn09", QString());
  Panel10 = f.Add<TPanel>("Panel10", QString(), 3);
  PassoverBtn010 = Inner(Panel10, "PassoverBtn010", QString());
  f.NewRow();
  Panel8 = f.Add<TPanel>("Panel8", QString(), 6);
  // Panel8 is the not-written notice, yellow on blue. It starts hidden, and MarkModified shows it.
  Panel8->SetColor(Qt::blue);
  Panel8->SetFontColor(Qt::yellow);
  Panel8->hide();
  f.NewRow();
}

void TFormstart::BuildProgress(FormLayout& f) {
  // The activity text has a row of its own: a long one ("Schreiben
  // unterbrochen bei Block ...") moves no column of the window.
  Label7 = f.Add<QLabel>("Label7", QString(), 6);
  // An Ignored horizontal policy means the label's text width asks nothing of the layout. Word
  // wrap then breaks a long text over several lines instead of widening the window.
  Label7->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Label7->setWordWrap(true);
  f.NewRow();
  ProgressBar1 = f.Add<QProgressBar>("ProgressBar1", QString(), 5);
  // The percentage shows once, in Label1.
  ProgressBar1->setTextVisible(false);
  Label1 = f.Add<QLabel>("Label1");
  // The activity text, bar and percentage start hidden.
  for (QWidget* w : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(Label1)})
    w->hide();
}

void TFormstart::ConnectHandlers() {
  // Passing TPanel pointers here requires TPanel to be a QAbstractButton. Every panel and its
  // inner button go to one slot, so either widget taking the click runs the same command.
  auto click = [this](QAbstractButton* b, void (TFormstart::*slot)()) {
    connect(b, &QAbstractButton::clicked, this, slot);
  };
  auto menu = [this](QAction* a, void (TFormstart::*slot)()) { connect(a, &QAction::triggered, this, slot); };
  click(Panel1, &TFormstart::Panel1Click);
  click(PassOverBtn001, &TFormstart::Panel1Click);
  click(Panel2, &TFormstart::Panel2Click);
  click(PassOverBtn002, &TFormstart::Panel2Click);
  click(Panel9, &TFormstart::Panel9Click);
  click(PassOverBtn09, &TFormstart::Panel9Click);
  click(Panel10, &TFormstart::Panel10Click);
  click(PassoverBtn010, &TFormstart::Panel10Click);
  click(LMDSpeedButton1, &TFormstart::Panel10Click);
  click(Passoverbtn1, &TFormstart::Passoverbtn1Click);
  click(Passoverbtn2, &TFormstart::Passoverbtn2Click);
  click(Passoverbtn3, &TFormstart::Passoverbtn3Click);
  click(Passoverbtn4, &TFormstart::Passoverbtn4Click);
  click(Passoverbtn5, &TFormstart::Passoverbtn5Click);
  click(Passoverbtn6, &TFormstart::Passoverbtn6Click);
  click(Passoverbtn7, &TFormstart::Passoverbtn7Click);
  click(PassoverBtn8, &TFormstart::PassoverBtn8Click);
  click(PassOverBtn9, &TFormstart::PassOverBtn9Click);
  click(Panel71, &TFormstart::Panel7Click);
  click(Panel7, &TFormstart::Panel7Click);
  click(Panel511, &TFormstart::Panel5Click);
  click(Panel5, &TFormstart::Panel5Click);
  click(PassOverBtn05, &TFormstart::Panel5Click);
  click(Panel12, &TFormstart::SetPasswort1Click);
  // Option controls run their handlers on every change of state, also when
  // the refresh sets them from the image.
  connect(CheckBox1, &QCheckBox::toggled, this, &TFormstart::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::toggled, this, &TFormstart::CheckBox2Click);
  connect(CheckBox3, &QCheckBox::toggled, this, &TFormstart::CheckBox3Click);
  connect(CheckBox4, &QCheckBox::toggled, this, &TFormstart::CheckBox4Click);
  connect(CheckBox5, &QCheckBox::toggled, this, &TFormstart::CheckBox5Click);
  connect(CheckBox6, &QCheckBox::toggled, this, &TFormstart::CheckBox6Click);
  // toggled also fires for the button being turned off. Switching from Off to On emits false on
  // RadioButton12 and true on RadioButton11, and this filter lets only RadioButton11Click run.
  connect(RadioButton11, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton11Click();
  });
  connect(RadioButton12, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton12Click();
  });
  // The int from valueChanged is dropped, since the slots take no argument and read the spin box
  // themselves.
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TFormstart::SpinEdit1Change);
  connect(SpinEdit2, &QSpinBox::valueChanged, this, &TFormstart::SpinEdit2Change);
  // editingFinished fires on Return and also when the edit loses focus, which is why the
  // destructor disconnects the children first.
  connect(Edit20, &QLineEdit::editingFinished, this, &TFormstart::Edit20Exit);
  connect(Edit21, &QLineEdit::editingFinished, this, &TFormstart::Edit21Exit);
  connect(Edit22, &QLineEdit::editingFinished, this, &TFormstart::Edit22Exit);
  connect(Edit23, &QLineEdit::editingFinished, this, &TFormstart::Edit23Exit);
  menu(Projektffnen1, &TFormstart::Projektffnen1Click);
  menu(Projektspeichern1, &TFormstart::Projektspeichern1Click);
  menu(LanguageEnglish1, &TFormstart::LanguageEnglish1Click);
  menu(LanguageDeutsch1, &TFormstart::LanguageDeutsch1Click);
  menu(Beenden1, &TFormstart::Beenden1Click);
  menu(DebugTool, &TFormstart::DebugToolClick);
  menu(Test, &TFormstart::TestClick);
  menu(StartStopPlatform1, &TFormstart::StartStopPlatform1Click);
  menu(Bootloader1, &TFormstart::Bootloader1Click);
  menu(SetPasswort1, &TFormstart::SetPasswort1Click);
  menu(SetComnrxx1, &TFormstart::SetComnrxx1Click);
  menu(PrintSettings1, &TFormstart::PrintSettings1Click);
  menu(Versionsetting, &TFormstart::VersionsettingClick);
  menu(Device1, &TFormstart::Device1Click);
  menu(Automaticdiagram1, &TFormstart::Automaticdiagram1Click);
  menu(estandRun1, &TFormstart::estandRun1Click);
  menu(Ident1, &TFormstart::Ident1Click);
  menu(Help1, &TFormstart::Help1Click);
  menu(Umformertest_0743, &TFormstart::Umformertest_0743Click);
  menu(Test08731, &TFormstart::Test08731Click);
  menu(Test09181, &TFormstart::Test09181Click);
  menu(CollectData1, &TFormstart::CollectData1Click);
  menu(ReplayData1, &TFormstart::ReplayData1Click);
}

void TFormstart::FormCreate() {
  // The key of the newest generation until the search chooses another; a
  // key in the settings file that cannot be read is reported now.
  kavex::UseDefaultConfigKey();
  // Without Form1 the caption is taken in language 0, German.
  const QString attention = kavex::lang::AttentionCaption(Form1 ? Form1->Language : 0);
  // Each report is shown only when non-empty, one box each, before the link exists.
  const QString unreadable = kavex::SettingsFileReport();
  if (!unreadable.isEmpty()) kavex::MessageBox(unreadable, attention, kavex::MB_ICONEXCLAMATION);
  const QString badKeys = kavex::BadConfigKeysReport();
  if (!badKeys.isEmpty()) kavex::MessageBox(badKeys, attention, kavex::MB_ICONEXCLAMATION);
  // The window is the link's Qt parent and so owns it. SetLink makes it the link every window
  // reaches through kavex::Link().
  link_ = new kavex::ConverterLink(this);
  kavex::SetLink(link_);
  // The link's port errors, as error messages (never inside a wait).
  connect(link_, &kavex::ConverterLink::portError, this, &TFormstart::ShowPortError);
  // The port's error handler tells the user; the window shows it offline.
  connect(link_, &kavex::ConverterLink::connectionLost, this, &TFormstart::LostConnection);
  Panel9->show();
  Panel10->show();
  link_->EnumerateComPorts();
  // With no port listed, this warns the user in English whatever the language; the window stays
  // open.
  if (kavex::Link().ComPortCount() == 0)
    kavex::MessageBox(QStringLiteral("No free comport found please check system configuration!!"),
                      QStringLiteral("Attention"), kavex::MB_OK);
}

void TFormstart::SetReadWriteButtonsEnabled(bool on) {
  // Panels and inner buttons alike: these are the eight widgets ConnectHandlers ties to the read
  // and write slots.
  for (TPanel* b : {Panel1, Panel2, Panel9, Panel10, PassOverBtn001, PassOverBtn002, PassOverBtn09, PassoverBtn010})
    b->setEnabled(on);
}
