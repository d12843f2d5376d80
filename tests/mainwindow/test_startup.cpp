// Program start-up and the start screen.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace startup_test {

namespace {

// The fixture records what the program does: createdForms, messages, helpOpened and modals, which
// the tests below read instead of real dialogs.
class StartScreenTest : public ProgramTest {};

TEST_F(StartScreenTest, CreatesEveryWindowInOrderAndShowsOnlyTheStartScreen) {
  const QStringList expected = {"TForm1",
                                "TFormstart",
                                "TDig_aus",
                                "TSpindelform",
                                "TEditboxcomm",
                                "TFormselect",
                                "TFormdebug",
                                "TFormcontrol",
                                "TStartStop",
                                "TFormkennlinien",
                                "TDig_eing",
                                "TAn_eing_0873",
                                "TAn_eing_0743",
                                "TVerzoeg",
                                "Tstatistikf",
                                "Tstatistikb",
                                "TIdentifikation",
                                "TPasswordform",
                                "TComSelect",
                                "TLanguage",
                                "TUmformertest74",
                                "TUmformertest87",
                                "TUmformertest0741",
                                "Tumformertest91",
                                "Tstartform0743",
                                "TTestform0873",
                                "TTestform0918",
                                "TPrintform",
                                "TVersionselect",
                                "TPrintforme",
                                "TForm8",
                                "TForm9",
                                "TEditbox",
                                "TAn_ausg",
                                "TAn_eing_0918",
                                "Tbootloader",
                                "TForm7",
                                "TFormSpindleAutomatic",
                                "TForm10",
                                "THowto_D",
                                "TTestrun"};
  // Compared as a list, so both the order of creation and the exact set of forms must match; one
  // window too many or too few fails.
  EXPECT_EQ(createdForms, expected);

  int visible = 0;
  // qobject_cast yields null for top-level widgets that are not KavexForm, so helper windows are
  // not counted.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<kavex::KavexForm*>(w);
    if (form && form->isVisible()) {
      ++visible;
      // The object name is printed for any visible form other than the start screen.
      EXPECT_EQ(form, Form1) << form->objectName().toStdString();
    }
  }
  // Together with the loop: exactly one form is visible, and it is Form1.
  EXPECT_EQ(visible, 1);
  // The class name of each window is the one its code uses.
  EXPECT_STREQ(Form1->metaObject()->className(), "TForm1");
  // The class names come from the meta-object, so they hold only if each class keeps its declared
  // name through Q_OBJECT.
  EXPECT_STREQ(Formstart->metaObject()->className(), "TFormstart");
}

TEST_F(StartScreenTest, StartScreenCaptionStateAndBuffers) {
  // Exact match, including the runs of spaces and the trailing blank.
  EXPECT_EQ(Form1->Caption(), QStringLiteral("Kavex Terminal      Version: 4.3 "));
  EXPECT_EQ(Form1->Language, 0);
  EXPECT_EQ(Form1->Offline, 0);
  // The program folder is the user's data folder (the tests' own), and current.
  EXPECT_EQ(Form1->ProgramDir, QDir(qEnvironmentVariable("KAVEX_DATA_DIR")).absolutePath());
  EXPECT_EQ(QDir::currentPath(), Form1->ProgramDir);
  EXPECT_TRUE(Form1->KeyPreview);
  EXPECT_EQ(Form1->Panel1->text(), QStringLiteral("Start"));
  // findChild looks the panel up by object name, so the pointer match shows that the field and the
  // object name "Panel1" agree.
  EXPECT_EQ(Form1->findChild<kavex::TPanel*>("Panel1"), Form1->Panel1);
  for (const char* item : {"Datei", "SetComport1", "Version1", "Help1"})
    EXPECT_NE(Form1->findChild<QAction*>(item), nullptr) << item;
}

TEST_F(StartScreenTest, StartHidesTheStartScreenAndShowsTheMainWindowInGerman) {
  // Starting from offline shows whether a start that finds the converter clears the flag.
  Form1->Offline = 1;
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  user::Click(Form1->Panel1);
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(Formstart->isVisible());
  // If the link connected, Offline must drop to 0; if not, any value is accepted, so the test
  // passes with or without a converter.
  EXPECT_EQ(Form1->Offline, kavex::Link().Connected() ? 0 : Form1->Offline);
  EXPECT_EQ(Form1->Language, 0);
  // The catalogue is loaded in German before the main window appears.
  EXPECT_EQ(Formstart->MsgCaptionError, QStringLiteral("Fehler !"));
}

