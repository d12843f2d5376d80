// The number fields of the settings dialogs as a user types into them: every
// key gets in, a typed number is read in the interface language's format
// (a sign and either decimal separator are part of it), rounded to the
// field's whole units and brought to the nearest bound when the field is
// left; a text that is no number is refused visibly and the field keeps its
// value. What the field then shows is what OK stores.
#include <QApplication>

#include "platform/controls.h"
#include "settings/an_eing_0743.h"
#include "settings/verzoeg1.h"

#include "settings_fixture.h"

namespace {
namespace number_fields_test {

namespace {

class NumberFieldsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = FilledImage();
    auto& d = ParamImage.General.Delays;
    d.DelayOverload = d.DelayOvertempConv = d.DelayOvertempSpindle = d.DelayRs232 = 3 * 256;
    ParamImage.General.AnalogInputs.AnInVarioload = 255;  // 25.5 %: shown as 25, marked
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
    SetType("0743");
    initial = ParamImage;
  }
  void TearDown() override {
    UseLanguage(0);
    SettingsTest::TearDown();
  }
  static void UseLanguage(int language) {
    Formstart->LoadMessages(language);
    Form1->Language = language;
  }
  static std::uint16_t Word(int block, int w) {
    std::uint16_t v;
    std::memcpy(&v, kavex::ImageBlock(ParamImage, block).data() + 2 * w, 2);
    return v;
  }
  TParameterImage initial{};
};

TEST_F(NumberFieldsTest, ATypedNumberIsTakenAsTypedAndAnythingElseIsRefusedVisibly) {
  struct Field {
    QWidget* opener;  // the main window's button that opens the dialog
    kavex::KavexForm* dialog;
    const char* spin;
    int block;
    int word;
    int scale;  // stored word per shown unit
  };
  const Field overload{Formstart->Passoverbtn5, Verzoeg, "SpinEdit1", 264, 0, 256};  // delays 1..20 s, 3 s stored
  const Field overtempConverter{Formstart->Passoverbtn5, Verzoeg, "SpinEdit2", 264, 1, 256};
  const Field overtempSpindle{Formstart->Passoverbtn5, Verzoeg, "SpinEdit3", 264, 2, 256};
  const Field rs232{Formstart->Passoverbtn5, Verzoeg, "SpinEdit4", 264, 3, 256};
  const Field variolast{Formstart->Passoverbtn3, An_eing_0743, "SpinEdit1", 262, 14, 10};  // 0..100 %, 25.5 % stored
  constexpr int de = 0;
  constexpr int en = 1;
  constexpr int kRefused = -1;
  struct Case {
    const Field& field;
    int language;
    const char* typed;
    int shown;  // after Tab, and stored by OK; kRefused: the field keeps its value and its word
  };
  const Case cases[] = {
      {overload, de, "25", 20},
      {overtempConverter, de, "15", 15},
      {overtempSpindle, de, "99999999999999999999999", 20},
      {rs232, de, "0", 1},
      {overload, de, "-5", 1},
      {overload, de, "2,5", 2},  // halves go to the even neighbour
      {overtempConverter, de, "2.5", 2},
      {overtempSpindle, de, "3,5", 4},
      {rs232, de, "1e1", kRefused},
      {overload, de, "", kRefused},
      {overtempConverter, de, "abc", kRefused},
      {variolast, de, "150", 100},
      {variolast, de, "85", 85},
      {variolast, de, "0", 0},
      {variolast, de, "50,5", 50},
      {variolast, de, "50.5", 50},
      {variolast, de, "51,5", 52},
      {variolast, de, "-5", 0},
      {variolast, de, "1.000", 100},  // German digit grouping: a thousand
      {variolast, de, "20000.5", 100},
      {variolast, de, "2x5", kRefused},
      {overload, en, "2.5", 2},
      {overtempConverter, en, "2,5", 2},
      {overtempSpindle, en, "-5", 1},
      {rs232, en, "1e1", kRefused},
      {variolast, en, "50.5", 50},
      {variolast, en, "1,000", 100},  // English digit grouping: a thousand, not 1
      {variolast, en, "", kRefused},
      {variolast, en, "x", kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field.dialog->objectName().toStdString()) + "." + c.field.spin + " typed '" + c.typed +
                 (c.language == en ? "' in English" : "' in German"));
    UseLanguage(c.language);
    ParamImage = initial;
    const std::uint16_t before = Word(c.field.block, c.field.word);
    kavex::NumberSpinBox* spin = nullptr;
    QString shownAtTab;
    QString markAtTab;
    QColor tintAtTab;
    bool leftWithTab = false;
    const bool opened = OpenWith(c.field.opener, [&](kavex::KavexForm* f) {
      ASSERT_EQ(f, c.field.dialog);
      spin = f->findChild<kavex::NumberSpinBox*>(QLatin1String(c.field.spin));
      ASSERT_NE(spin, nullptr);
      QApplication::setActiveWindow(f);
      Click(spin);
      ASSERT_TRUE(QTest::qWaitFor([&] { return spin->hasFocus(); }, 5000));
      QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(spin, Qt::Key_Delete);
      QTest::keyClicks(spin, QString::fromUtf8(c.typed));
      EXPECT_EQ(spin->text(), QString::fromUtf8(c.typed));  // no key was dropped
      QTest::keyClick(spin, Qt::Key_Tab);
      leftWithTab = !spin->hasFocus() && QApplication::focusWidget() != nullptr;
      shownAtTab = spin->text();
      markAtTab = spin->Mark();
      tintAtTab = spin->palette().color(QPalette::Base);
      Click(f->findChild<QPushButton*>(QStringLiteral("Button1")));
      EXPECT_FALSE(f->isVisible());
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(leftWithTab);
    if (c.shown == kRefused) {
      EXPECT_EQ(shownAtTab, QString::number(before / c.field.scale));
      const QString refusal = QString::fromUtf8(*c.typed ? (c.language == en ? "is not a number" : "ist keine Zahl")
                                                         : (c.language == en ? "No value typed" : "Kein Wert"));
      EXPECT_TRUE(markAtTab.contains(refusal)) << markAtTab.toStdString();
      EXPECT_TRUE(markAtTab.contains(QString::fromUtf8(c.typed))) << markAtTab.toStdString();
      EXPECT_EQ(tintAtTab, kavex::NumberSpinBox::RefusalColor());
      EXPECT_EQ(Word(c.field.block, c.field.word), before);  // the word shown was kept as it was
    } else {
      EXPECT_EQ(shownAtTab, QString::number(c.shown));
      EXPECT_TRUE(markAtTab.isEmpty()) << markAtTab.toStdString();
      EXPECT_NE(tintAtTab, kavex::NumberSpinBox::RefusalColor());
      EXPECT_EQ(Word(c.field.block, c.field.word), c.shown * c.field.scale);
    }
  }
}

// A word the field cannot show as it is (tenths of a percent here) marks the
// field with what it holds, in the interface's language, until the user
// enters a value.
TEST_F(NumberFieldsTest, AWordTheFieldCannotShowMarksTheField) {
  for (const int language : {0, 1}) {
    SCOPED_TRACE(language);
    UseLanguage(language);
    ParamImage = initial;
    QString markAtOpen;
    QColor tintAtOpen;
    QString delayMark;
    QString markAfterEntry;
    ASSERT_TRUE(OpenWith(Formstart->Passoverbtn3, [&](kavex::KavexForm* f) {
      ASSERT_EQ(f, An_eing_0743);
      auto* spin = f->findChild<kavex::NumberSpinBox*>(QStringLiteral("SpinEdit1"));
      ASSERT_NE(spin, nullptr);
      markAtOpen = spin->Mark();
      tintAtOpen = spin->palette().color(QPalette::Base);
      EXPECT_EQ(spin->text(), QStringLiteral("25"));
      QApplication::setActiveWindow(f);
      Click(spin);
      ASSERT_TRUE(QTest::qWaitFor([&] { return spin->hasFocus(); }, 5000));
      QTest::keyClick(spin, Qt::Key_Up);
      markAfterEntry = spin->Mark();
      QTest::keyClick(f, Qt::Key_Escape);
    }));
    EXPECT_TRUE(markAtOpen.contains(language == 1 ? QStringLiteral("25.5 %") : QStringLiteral("25,5 %")))
        << markAtOpen.toStdString();
    EXPECT_EQ(tintAtOpen, kavex::NumberSpinBox::NoteColor());
    EXPECT_TRUE(markAfterEntry.isEmpty()) << markAfterEntry.toStdString();
    // A delay of whole seconds shows as it is: no mark.
    ASSERT_TRUE(OpenWith(Formstart->Passoverbtn5, [&](kavex::KavexForm* f) {
      ASSERT_EQ(f, Verzoeg);
      delayMark = Verzoeg->SpinEdit1->Mark();
      QTest::keyClick(f, Qt::Key_Escape);
    }));
    EXPECT_TRUE(delayMark.isEmpty()) << delayMark.toStdString();
  }
}

}  // namespace

}  // namespace number_fields_test
}  // namespace
