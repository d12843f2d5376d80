// The model, generation, port and language dialogs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>

#include "common/configkeys.h"
#include "common/typecodes.h"
#include "link/activekey.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/comselect1.h"
#include "mainwindow/editbox1.h"
#include "mainwindow/editboxcom.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/language1.h"
#include "mainwindow/main.h"
#include "mainwindow/select.h"
#include "mainwindow/versioselect1.h"
#include "support/core/linkseam.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace dialogs_test {

namespace {

// Only the first two entries of the active key are taken, so the result compares directly with the
// kConfigKey constants.
kavex::ConfigKey ActiveKey() { return {kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]}; }

class DialogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // German is set first because several tests below compare against German label and message
    // texts.
    Formstart->Setlanguage_Deutsch();
  }
};

// ---- model dialog -----------------------------------------------------------

struct ModelCase {
  const char* button;
  const char* typeCode;
  // True when choosing this model should switch the active key to kConfigKeyAlt instead of
  // kConfigKeyGen2003.
  bool altKey;
};
// gtest prints each case by its button name.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.button; }

class ModelDialog : public DialogTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelDialog, OkSetsTheModelOfTheChosenButton) {
  const ModelCase& c = GetParam();
  // Each case starts from type 0875 with the Gen2003 key, so a change of either one is visible
  // after OK.
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  kavex::SetActiveConfigKey(kavex::KeyRole::Gen2003);
  onModal = [&](kavex::KavexForm*) {
    Formselect->findChild<QRadioButton*>(QString::fromLatin1(c.button))->setChecked(true);
    user::Click(Formselect->Button1);
  };
  // ShowModal returns only after onModal has checked the button and clicked OK.
  Formselect->ShowModal();
  EXPECT_TRUE(Formselect->isHidden());
  EXPECT_EQ(kavex::Link().TypeCode(), c.typeCode);
  EXPECT_EQ(ActiveKey(), c.altKey ? kavex::kConfigKeyAlt : kavex::kConfigKeyGen2003);
  // ModelChanged is 1 only when the chosen type differs from the starting 0875. For example,
  // RadioButton10 (0875) leaves it at 0, and RadioButton2 (0873) sets it to 1.
  EXPECT_EQ(Formstart->ModelChanged, QLatin1String(c.typeCode) != QLatin1String("0875") ? 1 : 0);
}

// The case name comes from the type code, for example
// Models/ModelDialog.OkSetsTheModelOfTheChosenButton/0741.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelDialog,
    ::testing::Values(ModelCase{"Kavex0741", "0741", true}, ModelCase{"RadioButton1", "0743", false},
                      ModelCase{"RadioButton5", "0714", false}, ModelCase{"RadioButton2", "0873", false},
                      ModelCase{"RadioButton3", "0918", false}, ModelCase{"RadioButton4", "0948", false},
                      ModelCase{"RadioButton6", "0871", true}, ModelCase{"RadioButton7", "0884", false},
                      ModelCase{"RadioButton9", "0926", false}, ModelCase{"RadioButton8", "0956", false},
                      ModelCase{"RadioButton10", "0875", false}, ModelCase{"RadioButton11", "0736", false}),
    [](const auto& info) { return std::string(info.param.typeCode); });

TEST_F(DialogTest, ModelDialogCaptionsAndPreselection) {
  // The caption includes a trailing space.
  EXPECT_EQ(Formselect->Caption(), "Select ");
  EXPECT_TRUE(Formselect->RadioButton10->isChecked());
  // Every offered button is captioned "Kavex" followed by its code, for example Kavex0918.
  for (const auto& c : Formselect->Choices())
    EXPECT_EQ(c.button->text(), QStringLiteral("Kavex") + QLatin1String(c.typeCode));
  // It says what the choice is for and how to leave it, in the language.
  Formselect->Show();
  EXPECT_TRUE(Formselect->Label1->isVisible());
  EXPECT_TRUE(Formselect->Label1->text().startsWith(QStringLiteral("Umformermodell w\u00e4hlen")));
  Formstart->Setlanguage_Englisch();
  // The label changes language while the dialog is still shown, without reopening it.
  EXPECT_TRUE(Formselect->Label1->text().startsWith(QStringLiteral("Choose the converter model")));
  Formselect->Hide();
}

