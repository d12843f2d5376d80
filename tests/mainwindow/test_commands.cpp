// The main window's keys, option controls, speed presets, window dispatch and
// closing questions (no converter needed).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/howto.h"
#include "curves/sp_1.h"
#include "curves/spindelform1.h"
#include "curves/spindleautomatic.h"
#include "curves/testrun1.h"
#include "link/converterlink.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language1.h"
#include "mainwindow/main.h"
#include "mainwindow/passwordform1.h"
#include "mainwindow/select.h"
#include "mainwindow/versioselect1.h"
#include "monitor/comm_control.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/unit8.h"
#include "monitor/unit9.h"
#include "production/bootloader1.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "production/umformertest0741.h"
#include "production/umformertest0743.h"
#include "production/umformertest87.h"
#include "production/umformertest91.h"
#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0873.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"
#include "settings/ident1.h"
#include "settings/printform1.h"
#include "settings/printform1e.h"
#include "settings/statistik1b.h"
#include "settings/statistik1f.h"
#include "settings/verzoeg1.h"
#include "support/file_messages.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace commands_test {

namespace {

// Each test starts from the same shared state: the fixture resets the global ParamImage,
// DataPresent and CurrentCurveNo, and offers helpers that read the change notice, the names of the
// modal windows and the answers to the two closing questions.
class MainCommandsTest : public ProgramTest {
 protected:
  // The port variable is set before the base SetUp runs, so it is already in place for anything
  // that setup or a later handler starts.
  void SetUp() override {
    // Any port search that a handler starts finds nothing, at once.
    qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
    ProgramTest::SetUp();
    // ParamImage, DataPresent and CurrentCurveNo are globals shared by every test, so they are
    // reset here and a test's changes cannot leak into the next one.
    ParamImage = TParameterImage{};
    DataPresent = 0;
    CurrentCurveNo = 1;
    // German is the starting language because several expected texts below are German, such as "0
    // bis 655359 U/min" and "Umformertyp %1 nicht".
    Formstart->Setlanguage_Deutsch();
    // The controls show the (empty) image, so that only what a test does
    // changes them from here.
    Formstart->ShowData();
    // The notice is cleared after the refresh, so each test starts with Modified at 0 and Panel8
    // hidden.
    ClearNotice();
  }
  // The base TearDown runs first; the image is then reset and the port variable removed, so later
  // suites see neither.
  void TearDown() override {
    ProgramTest::TearDown();
    ParamImage = TParameterImage{};
    qunsetenv("KAVEX_PORTS");
  }

  // The change notice has two parts, the Modified flag and the visible Panel8, and both are reset
  // together.
  void ClearNotice() {
    Formstart->Modified = 0;
    Formstart->Panel8->hide();
  }
  // Both parts must hold. isHidden reports only an explicit hide, so this check also works while
  // the main window itself is not shown.
  bool NoticeShown() const { return Formstart->Modified == 1 && !Formstart->Panel8->isHidden(); }

  // The names of the windows shown modally so far.
  QStringList ModalNames() const {
    // The form names are returned in the order the windows were shown, so a comparison with an
    // expected list also checks order and count.
    QStringList out;
    for (const ModalCall& m : modals) out << m.form;
    return out;
  }

