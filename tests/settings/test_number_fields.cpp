// The number fields of the settings dialogs as a user types into them: every
// digit gets in, and a number beyond the field's range becomes its nearest
// bound when the field is left, which is then what OK stores.
#include <QApplication>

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
    ParamImage.General.AnalogInputs.AnInVarioload = 255;  // 25 %
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
    SetType("0743");
  }
  static std::uint16_t Word(int block, int w) {
    std::uint16_t v;
    std::memcpy(&v, kavex::ImageBlock(ParamImage, block).data() + 2 * w, 2);
    return v;
  }
};

TEST_F(NumberFieldsTest, ANumberBeyondTheRangeBecomesTheNearestBoundWhenTheFieldIsLeft) {
  struct Field {
    QWidget* opener;  // the main window's button that opens the dialog
    kavex::KavexForm* dialog;
    const char* spin;
    int block;
    int word;
    int scale;  // stored word per shown unit
  };
  const Field overload{Formstart->Passoverbtn5, Verzoeg, "SpinEdit1", 264, 0, 256};
  const Field overtempConverter{Formstart->Passoverbtn5, Verzoeg, "SpinEdit2", 264, 1, 256};
  const Field overtempSpindle{Formstart->Passoverbtn5, Verzoeg, "SpinEdit3", 264, 2, 256};
  const Field rs232{Formstart->Passoverbtn5, Verzoeg, "SpinEdit4", 264, 3, 256};
  const Field variolast{Formstart->Passoverbtn3, An_eing_0743, "SpinEdit1", 262, 14, 10};
  struct Case {
    const Field& field;
    const char* typed;
    int shown;  // after Tab, and stored by OK
  };
  const Case cases[] = {
      {overload, "25", 20},  // delays 1..20 s
      {overtempConverter, "15", 15},
      {overtempSpindle, "99999999999999999999999", 20},
      {rs232, "0", 1},
      {variolast, "150", 100},  // Variolast 0..100 %
      {variolast, "85", 85},
      {variolast, "850", 100},
      {variolast, "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field.dialog->objectName().toStdString()) + "." + c.field.spin + " typed " + c.typed);
    QSpinBox* spin = nullptr;
    QString shownAtTab;
    bool leftWithTab = false;
    const bool opened = OpenWith(c.field.opener, [&](kavex::KavexForm* f) {
      ASSERT_EQ(f, c.field.dialog);
      spin = f->findChild<QSpinBox*>(QLatin1String(c.field.spin));
      ASSERT_NE(spin, nullptr);
      QApplication::setActiveWindow(f);
      Click(spin);
      ASSERT_TRUE(QTest::qWaitFor([&] { return spin->hasFocus(); }, 5000));
      QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(spin, QLatin1String(c.typed));
      EXPECT_EQ(spin->text(), QLatin1String(c.typed));  // no key was dropped
      QTest::keyClick(spin, Qt::Key_Tab);
      leftWithTab = !spin->hasFocus() && QApplication::focusWidget() != nullptr;
      shownAtTab = spin->text();
      Click(f->findChild<QPushButton*>(QStringLiteral("Button1")));
      EXPECT_FALSE(f->isVisible());
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(leftWithTab);
    EXPECT_EQ(shownAtTab, QString::number(c.shown));
    EXPECT_EQ(Word(c.field.block, c.field.word), c.shown * c.field.scale);
  }
}

}  // namespace

}  // namespace number_fields_test
}  // namespace