// Every type whose record names a model-dialog button is offered there: a
// button name the dialog does not have would leave the type unchoosable.
TEST_F(DialogTest, ModelDialogOffersEveryChoosableType) {
  const std::vector<TFormselect::Choice> choices = Formselect->Choices();
  for (const kavex::types::ConverterType& t : kavex::types::AllTypes()) {
    // Types whose record names no button are not expected in the dialog.
    if (!t.modelButton) continue;
    const auto offered = std::find_if(choices.begin(), choices.end(), [&t](const TFormselect::Choice& c) {
      return QLatin1String(c.typeCode) == QLatin1String(t.code);
    });
    ASSERT_NE(offered, choices.end()) << t.code;
    EXPECT_EQ(offered->button->objectName(), QLatin1String(t.modelButton)) << t.code;
  }
  // One button a type, none twice.
  EXPECT_EQ(Formselect->findChildren<QRadioButton*>().size(), qsizetype(choices.size()));
}

// A choosable type the dialog has no button for gets one of its own, named
// and captioned from its record; a type with its button keeps that one, and
// a type that is not choosable gets none.
TEST_F(DialogTest, ModelDialogMakesTheButtonOfAChoosableTypeItLacks) {
  QWidget dialog;
  auto* own = new QRadioButton(QStringLiteral("Kavex0875"), &dialog);
  own->setObjectName(QStringLiteral("RadioButton10"));
  const kavex::types::ConverterType types[] = {
      {.code = "0875", .modelButton = "RadioButton10"},
      {.code = "0876", .modelButton = "RadioButton12"},
      {.code = "0767"},
  };
  // Worked through: 0875 already has RadioButton10, so nothing is made; 0876 names RadioButton12,
  // which is absent, so one is made with caption Kavex0876; 0767 has no button name and gets none.
  // That leaves two buttons in total.
  const std::vector<QRadioButton*> made = kavex::mainwindow::MakeMissingModelButtons(dialog, types);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->objectName().toStdString(), "RadioButton12");
  EXPECT_EQ(made[0]->text().toStdString(), "Kavex0876");
  EXPECT_EQ(made[0]->parentWidget(), &dialog);
  EXPECT_EQ(dialog.findChildren<QRadioButton*>().size(), 2);
}

TEST_F(DialogTest, ModelDialogRefreshesTheMainWindow) {
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  Formselect->RadioButton1->setChecked(true);  // 0743: the spindle test boxes
  Formselect->Show();
  user::Click(Formselect->Button1);
  // For 0743, CheckBox3 is shown and CheckBox6 is hidden.
  EXPECT_FALSE(Formstart->CheckBox3->isHidden());
  EXPECT_TRUE(Formstart->CheckBox6->isHidden());
}

TEST_F(DialogTest, ModelDialogEscChangesNothing) {
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  Formselect->RadioButton6->setChecked(true);
  Formselect->Show();
  // Escape closes the dialog without applying the checked RadioButton6, so the type, the key and
  // ModelChanged all keep their earlier values.
  QTest::keyClick(Formselect, Qt::Key_Escape);
  EXPECT_TRUE(Formselect->isHidden());
  EXPECT_EQ(kavex::Link().TypeCode(), "0918");
  EXPECT_EQ(ActiveKey(), kavex::kConfigKeyDefault);
  EXPECT_EQ(Formstart->ModelChanged, 0);
}

// ---- generation dialog ---------------------------------------------------------