  // Answers the two closing questions by their text; every other box gets OK.
  void AnswerClosingQuestions(int writeAnswer, int saveAnswer) {
    // The handler matches the exact text of each question and gives every other box IDOK. Every
    // call is recorded with the answer it got, so a test can find where each question came in the
    // sequence.
    kavex::SetMessageBoxHandler(
        [this, writeAnswer, saveAnswer](const QString& text, const QString& caption, int flags) {
          int answer = kavex::IDOK;
          if (text == Formstart->MsgWriteChangesNow) answer = writeAnswer;
          if (text == Formstart->MsgSaveAsProject) answer = saveAnswer;
          messages.push_back({text, caption, flags, answer});
          return answer;
        });
  }
};

// ---- option controls ----------------------------------------------------------

TEST_F(MainCommandsTest, OptionBoxesStoreTheirWordsColourTheBoxAndMarkTheImage) {
  // oneWhenTicked tells which boxes store their word inverted. CheckBox1 stores 1 when ticked,
  // while CheckBox2 stores 0 when ticked and 1 when cleared.
  TOptionsBlock& o = ParamImage.General.Options;
  struct Case {
    kavex::TCheckBox* box;
    std::uint16_t* word;
    bool oneWhenTicked;
  };
  const Case cases[] = {
      {Formstart->CheckBox1, &o.StartKeyLock, true},     {Formstart->CheckBox2, &o.SpindleTestOff, false},
      {Formstart->CheckBox3, &o.SelfTestOff, false},     {Formstart->CheckBox4, &o.Pin1112Start, true},
      {Formstart->CheckBox5, &o.SpindleTestOff2, false}, {Formstart->CheckBox6, &o.SpeedByPanel, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    // Each box starts cleared, so the first setChecked(true) is a real change. Qt emits no toggle
    // signal when the state does not change.
    c.box->setChecked(false);
    for (bool ticked : {true, false}) {
      *c.word = 7;
      ClearNotice();
      c.box->setChecked(ticked);
      // The word is set to 7 beforehand, a value the handler never writes, so the comparison
      // proves a store happened. For example, CheckBox2 ticked must leave 0, and cleared must
      // leave 1.
      EXPECT_EQ(*c.word, ticked == c.oneWhenTicked ? 1 : 0);
      // The colour follows the tick alone, whatever the word's sense: info background when ticked,
      // button face when cleared.
      EXPECT_EQ(c.box->Color(), ticked ? kavex::InfoBackgroundColor() : kavex::ButtonFaceColor());
      EXPECT_TRUE(NoticeShown());
      EXPECT_EQ(Formstart->Panel8->Color(), QColor(Qt::blue));
    }
  }
}

// While IgnoreOptionClicks is 1, only CheckBox2 and CheckBox5 leave their word untouched and reset
// the flag to 0. CheckBox1 stores its word and leaves the flag at 1. The notice is shown in every
// case.
TEST_F(MainCommandsTest, OnlyTheSpindleTestBoxesSkipOneStoreWhileTheRefreshSetsThem) {
  TOptionsBlock& o = ParamImage.General.Options;
  struct Case {
    kavex::TCheckBox* box;
    std::uint16_t* word;
    bool skips;
  };
  const Case cases[] = {
      {Formstart->CheckBox2, &o.SpindleTestOff, true},
      {Formstart->CheckBox5, &o.SpindleTestOff2, true},
      {Formstart->CheckBox1, &o.StartKeyLock, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    c.box->setChecked(false);
    *c.word = 7;
    ClearNotice();
    Formstart->IgnoreOptionClicks = 1;
    c.box->setChecked(true);
    // The word is still 7 only when the store was skipped.
    EXPECT_EQ(*c.word == 7, c.skips);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(Formstart->IgnoreOptionClicks, c.skips ? 0 : 1);
    // The flag is cleared by hand, so the next case does not start inside a pretended refresh.
    Formstart->IgnoreOptionClicks = 0;
  }
}

// RadioButton11 sets CurveByInputs to 1 and disables the curve spin edit. RadioButton12 sets it
// back to 0 and enables the edit. Each click marks the image.
TEST_F(MainCommandsTest, CurveByInputsRadioButtonsAndTheCurveSpinEdit) {
  ShowMainWindow();
  TOptionsBlock& o = ParamImage.General.Options;
  user::Click(Formstart->RadioButton11);
  EXPECT_EQ(o.CurveByInputs, 1);
  EXPECT_FALSE(Formstart->SpinEdit1->isEnabled());
  EXPECT_TRUE(NoticeShown());

  ClearNotice();
  user::Click(Formstart->RadioButton12);
  EXPECT_EQ(o.CurveByInputs, 0);
  EXPECT_TRUE(Formstart->SpinEdit1->isEnabled());
  EXPECT_TRUE(NoticeShown());
}

// The Profibus address goes into the image without the change notice.
TEST_F(MainCommandsTest, ProfibusAddressIsStoredWithoutMarkingTheImage) {
  Formstart->SpinEdit2->setValue(42);
  EXPECT_EQ(ParamImage.General.Options.ProfibusAddress, 42);
  EXPECT_FALSE(NoticeShown());
}

// CurrentCurveIndex is zero-based, so index 2 is the slot the spin edit shows as 3. Setting 3
// first, clearing the notice and hiding the button means only the later steps decide what is
// shown.
TEST_F(MainCommandsTest, SteppingTheCurrentCurveShowsTheWriteIoButtonUntilItIsBackOnTheStoredOne) {
  ParamImage.General.Options.CurrentCurveIndex = 2;  // slot 3
  Formstart->SpinEdit1->setValue(3);
  ClearNotice();
  Formstart->LMDSpeedButton1->hide();

  // Slot 5 differs from the stored slot 3, so the write-I/O button appears and the image is
  // marked.
  Formstart->SpinEdit1->setValue(5);
  EXPECT_FALSE(Formstart->LMDSpeedButton1->isHidden());
  EXPECT_TRUE(NoticeShown());
  // The refresh ran: the curve name field shows slot 5 (unused).
  EXPECT_EQ(Formstart->Panel7->text(), Formstart->MsgNotUsed);

  // Back on slot 3, the button hides again. The notice stays, because nothing cleared it after the
  // step to 5.
  Formstart->SpinEdit1->setValue(3);
  EXPECT_TRUE(Formstart->LMDSpeedButton1->isHidden());
  EXPECT_TRUE(NoticeShown());
}

// ---- speed presets --------------------------------------------------------------

// A speed preset typed and taken with Enter, in the interface language's
// number format (either decimal separator, the language's digit grouping).
// A refusal names the speeds a preset takes and leaves the image alone.
TEST_F(MainCommandsTest, SpeedPresetsStoreRpmOverTenAndRefuseWhatTheWordCannotHold) {
  // These two values only pick which language setter runs for a case.
  constexpr int de = 0;
  constexpr int en = 1;
  struct Case {
    int language;
    const char* text;
    int word;  // -1: refused
  };
  // The word holds the rpm divided by 10, with the fraction dropped. "1234,5" gives 123. German
  // "1.500" reads as 1500 and gives 150. "655359" gives 65535, the largest 16-bit value, while
  // "655360" would need 65536 and is refused. Blanks around a number are accepted, and an empty
  // entry is refused.
  const Case cases[] = {
      {de, "1234,5", 123}, {de, "1234.5", 123},  {de, "1.500", 150},    {de, "-100", -1},    {de, "999999", -1},
      {de, "abc", -1},     {de, "1e1", -1},      {de, "655359", 65535}, {de, "655360", -1},  {de, "0", 0},
      {de, "99", 9},       {de, " 250 ", 25},    {de, "", -1},          {en, "1234.5", 123}, {en, "1234,5", 123},
      {en, "1,500", 150},  {en, "20,000", 2000}, {en, "-100", -1},      {en, "abc", -1},
  };
  Formstart->Show();
  QApplication::setActiveWindow(Formstart);
  // The S key shows the four preset edits, which start hidden.
  QTest::keyClick(Formstart, Qt::Key_S);
  QLineEdit* const edits[4] = {Formstart->Edit20, Formstart->Edit21, Formstart->Edit22, Formstart->Edit23};
  for (int e = 0; e < 4; ++e) {
    ASSERT_FALSE(edits[e]->isHidden());
    edits[e]->setFocus();
    // Focus arrives through the event loop after activation, so the test waits for it rather than
    // assuming it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edits[e]; }, 2000));
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("Edit%1 '%2' in %3")
                       .arg(20 + e)
                       .arg(QString::fromUtf8(c.text), c.language == en ? "English" : "German")
                       .toStdString());
      if (c.language == en) Formstart->Setlanguage_Englisch();
      else Formstart->Setlanguage_Deutsch();
      // The seed 4321 is what a refusal must restore on screen: the refresh shows the word times
      // 10, "43210".
      ParamImage.SpeedPreset()[e] = 4321;
      // A stale block sum: a refused value must not touch the image at all.
      ParamImage.General.Delays.BlockSum = 0xBEEF;
      // A full copy of the image is compared byte by byte after a refusal, so any change counts,
      // including the stale block sum.
      const TParameterImage before = ParamImage;
      messages.clear();
      ClearNotice();
      // Select all and Delete empty the edit, the text is typed, and Return takes the value.
      QTest::keyClick(edits[e], Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(edits[e], Qt::Key_Delete);
      QTest::keyClicks(edits[e], QString::fromUtf8(c.text));
      QTest::keyClick(edits[e], Qt::Key_Return);
      if (c.word < 0) {
        EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof ParamImage), 0);
        ASSERT_EQ(messages.size(), 1u);
        const QString range =
            c.language == en ? QStringLiteral("0 to 655359 rpm") : QStringLiteral("0 bis 655359 U/min");
        EXPECT_TRUE(messages[0].text.startsWith(Formstart->MsgInvalidNumber)) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(range)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
        EXPECT_EQ(messages[0].flags, kavex::MB_ICONEXCLAMATION);
        // The refresh shows the stored word again.
        EXPECT_EQ(edits[e]->text(), QStringLiteral("43210"));
      } else {
        EXPECT_EQ(ParamImage.SpeedPreset()[e], c.word);
        EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
        // An accepted value replaces the stale 0xBEEF with the sum over the first 32 bytes of
        // image block 264.
        EXPECT_EQ(ParamImage.General.Delays.BlockSum, kavex::BlockSum(kavex::ImageBlock(ParamImage, 264).first<32>()));
        // The edit then shows the stored word times 10. For example, "1234,5" is stored as 123 and
        // shown as "1230".
        EXPECT_EQ(edits[e]->text(), QString::number(c.word * 10));
      }
      // Neither a refusal nor an accepted preset marks the image with the notice.
      EXPECT_FALSE(NoticeShown());
    }
  }
  // German is restored, since the last cases leave English set.
  Formstart->Setlanguage_Deutsch();
}