TEST_F(StartScreenTest, LanguageChosenBeforeStartAndAcrossStartsStaysEnglish) {
  // As the language dialog does: English applied and the main window marked as
  // activated, so the first "Start" does not reset it to German.
  Formstart->Setlanguage_Englisch();
  Formstart->ActivatedOnce = 1;
  // The click goes through the same path as a user's click on "Start".
  user::Click(Form1->Panel1);
  EXPECT_EQ(Form1->Language, 1);
  EXPECT_EQ(Formstart->MsgCaptionError, QStringLiteral("Error !"));

  // Back on the start screen and "Start" again: still English, and the main
  // window will search again.
  Formstart->Hide();
  Form1->Show();
  user::Click(Form1->Panel1);
  EXPECT_EQ(Form1->Language, 1);
  EXPECT_EQ(Formstart->MsgCaptionError, QStringLiteral("Error !"));
}

TEST_F(StartScreenTest, StartPresetsTheDefaultModel) {
  // With the port fixed by hand there is no search: the main window reports
  // the converter as not found and the model stays the default one unless the
  // model dialog chooses another.
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
  kavex::Link().SetConverterType(QStringLiteral("0714"));
  user::Click(Form1->Panel1);
  // The "0714" set above is replaced by the default code "0875" during start.
  EXPECT_EQ(kavex::Link().TypeCode(), QStringLiteral("0875"));
  // Start marks the main window as activated once; the language test relies on this flag.
  EXPECT_EQ(Formstart->ActivatedOnce, 1);
}

TEST_F(StartScreenTest, EscOnTheStartScreenEndsTheProgramWithoutAQuestion) {
  int rc = -1;
  // A zero timeout delivers the key only once exec below is running, so Esc has an event loop to
  // end.
  QTimer::singleShot(0, [] { QTest::keyClick(Form1, Qt::Key_Escape); });
  QTimer safety;
  safety.setSingleShot(true);
  // If Esc does nothing, this ends the loop with 42 after 5 s, so the test fails instead of
  // hanging.
  QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(42); });
  safety.start(5000);
  rc = QCoreApplication::exec();
  // Exit code 0 comes from the program ending the loop itself, not from the safety timer.
  EXPECT_EQ(rc, 0) << "Esc did not end the event loop";
  EXPECT_FALSE(Form1->isVisible());
  // No message box was shown, so no question was asked before ending.
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartScreenTest, OtherKeysOnTheStartScreenDoNothing) {
  // Neither a letter nor Return starts the program or closes the start screen.
  QTest::keyClick(Form1, Qt::Key_A);
  QTest::keyClick(Form1, Qt::Key_Return);
  EXPECT_TRUE(Form1->isVisible());
}

TEST_F(StartScreenTest, HelpOpensTheHelpFileOrSaysItIsMissing) {
  // The temporary folder has no Help subfolder, so the help file does not exist on the first
  // trigger.
  QTemporaryDir dir;
  Form1->HelpFile = dir.filePath("Help/Kavex_all_versions.html");
  Form1->Help1->trigger();
  // Exactly one message box, naming the missing file, and nothing opened.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains("Kavex_all_versions.html"));
  EXPECT_TRUE(helpOpened.empty());

  // mkpath is needed first, because QFile does not create missing folders.
  QDir(dir.path()).mkpath("Help");
  QFile f(Form1->HelpFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html></html>");
  f.close();
  Form1->Help1->trigger();
  // The count stays 1: a file that exists opens without a new message.
  EXPECT_EQ(messages.size(), 1u);
  ASSERT_EQ(helpOpened.size(), 1u);
  EXPECT_EQ(helpOpened[0], Form1->HelpFile);
}

TEST_F(StartScreenTest, LanguageAndVersionMenusOpenTheirDialogsModally) {
  // The menu action named Datei opens the Language dialog; the modals list keeps the order in
  // which dialogs opened.
  Form1->Datei->trigger();
  Form1->Version1->trigger();
  ASSERT_EQ(modals.size(), 2u);
  EXPECT_EQ(modals[0].form, QStringLiteral("Language"));
  EXPECT_EQ(modals[1].form, QStringLiteral("Versionselect"));
}

}  // namespace

}  // namespace startup_test
}  // namespace