struct VersionCase {
  // Object name of the button to check before OK.
  const char* button;  // nullptr: none selected
  const char* typeCode;
  // Expected olderGeneration in the link's search after OK.
  int olderGeneration;
  kavex::ConfigKey key;
  // Expected value of Formstart->KeepConfigKey after OK.
  int keep;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << (c.button ? c.button : "none") << " " << c.typeCode; }

class VersionDialog : public DialogTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionDialog, OkSetsGenerationAndKey) {
  const VersionCase& c = GetParam();
  kavex::Link().SetConverterType(QString::fromLatin1(c.typeCode));
  kavex::Link().SetSearch(
      kavex::Link().Search().WithOlderGeneration(5));  // a value no choice sets, to see whether it changed
  // KeepConfigKey and the active key are reset so that each case sees only what OK sets.
  Formstart->KeepConfigKey = 0;
  kavex::SetActiveConfigKey(kavex::KeyRole::Default);
  EXPECT_EQ(Versionselect->Caption(), "Versionselect");
  if (c.button) Versionselect->findChild<QRadioButton*>(QString::fromLatin1(c.button))->setChecked(true);
  Versionselect->Show();
  user::Click(Versionselect->Button1);
  EXPECT_TRUE(Versionselect->isHidden());
  EXPECT_EQ(kavex::Link().Search().olderGeneration, c.olderGeneration);
  EXPECT_EQ(ActiveKey(), c.key);
  EXPECT_EQ(Formstart->KeepConfigKey, c.keep);
}

// With no button checked, the generation stays at the marker 5, KeepConfigKey stays 0, and the key
// follows the type (Alt for 0741, Default for 0875). RadioButton1 gives Gen2003 for 0875 but Alt
// for 0741, while RadioButton2 gives Gen2002 for both types.
INSTANTIATE_TEST_SUITE_P(Generations, VersionDialog,
                         ::testing::Values(VersionCase{nullptr, "0875", 5, kavex::kConfigKeyDefault, 0},
                                           VersionCase{nullptr, "0741", 5, kavex::kConfigKeyAlt, 0},
                                           VersionCase{"Kavex0741", "0875", 0, kavex::kConfigKeyDefault, 1},
                                           VersionCase{"RadioButton5", "0875", 1, kavex::kConfigKeyGen2004, 1},
                                           VersionCase{"RadioButton1", "0875", 1, kavex::kConfigKeyGen2003, 1},
                                           VersionCase{"RadioButton1", "0741", 1, kavex::kConfigKeyAlt, 1},
                                           VersionCase{"RadioButton2", "0741", 1, kavex::kConfigKeyGen2002, 1},
                                           VersionCase{"RadioButton2", "0875", 1, kavex::kConfigKeyGen2002, 1}));

TEST_F(DialogTest, VersionDialogStartsWithNothingChosenAndEscChangesNothing) {
  for (QRadioButton* b : {Versionselect->Kavex0741, Versionselect->RadioButton5, Versionselect->RadioButton1,
                          Versionselect->RadioButton2})
    EXPECT_FALSE(b->isChecked());
  Versionselect->RadioButton5->setChecked(true);
  Versionselect->Show();
  // Escape after checking RadioButton5 leaves generation 0, KeepConfigKey 0 and the default key,
  // where OK would have given 1 and Gen2004.
  QTest::keyClick(Versionselect, Qt::Key_Escape);
  EXPECT_TRUE(Versionselect->isHidden());
  EXPECT_EQ(kavex::Link().Search().olderGeneration, 0);
  EXPECT_EQ(Formstart->KeepConfigKey, 0);
  EXPECT_EQ(ActiveKey(), kavex::kConfigKeyDefault);
}

// ---- port dialog -----------------------------------------------------------------