// Typing "3000" and pressing Return stores 300. The text stays as typed and no message comes.
TEST_F(MainCommandsTest, EnterInASpeedPresetTakesTheTypedValue) {
  Formstart->Show();
  QApplication::setActiveWindow(Formstart);
  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_S);
  Formstart->Edit21->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Formstart->Edit21; }, 2000));
  Formstart->Edit21->setText(QStringLiteral("3000"));
  QTest::keyClick(Formstart->Edit21, Qt::Key_Return);
  EXPECT_EQ(ParamImage.SpeedPreset()[1], 300);
  EXPECT_EQ(Formstart->Edit21->text(), QStringLiteral("3000"));
  EXPECT_TRUE(messages.empty());
}

// ---- keys -------------------------------------------------------------------------

TEST_F(MainCommandsTest, FunctionKeysRunTheirCommandOnlyWhileTheirPanelIsEnabled) {
  // No converter: each command ends with a message of its own.
  Form1->Offline = 1;
  // With the converter offline and one fixed port, each command fails at once and reports this
  // with a message or a window.
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
  struct Case {
    Qt::Key key;
    kavex::TPanel* panel;
  };
  const Case cases[] = {{Qt::Key_F5, Formstart->Panel2},
                        {Qt::Key_F6, Formstart->Panel10},
                        {Qt::Key_F7, Formstart->Panel9},
                        {Qt::Key_F9, Formstart->Panel1}};
  ShowMainWindow();
  // The keys go to the spin edit, a child of the window, so the test checks that the window's
  // shortcut reaches them from there.
  Formstart->SpinEdit1->setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (bool enabled : {false, true}) {
      messages.clear();
      modals.clear();
      c.panel->setEnabled(enabled);
      QTest::keyClick(Formstart->SpinEdit1, c.key);
      // Either a message or a modal window counts as the command having run. With the panel
      // disabled, neither may appear.
      EXPECT_EQ(!messages.empty() || !modals.empty(), enabled);
    }
  }
}

