// The delays dialog.
#include "settings/verzoeg1.h"

#include "settings_fixture.h"

namespace {
namespace delays_test {

namespace {

// Fixture for the delays dialog. The words hold seconds times 256, and 800 and 6000 are chosen so
// that they do not match a shown value exactly.
class VerzoegTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ParamImage = FilledImage();
    auto& b = ParamImage.General.Delays;
    b.DelayOverload = 768;
    b.DelayOvertempConv = 800;
    b.DelayOvertempSpindle = 0;
    b.DelayRs232 = 6000;
    kavex::MakeGeneralBlockSums(ParamImage);
    DataPresent = 1;
  }
  // The dialog is opened by the main window's Passoverbtn5.
  bool Open(const std::function<void(TVerzoeg*)>& user) { return OpenDialog(Formstart->Passoverbtn5, Verzoeg, user); }
};

TEST_F(VerzoegTest, ShowsWholeSecondsAndKeepsTheWordsNotChanged) {
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([](TVerzoeg* d) {
    // The spins show word/256 in whole seconds, held within 1..20. 768 gives 3, 800 gives 3 (3.125
    // cut), 0 gives 1, and 6000 (about 23.4) gives 20.
    EXPECT_EQ(d->SpinEdit1->value(), 3);
    EXPECT_EQ(d->SpinEdit2->value(), 3);
    EXPECT_EQ(d->SpinEdit3->value(), 1);
    EXPECT_EQ(d->SpinEdit4->value(), 20);
    Click(d->Button1);
  }));
  EXPECT_TRUE(NoticeShown());
  // OK with nothing changed leaves every word, even 800, 0 and 6000, which the shown values do not
  // match.
  EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);

  ASSERT_TRUE(Open([](TVerzoeg* d) {
    QTest::keyClick(d->SpinEdit1, Qt::Key_Up);    // 4 s
    QTest::keyClick(d->SpinEdit3, Qt::Key_Up);    // 2 s
    QTest::keyClick(d->SpinEdit4, Qt::Key_Down);  // 19 s
    QTest::keyClick(d->SpinEdit2, Qt::Key_Up);
    QTest::keyClick(d->SpinEdit2, Qt::Key_Down);  // back to what it showed
    Click(d->Button1);
  }));
  const auto& b = ParamImage.General.Delays;
  // Changed delays store seconds*256: 4 gives 1024, 2 gives 512 and 19 gives 4864.
  // DelayOvertempConv was stepped back to its shown 3, so it keeps 800 and not 768.
  EXPECT_EQ(b.DelayOverload, 1024);
  EXPECT_EQ(b.DelayOvertempConv, 800);
  EXPECT_EQ(b.DelayOvertempSpindle, 512);
  EXPECT_EQ(b.DelayRs232, 4864);
  EXPECT_TRUE(OnlyBlocksChanged(before, {264}));
}

// The delays are typed as well as stepped; OK takes a text still being
// typed, a number above 20 s as 20 s and one below 1 s as 1 s.
TEST_F(VerzoegTest, TypedDelaysAreTakenWithinTheirRange) {
  ASSERT_TRUE(Open([](TVerzoeg* d) {
    const std::pair<kavex::TSpinEdit*, const char*> typed[] = {
        {d->SpinEdit1, "15"}, {d->SpinEdit2, "25"}, {d->SpinEdit3, "7"}, {d->SpinEdit4, "0"}};
    for (const auto& [spin, text] : typed) {
      Click(spin);
      // Ctrl+A selects the shown value, so the typed digits replace it.
      QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(spin, QLatin1String(text));
    }
    Click(d->Button1);
  }));
  const auto& b = ParamImage.General.Delays;
  EXPECT_EQ(b.DelayOverload, 15 * 256);
  EXPECT_EQ(b.DelayOvertempConv, 20 * 256);  // 25 became the greatest, 20
  EXPECT_EQ(b.DelayOvertempSpindle, 7 * 256);
  EXPECT_EQ(b.DelayRs232, 1 * 256);  // 0 became the least, 1
}

TEST_F(VerzoegTest, WithoutDataOkShowsTheNoticeAndStaysOpen) {
  // Without data, OK must show the notice, keep the dialog open and write nothing.
  DataPresent = 0;
  const TParameterImage before = ParamImage;
  ASSERT_TRUE(Open([](TVerzoeg* d) {
    QTest::keyClick(d->SpinEdit1, Qt::Key_Up);
    Click(d->Button1);
    EXPECT_TRUE(d->isVisible());
  }));
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(std::memcmp(&before, &ParamImage, sizeof before), 0);
}

TEST_F(VerzoegTest, TextsByLanguageWithTheirTrailingBlanks) {
  Form1->Language = 1;
  ASSERT_TRUE(Open([](TVerzoeg* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Delays"));
    // Both language texts keep a trailing blank where the label has one.
    EXPECT_EQ(d->Label2->text(), QStringLiteral("Delay overtemp converter "));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Delay error RS232"));
  }));
  Form1->Language = 0;
  ASSERT_TRUE(Open([](TVerzoeg* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Verzögerungen"));
    EXPECT_EQ(d->Label3->text(), QStringLiteral("Verzögerung Übertemperatur Spindel "));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Störung RS232"));
  }));
}

}  // namespace

}  // namespace delays_test
}  // namespace