// A pseudo-terminal that nobody answers on: a port that opens.
class SilentPty {
 public:
  SilentPty() {
    // grantpt and unlockpt must both succeed before the slave side can be opened. If any step
    // fails, path_ stays empty, which the tests check before using it.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
      path_ = QString::fromLocal8Bit(ptsname(master_));
  }
  ~SilentPty() {
    // Only the master side is held here; it is closed when the object goes away.
    if (master_ >= 0) ::close(master_);
  }
  const QString& path() const { return path_; }

 private:
  int master_ = -1;
  QString path_;
};

class PortDialogTest : public DialogTest {
 protected:
  // The names are handed to the link as its port list, which the dialogs read when they are shown.
  void ListPorts(const QStringList& names) { kavex::TestSeam(kavex::Link()).SetComPorts(names); }
  SilentPty pty;
  // A device path that never opens, used as the failing choice.
  const QString missing = QStringLiteral("/dev/kavex-no-such-port");
};

TEST_F(PortDialogTest, ListIsFilledOnceInOrder) {
  ASSERT_FALSE(pty.path().isEmpty());
  ListPorts({pty.path(), missing});
  ComSelect->Show();
  ComSelect->Hide();
  // The second Show does not refill the list: it still holds the first two names, in their first
  // order.
  ListPorts({missing});  // listed again later, for example by a read
  ComSelect->Show();
  ASSERT_EQ(ComSelect->ComboBox11->count(), 2);
  EXPECT_EQ(ComSelect->ComboBox11->itemText(0), pty.path());
  EXPECT_EQ(ComSelect->ComboBox11->itemText(1), missing);
  EXPECT_EQ(ComSelect->ComboBox11->currentIndex(), 0);
  EXPECT_EQ(ComSelect->Label1->text(), "Bitte die richtige Com Nr. eingeben:");
  EXPECT_EQ(ComSelect->LabelDevName->text(), "Verfügbare Ports");
}

TEST_F(PortDialogTest, OkOpensTheChosenPort) {
  ListPorts({missing, pty.path()});
  ComSelect->Show();
  // Index 1 is the pseudo-terminal, the entry that can actually be opened.
  ComSelect->ComboBox11->setCurrentIndex(1);
  user::Click(ComSelect->Button1);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName, pty.path());
  EXPECT_TRUE(ComSelect->isHidden());
  EXPECT_TRUE(messages.empty());
}

TEST_F(PortDialogTest, PortThatDoesNotOpenAsksToTryAgain) {
  struct Case {
    int answer;
    bool staysOpen;
  };
  // The message asks whether to try again. Yes keeps the dialog shown, No closes it, and the port
  // stays disconnected either way.
  for (const Case c : {Case{kavex::IDYES, true}, Case{kavex::IDNO, false}}) {
    messages.clear();
    ListPorts({missing});
    ComSelect->Show();
    // The queued answer is what the message box returns when it is shown.
    messageAnswers = {c.answer};
    user::Click(ComSelect->Button1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "This is not a valid comport nr !---try again ??");
    EXPECT_EQ(messages[0].caption, "");
    EXPECT_EQ(messages[0].flags, kavex::MB_YESNO);
    EXPECT_EQ(!ComSelect->isHidden(), c.staysOpen);
    EXPECT_FALSE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  }
}

TEST_F(PortDialogTest, AnyKeyClosesThePortAndEscReopensIt) {
  ListPorts({pty.path()});
  kavex::TestSeam(kavex::Link()).ComPort->DeviceName = pty.path();
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Open());
  ComSelect->Show();
  // Any key in the list, here Down, closes the open port while the dialog stays shown.
  QTest::keyClick(ComSelect->ComboBox11, Qt::Key_Down);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  EXPECT_FALSE(ComSelect->isHidden());
  // Escape opens the port again and closes the dialog.
  QTest::keyClick(ComSelect->ComboBox11, Qt::Key_Escape);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  EXPECT_TRUE(ComSelect->isHidden());
}