// While ShowDataActive is 1, Enter leaves Panel6 without the serial number. Once it is 0, the
// refresh shows 4711.
TEST_F(MainCommandsTest, EnterRefreshesUnlessARefreshIsRunning) {
  ParamImage.SerialNo() = 4711;
  ShowMainWindow();
  Formstart->ShowDataActive = 1;
  QTest::keyClick(Formstart, Qt::Key_Return);
  EXPECT_NE(Formstart->Panel6->text(), QStringLiteral("4711"));
  Formstart->ShowDataActive = 0;
  QTest::keyClick(Formstart, Qt::Key_Return);
  EXPECT_EQ(Formstart->Panel6->text(), QStringLiteral("4711"));
}

// The presets are four edits and four labels that must show and hide together. shown(on) is false
// as soon as any one of them is in the other state.
TEST_F(MainCommandsTest, SAndDShowAndHideTheSpeedPresetsWhateverModifiersAreHeldAndTheKeyStillArrives) {
  QWidget* const presets[8] = {Formstart->Edit20,  Formstart->Edit21,  Formstart->Edit22,  Formstart->Edit23,
                               Formstart->Label11, Formstart->Label12, Formstart->Label17, Formstart->Label18};
  auto shown = [&](bool on) {
    for (QWidget* w : presets)
      if (w->isHidden() == on) return false;
    return true;
  };
  ASSERT_TRUE(shown(false));
  // Typed into an edit of the window: the preview sees it first.
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                     Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    QTest::keyClick(Formstart->Edit22, Qt::Key_S, mods);
    EXPECT_TRUE(shown(true));
    QTest::keyClick(Formstart->Edit22, Qt::Key_D, mods);
    EXPECT_TRUE(shown(false));
  }
  // After the toggles, a plain S still types into the edit, so the key is not consumed on its way.
  Formstart->Edit22->clear();
  QTest::keyClick(Formstart->Edit22, Qt::Key_S);
  EXPECT_EQ(Formstart->Edit22->text(), QStringLiteral("s"));
}

// ---- closing ----------------------------------------------------------------------

TEST_F(MainCommandsTest, EscClosesTheMainWindowBackToTheStartScreenWithoutQuestionsWhenNothingChanged) {
  // With nothing changed, Esc asks no question, hides the main window and the spindle chooser, and
  // shows the start screen Form1 again.
  Form1->Hide();
  Formstart->Show();  // its activation looks for a converter and finds none
  Spindelform->Show();
  ClearNotice();
  messages.clear();
  QTest::keyClick(Formstart, Qt::Key_Escape);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(Formstart->isVisible());
  EXPECT_FALSE(Spindelform->isVisible());
  EXPECT_TRUE(Form1->isVisible());
}

// Yes or No to the first question: the second comes whatever the answer and
// whatever the write did. Abbrechen (Esc answers it too) to either, or a save
// given up in its file dialog, keeps the window open with its notice.
TEST_F(MainCommandsTest, ClosingWithUnwrittenChangesAsksToWriteThenToSaveAndCancelKeepsTheWindow) {
  // fileChosen makes the save dialog return this path. Whether the file exists afterwards shows
  // whether the save wrote it.
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("beim_schliessen.ps5"));
  struct Case {
    int write;
    int save;
    bool fileChosen;
    bool closes;
  };
  // The last case answers Yes to saving but chooses no file, which counts as a save given up, so
  // the window stays open.
  const Case cases[] = {{kavex::IDNO, kavex::IDNO, false, true},       {kavex::IDYES, kavex::IDNO, false, true},
                        {kavex::IDNO, kavex::IDYES, true, true},       {kavex::IDYES, kavex::IDYES, true, true},
                        {kavex::IDCANCEL, kavex::IDNO, false, false},  {kavex::IDNO, kavex::IDCANCEL, false, false},
                        {kavex::IDYES, kavex::IDCANCEL, false, false}, {kavex::IDNO, kavex::IDYES, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.write << "/" << c.save << (c.fileChosen ? " file chosen" : ""));
    // The answers are set again for each case, before the window is shown.
    AnswerClosingQuestions(c.write, c.save);
    QFile::remove(saved);
    Form1->Hide();
    Formstart->Show();
    Form1->Offline = 1;
    kavex::Link().SetSearch(
        kavex::Link().Search().WithFixedComPort(1));  // the write refuses at once: no converter, no curve
    messages.clear();
    fileDialogs.clear();
    fileAnswers.clear();
    // With no file answer queued, the save dialog returns nothing.
    if (c.fileChosen) fileAnswers = {saved};
    // The image is marked as changed, then the quit menu item is triggered.
    Formstart->MarkModified();
    Formstart->Beenden1->trigger();

    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages.front().text, Formstart->MsgWriteChangesNow);
    EXPECT_EQ(messages.front().caption, Formstart->MsgCaptionAttention);
    EXPECT_EQ(messages.front().flags, kavex::MB_YESNOCANCEL_EXCL);
    // saveAt ends as the index of the last save question, or -1 if none came.
    int saveAt = -1;
    for (std::size_t i = 0; i < messages.size(); ++i)
      if (messages[i].text == Formstart->MsgSaveAsProject) saveAt = int(i);
    // Cancel to the first question ends the close there: only that one message appears.
    if (c.write == kavex::IDCANCEL) {
      EXPECT_EQ(messages.size(), 1u);
    } else {
      ASSERT_GE(saveAt, 1);
      EXPECT_EQ(messages[saveAt].caption, Formstart->MsgCaptionAttention);
      EXPECT_EQ(messages[saveAt].flags, kavex::MB_YESNOCANCEL_EXCL);
      // The write's own refusal comes between the two questions when Yes was given.
      EXPECT_EQ(saveAt > 1, c.write == kavex::IDYES);
    }
    // Yes to the save question opens the save dialog of the project files.
    EXPECT_EQ(!fileDialogs.empty(), c.save == kavex::IDYES && c.write != kavex::IDCANCEL);
    // The file exists only when a path was chosen, so a save that was given up writes nothing.
    EXPECT_EQ(QFileInfo::exists(saved), c.fileChosen);
    EXPECT_EQ(Formstart->isVisible(), !c.closes);
    EXPECT_EQ(Form1->isVisible(), c.closes);
    // A window kept open still shows its change notice.
    if (!c.closes) {
      EXPECT_TRUE(NoticeShown());
    }
  }
}

// ---- window dispatch ---------------------------------------------------------------

TEST_F(MainCommandsTest, ButtonsAndMenuItemsOpenTheirWindowModally) {
  ShowMainWindow();
  struct Case {
    const char* name;
    std::function<void()> trigger;
    kavex::KavexForm* window;
  };
  TFormstart* f = Formstart;
  // Each trigger must open exactly its one window modally. Formkennlinien opens from two panels,
  // Editbox from two controls and Passwordform from a panel and a menu item.
  const Case cases[] = {
      {"Passoverbtn1", [f] { user::Click(f->Passoverbtn1); }, Dig_eing},
      {"Passoverbtn2", [f] { user::Click(f->Passoverbtn2); }, Dig_aus},
      {"Passoverbtn4", [f] { user::Click(f->Passoverbtn4); }, An_ausg},
      {"Passoverbtn5", [f] { user::Click(f->Passoverbtn5); }, Verzoeg},
      {"Passoverbtn6", [f] { user::Click(f->Passoverbtn6); }, statistikb},
      {"Passoverbtn7", [f] { user::Click(f->Passoverbtn7); }, statistikf},
      {"Panel7", [f] { user::Click(f->Panel7); }, Formkennlinien},
      {"Panel71", [f] { user::Click(f->Panel71); }, Formkennlinien},
      {"Panel5", [f] { user::Click(f->Panel5); }, Editbox},
      {"PassOverBtn05", [f] { user::Click(f->PassOverBtn05); }, Editbox},
      {"Panel12", [f] { user::Click(f->Panel12); }, Passwordform},
      {"Test", [f] { user::Choose(f->Test); }, Formcontrol},
      // The loader's sequence starts at once; No to its first question ends it.
      {"Bootloader1",
       [f, this] {
         // A queued No answers the loader's first question, so its sequence ends right after its
         // window opens.
         kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
         messageAnswers = {kavex::IDNO};
         user::Choose(f->Bootloader1);
       },
       bootloader},
      {"SetPasswort1", [f] { user::Choose(f->SetPasswort1); }, Passwordform},
      {"SetComnrxx1", [f] { user::Choose(f->SetComnrxx1); }, Editboxcomm},
      {"Versionsetting", [f] { user::Choose(f->Versionsetting); }, Versionselect},
      {"Device1", [f] { user::Choose(f->Device1); }, Formselect},
      {"Automaticdiagram1", [f] { user::Choose(f->Automaticdiagram1); }, FormSpindleAutomatic},
      {"estandRun1", [f] { user::Choose(f->estandRun1); }, Testrun},
      {"Ident1", [f] { user::Choose(f->Ident1); }, Identifikation},
      {"ReplayData1", [f] { user::Choose(f->ReplayData1); }, Form9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modals.clear();
    c.trigger();
    // The expected list must match exactly, so any extra modal window makes the case fail.
    QStringList expected{c.window->objectName()};
    // The automatic window shows its instructions modally first.
    if (c.window == FormSpindleAutomatic) expected.prepend(Form10->objectName());
    EXPECT_EQ(ModalNames(), expected);
  }
}

// The spindle chooser and the data logger open without a modal record. After opening they are
// visible and not in a modal loop.
TEST_F(MainCommandsTest, ChooserAndLoggerOpenWithoutBlocking) {
  ShowMainWindow();
  struct Case {
    const char* name;
    std::function<void()> trigger;
    kavex::KavexForm* window;
  };
  TFormstart* f = Formstart;
  const Case cases[] = {
      {"PassoverBtn8", [f] { user::Click(f->PassoverBtn8); }, Spindelform},
      {"CollectData1", [f] { user::Choose(f->CollectData1); }, Form8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modals.clear();
    // Both windows are hidden before each trigger, so their visibility comes from this trigger
    // alone.
    for (kavex::KavexForm* w : {static_cast<kavex::KavexForm*>(Spindelform), static_cast<kavex::KavexForm*>(Form8)})
      w->Hide();
    c.trigger();
    EXPECT_TRUE(modals.empty());
    EXPECT_TRUE(c.window->isVisible());
    EXPECT_FALSE(c.window->InModal());
  }
}

// Language 0 selects Printform and 1 selects Printforme. Each trigger gives exactly one preview
// with the title "Kavex Settings", owned by that report.
TEST_F(MainCommandsTest, ReportPreviewOpensWithoutBlockingInTheProgramLanguage) {
  ShowMainWindow();
  struct Case {
    const char* name;
    std::function<void()> trigger;
    int language;
    kavex::KavexForm* report;
  };
  TFormstart* f = Formstart;
  const Case cases[] = {
      {"PrintSettings1 German", [f] { user::Choose(f->PrintSettings1); }, 0, Printform},
      {"PrintSettings1 English", [f] { user::Choose(f->PrintSettings1); }, 1, Printforme},
      {"PassOverBtn9 English", [f] { user::Click(f->PassOverBtn9); }, 1, Printforme},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modals.clear();
    previews.clear();
    // The report is chosen from Form1->Language at the moment the trigger runs.
    Form1->Language = c.language;
    c.trigger();
    EXPECT_TRUE(modals.empty());
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].title, QStringLiteral("Kavex Settings"));
    EXPECT_EQ(previews[0].owner, c.report);
    // The report window itself never shows.
    EXPECT_FALSE(Printform->isVisible());
    EXPECT_FALSE(Printforme->isVisible());
  }
}