// Enter in the small entry dialogs does what their OK does.
TEST_F(PortDialogTest, EnterConfirmsTheEntryDialogs) {
  ListPorts({missing, pty.path()});
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  struct Case {
    const char* name;
    // The forms are read through functions, so each case gets the form at the moment it is called.
    kavex::KavexForm* (*dialog)();
    void (*user)();
    bool (*taken)();
  };
  const Case cases[] = {
      {"project name", []() -> kavex::KavexForm* { return Editbox; },
       [] {
         // Ctrl+A selects the existing text so that the typed name replaces it.
         QTest::keyClick(Editbox->Edit1, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(Editbox->Edit1, QStringLiteral("Halle 3"));
         QTest::keyClick(Editbox->Edit1, Qt::Key_Return);
       },
       [] { return Formstart->EditText == QLatin1String("Halle 3"); }},
      {"model", []() -> kavex::KavexForm* { return Formselect; },
       [] {
         // The click selects the model; Return then confirms it, as OK would.
         user::Click(Formselect->RadioButton2);
         QTest::keyClick(Formselect->RadioButton2, Qt::Key_Return);
       },
       [] { return kavex::Link().TypeCode() == QLatin1String("0873"); }},
      {"port", []() -> kavex::KavexForm* { return Editboxcomm; },
       [] {
         Editboxcomm->ComboBox11->setCurrentIndex(1);
         QTest::keyClick(Editboxcomm->ComboBox11, Qt::Key_Return);
       },
       [] { return kavex::TestSeam(kavex::Link()).ComPort->Connected(); }},
      {"loader's port", []() -> kavex::KavexForm* { return ComSelect; },
       [] {
         ComSelect->ComboBox11->setCurrentIndex(1);
         QTest::keyClick(ComSelect->ComboBox11, Qt::Key_Return);
       },
       [] { return kavex::TestSeam(kavex::Link()).ComPort->Connected(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The port is closed before each case, so a connected port afterwards can only come from that
    // dialog's confirmation.
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    bool closed = false;
    onModal = [&](kavex::KavexForm* form) {
      ASSERT_EQ(form, c.dialog());
      c.user();
      // Visibility is read inside the callback, while ShowModal is still running.
      closed = !form->isVisible();
    };
    c.dialog()->ShowModal();
    // onModal is cleared because the callback captures loop locals that do not outlive this
    // iteration.
    onModal = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_TRUE(c.taken());
  }
  // No message means that both port dialogs opened the pseudo-terminal at index 1, not the missing
  // path at index 0.
  EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
  kavex::TestSeam(kavex::Link()).ComPort->Close();
}

// ---- language dialog ---------------------------------------------------------------

TEST_F(DialogTest, LanguageChoice) {
  struct Case {
    // Member pointer to the panel to click, applied to the Language form with ->*.
    kavex::TPanel* TLanguage::*image;
    const char* message;
    int language;
  };
  // Image2 sets English (1) and Image3 sets German (0); both messages end with a space.
  const Case cases[] = {{&TLanguage::Image2, "Set English language ", 1}, {&TLanguage::Image3, "Deutsche Sprache ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    messages.clear();
    // ActivatedOnce is reset so that the click can be seen setting it to 1.
    Formstart->ActivatedOnce = 0;
    Language->Show();
    user::Click(Language->*c.image);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.message);
    EXPECT_EQ(messages[0].caption, "");
    EXPECT_EQ(messages[0].flags, kavex::MB_ICONEXCLAMATION);
    EXPECT_EQ(Form1->Language, c.language);
    EXPECT_EQ(Formstart->ActivatedOnce, 1);
    EXPECT_TRUE(Language->isHidden());
    TMessageCatalogue expected;
    // A catalogue loaded separately for the same language gives the expected texts; MsgNotUsed
    // shows that the program reloaded its messages.
    expected.LoadMessages(c.language);
    EXPECT_EQ(Formstart->MsgNotUsed, expected.MsgNotUsed);
  }
}

}  // namespace

}  // namespace dialogs_test
}  // namespace