// The caption is read while the viewer is shown modally. START at that moment proves the logger
// was already stopped before the viewer opened.
TEST_F(MainCommandsTest, ReplayStopsTheLoggerBeforeTheViewerOpens) {
  Form8->SpeedButton1->setText(QStringLiteral("STOP"));
  QString captionWhileViewerShown;
  onModal = [&](kavex::KavexForm*) { captionWhileViewerShown = Form8->SpeedButton1->text(); };
  Formstart->ReplayData1->trigger();
  EXPECT_EQ(captionWhileViewerShown, QStringLiteral("START"));
}

// Type codes are mapped to one of three analog-input dialogs. For the codes mapped to nullptr,
// "0767" and "087t", no dialog opens; instead a message naming the code appears.
TEST_F(MainCommandsTest, AnalogInputDialogByTypeCode) {
  ShowMainWindow();
  const std::map<QString, kavex::KavexForm*> table = {
      {"0714", An_eing_0743}, {"0743", An_eing_0743}, {"0741", An_eing_0743}, {"0745", An_eing_0743},
      {"0871", An_eing_0743}, {"0918", An_eing_0918}, {"0948", An_eing_0918}, {"0926", An_eing_0918},
      {"0956", An_eing_0918}, {"0873", An_eing_0873}, {"0884", An_eing_0873}, {"0875", An_eing_0873},
      {"0736", An_eing_0873}, {"0767", nullptr},      {"087t", nullptr},
  };
  for (const auto& [code, window] : table) {
    SCOPED_TRACE(code.toStdString());
    modals.clear();
    messages.clear();
    kavex::Link().SetConverterType(code);
    user::Click(Formstart->Passoverbtn3);
    EXPECT_EQ(ModalNames(), window ? QStringList{window->objectName()} : QStringList{});
    // A type without the dialog says so.
    EXPECT_EQ(MessageTexts(), window ? QStringList{} : QStringList{Formstart->MsgNoAnalogInputsForType.arg(code)});
  }
}

// Some test windows are shown with TestMenuFlag at 1. After the action, the flag is back to 0 in
// every case. flagSeen stays -1 when no window opens.
TEST_F(MainCommandsTest, TestMenusOpenTheTestWindowOfTheTypeCodeWithTheTestFlagWhereDue) {
  struct Case {
    const char* item;
    const char* code;
    kavex::KavexForm* window;  // nullptr: nothing opens
    int flagWhileShown;
  };
  const Case cases[] = {
      {"Umformertest_0743", "0714", Umformertest74, 1},
      {"Umformertest_0743", "0743", Umformertest74, 1},
      {"Umformertest_0743", "0767", Umformertest74, 1},
      {"Umformertest_0743", "0741", Umformertest0741, 0},
      {"Umformertest_0743", "0745", Umformertest0741, 0},
      {"Umformertest_0743", "0871", Umformertest0741, 0},
      {"Umformertest_0743", "0873", Umformertest87, 0},
      {"Umformertest_0743", "0884", Umformertest87, 0},
      {"Umformertest_0743", "0918", umformertest91, 0},
      {"Umformertest_0743", "0948", umformertest91, 0},
      {"Umformertest_0743", "0926", umformertest91, 0},
      {"Umformertest_0743", "0956", umformertest91, 0},
      {"Umformertest_0743", "0875", nullptr, 0},
      {"Umformertest_0743", "0736", nullptr, 0},
      {"Test08731", "0873", Testform0873, 1},
      {"Test08731", "087t", Testform0873, 1},
      {"Test08731", "0884", Testform0873, 1},
      {"Test08731", "0871", Testform0873, 1},
      {"Test08731", "0918", nullptr, 0},
      {"Test08731", "0875", nullptr, 0},
      {"Test09181", "0918", Testform0918, 1},
      {"Test09181", "0948", Testform0918, 1},
      {"Test09181", "0926", Testform0918, 1},
      {"Test09181", "0956", Testform0918, 1},
      {"Test09181", "0873", nullptr, 0},
      {"Test09181", "0743", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.code);
    modals.clear();
    messages.clear();
    int flagSeen = -1;
    onModal = [&](kavex::KavexForm*) { flagSeen = Formstart->TestMenuFlag; };
    kavex::Link().SetConverterType(QString::fromLatin1(c.code));
    Formstart->TestMenuFlag = 0;
    // The item strings are the object names of the menu actions, and findChild looks them up by
    // those names.
    Formstart->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(ModalNames(), c.window ? QStringList{c.window->objectName()} : QStringList{});
    if (c.window) {
      EXPECT_EQ(flagSeen, c.flagWhileShown);
    } else {
      // Nothing opens: the user is told the test is not for this type.
      ASSERT_EQ(messages.size(), 1u);
      // Both the message and the expected text are German, as SetUp selects German.
      EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Umformertyp %1 nicht").arg(QLatin1String(c.code))))
          << messages[0].text.toStdString();
      EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionAttention);
    }
    EXPECT_EQ(Formstart->TestMenuFlag, 0);
  }
}

// The program folder is a fresh temporary directory. Without its Debug subfolder, each command
// shows MsgDirNotFound and leaves the working directory alone. Once the folder exists, the window
// runs with Debug as its working directory and as the dialogs' default folder.
TEST_F(MainCommandsTest, ConsolesAndStartStopRunInTheDebugFolderAndNeedIt) {
  const QString cwd = QDir::currentPath();
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  Form1->ProgramDir = program.path();
  const QString debug = QDir(program.path()).filePath(QStringLiteral("Debug"));
  struct Case {
    const char* item;
    const char* code;
    kavex::KavexForm* window;
  };
  const Case cases[] = {
      {"DebugTool", "0736", Form7},
      {"DebugTool", "0875", Form7},
      {"DebugTool", "0918", Formdebug},
      {"DebugTool", "0743", Formdebug},
      {"StartStopPlatform1", "0875", StartStop},
      {"StartStopPlatform1", "0918", StartStop},
  };
  // Without the folder: a message, and no window.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("missing ") + c.item + " " + c.code);
    modals.clear();
    messages.clear();
    kavex::Link().SetConverterType(QString::fromLatin1(c.code));
    Formstart->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
    EXPECT_TRUE(modals.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Formstart->MsgDirNotFound);
    EXPECT_EQ(QDir::currentPath(), cwd);
  }
  ASSERT_TRUE(QDir().mkpath(debug));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.code);
    modals.clear();
    messages.clear();
    QString dirWhileShown;
    onModal = [&](kavex::KavexForm*) { dirWhileShown = QDir::currentPath(); };
    kavex::Link().SetConverterType(QString::fromLatin1(c.code));
    Formstart->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(ModalNames(), QStringList{c.window->objectName()});
    // Canonical paths are compared, so links or different spellings of the temporary path still
    // match.
    EXPECT_EQ(QDir(dirWhileShown).canonicalPath(), QDir(debug).canonicalPath());
    EXPECT_EQ(QDir(kavex::DefaultDialogFolder()).canonicalPath(), QDir(debug).canonicalPath());
    // Closing the start/stop panel sends STOP, which no converter answers here.
    if (c.window == StartStop) EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgNoResponse});
    else {  // the console finds no default variable set in the empty folder, and names it
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].text.startsWith(Formstart->MsgFileReadError + QStringLiteral("\n") +
                                              QDir::toNativeSeparators(debug) + QDir::separator()))
          << messages[0].text.toStdString();
      // The console names the missing default file: the folder path, then a ".van" name, then the
      // system's no-such-file text.
      EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral(".van: ") + NoSuchFile())) << messages[0].text.toStdString();
    }
    // The working directory is set back, so the next case and later tests start from the original
    // one.
    QDir::setCurrent(cwd);
  }
}

// An empty help file is created first. The Help item must then open exactly that path once.
TEST_F(MainCommandsTest, HelpOpensTheHelpFile) {
  QTemporaryDir dir;
  Form1->HelpFile = QDir(dir.path()).filePath(QStringLiteral("Kavex_all_versions.html"));
  QFile file(Form1->HelpFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Formstart->Help1->trigger();
  EXPECT_EQ(helpOpened, std::vector<QString>{Form1->HelpFile});
}

// The curve editor sees CurrentCurveNo equal to the spin edit's slot 7. Afterwards Panel6 shows
// the serial number 99 that was set before the click, which proves the window was refreshed.
TEST_F(MainCommandsTest, CurveEditorGetsTheSlotOfTheSpinEditAndTheWindowIsRefreshedAfterwards) {
  ShowMainWindow();
  Formstart->SpinEdit1->setValue(7);
  ParamImage.SerialNo() = 99;
  int slotWhileShown = 0;
  onModal = [&](kavex::KavexForm*) { slotWhileShown = CurrentCurveNo; };
  user::Click(Formstart->Panel7);
  EXPECT_EQ(slotWhileShown, 7);
  EXPECT_EQ(Formstart->Panel6->text(), QStringLiteral("99"));
}

// ---- project name --------------------------------------------------------------------

// Names show from their first character, without the blanks that pad their
// fields; the fields keep their bytes, also through the project-name editor
// left with ESC. A name that fills its field shows whole.
TEST_F(MainCommandsTest, NamesShowFromTheirStartWithoutTheirPadding) {
  ShowMainWindow();
  // This text has exactly 32 characters, so it fills its field with no padding left to trim.
  const QString full = QStringLiteral("Spindel mit zweiunddreissig Zeic");
  struct Case {
    QString project, device, spindle;
  };
  for (const Case& c :
       {Case{QStringLiteral("Kundenprojekt test"), QStringLiteral("Prüfstand"), QStringLiteral("HF 60")},
        Case{full, full, full}}) {
    SCOPED_TRACE(c.project.toStdString());
    kavex::SetFixedText(ParamImage.General.ProjectName, c.project);
    kavex::SetFixedText(ParamImage.General.DeviceText, c.device);
    kavex::SetFixedText(ParamImage.Curve(1).SpindleName, c.spindle);
    Formstart->SpinEdit1->setValue(1);
    // The raw 32 bytes are kept to check that the editor, left with ESC, does not change them.
    const QByteArray stored(ParamImage.General.ProjectName, 32);
    QApplication::setActiveWindow(Formstart);
    Formstart->SpinEdit1->setFocus();
    QTest::keyClick(Formstart->SpinEdit1, Qt::Key_Return);  // Enter refreshes the window
    EXPECT_EQ(Formstart->Panel5->text(), c.project);
    EXPECT_EQ(Formstart->Panel3->text(), c.device);
    EXPECT_EQ(Formstart->Panel7->text(), c.spindle);

    QString shown;
    int cursor = -1;
    // While the editor is shown, its text and cursor are read, then it is left with Passoverbtn2.
    // A cursor at 0 means the name is shown from its first character.
    onModal = [&](kavex::KavexForm*) {
      shown = Editbox->Edit1->text();
      cursor = Editbox->Edit1->cursorPosition();
      user::Click(Editbox->Passoverbtn2);
    };
    user::Click(Formstart->PassOverBtn05);
    EXPECT_EQ(shown, c.project);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(QByteArray(ParamImage.General.ProjectName, 32), stored);
  }
}

TEST_F(MainCommandsTest, ProjectNameEditor) {
  struct Case {
    const char* name;
    QString typed;
    bool ok;
    QString caption;    // Panel5 afterwards
    QByteArray stored;  // the 32 bytes of the project name
  };
  const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  ShowMainWindow();
  // OK stores the typed name padded with blanks to 32 bytes. A 40-character name shows whole in
  // the caption but is stored cut to 32 bytes. With ESC the caption stays, and the field ends with
  // the caption's text.
  const Case cases[] = {
      {"OK", QStringLiteral("Neues Projekt"), true, QStringLiteral("Neues Projekt"),
       QByteArray("Neues Projekt").leftJustified(32, ' ')},
      {"ESC", QStringLiteral("ignored"), false, QStringLiteral("Altes Projekt"),
       QByteArray("Altes Projekt").leftJustified(32, ' ')},
      {"40 characters", forty, true, forty, forty.left(32).toLatin1()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header and note texts get a path first, so blanking them to 128 blanks can be seen after
    // either answer.
    kavex::SetFixedText(ParamImage.HeaderText, QStringLiteral("C:/projects/old.ps5"));
    kavex::SetFixedText(ParamImage.General.NoteText, QStringLiteral("C:/projects/old.ps5"));
    Formstart->Panel5->setText(QStringLiteral("Altes Projekt"));
    ClearNotice();
    QString shownInDialog;
    onModal = [&](kavex::KavexForm*) {
      shownInDialog = Editbox->Edit1->text();
      Editbox->Edit1->setText(c.typed);
      if (c.ok) user::Click(Editbox->Button1);
      else user::Click(Editbox->Passoverbtn2);
    };
    user::Click(Formstart->Panel5);
    // The editor opens with Panel5's caption, whatever the image's field holds.
    EXPECT_EQ(shownInDialog, QStringLiteral("Altes Projekt"));
    EXPECT_EQ(Formstart->Panel5->text(), c.caption);
    EXPECT_EQ(QByteArray(ParamImage.General.ProjectName, 32), c.stored);
    EXPECT_EQ(QByteArray(ParamImage.HeaderText, 128), QByteArray(128, ' '));
    EXPECT_EQ(QByteArray(ParamImage.General.NoteText, 128), QByteArray(128, ' '));
    EXPECT_TRUE(NoticeShown());
  }
}

// ---- password button --------------------------------------------------------------------

TEST_F(MainCommandsTest, PasswordButtonNeverShowsThePassword) {
  struct Case {
    std::uint16_t password;
    QColor font;
  };
  // Password 0 shows "0" in green. Any other value turns the font red and shows no digit, so the
  // value itself never appears.
  const Case cases[] = {
      {0, QColor(0, 255, 0)}, {4711, QColor(255, 0, 0)}, {65535, QColor(255, 0, 0)}, {7, QColor(255, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    ParamImage.General.Options.Password = c.password;
    Formstart->SetPasswort1->trigger();  // the dialog closes at once
    EXPECT_EQ(Formstart->Panel12->FontColor(), c.font);
    if (c.password == 0) {
      EXPECT_EQ(Formstart->Panel12->text(), QStringLiteral("0"));
    } else {
      for (QChar ch : Formstart->Panel12->text()) EXPECT_FALSE(ch.isDigit());
    }
  }
}

}  // namespace

}  // namespace commands_test
}  // namespace
