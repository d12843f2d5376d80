// The power-stage test's rules without a window: pending commands and their
// order, read-outs, lamps, the invalid-curve list and the test files.
#include <gtest/gtest.h>

#include <QLocale>

#include "common/curverecord.h"
#include "common/localformat.h"
#include "common/paramimage.h"
#include "common/projectfile.h"
#include "production/powerstage.h"

namespace {
namespace powerstage_test {

namespace {

std::vector<std::uint8_t> Commands(const std::vector<kavex::powerstage::Command>& list) {
  std::vector<std::uint8_t> out;
  for (const auto& c : list) out.push_back(c.command);
  return out;
}

TEST(PowerStageState, DcLinkValueGoesOutOnlyWhileSwitchedOn) {
  kavex::powerstage::TestState s;
  s.SetVolts(7);  // not switched on: nothing pending
  EXPECT_TRUE(kavex::powerstage::TakePending(s).empty());
  s.SwitchOn(5);
  auto sent = kavex::powerstage::TakePending(s);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].command, kavex::kCmdSetDcLinkVoltage);
  EXPECT_TRUE(sent[0].full);
  EXPECT_EQ(sent[0].value, 50);
  s.SetVolts(7);
  sent = kavex::powerstage::TakePending(s);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value, 70);
  // "Aus": all off, no set value; a later change sends nothing.
  s.SwitchOff();
  EXPECT_EQ(Commands(kavex::powerstage::TakePending(s)), std::vector<std::uint8_t>{kavex::kCmdPairsOff});
  s.SetVolts(3);
  EXPECT_TRUE(kavex::powerstage::TakePending(s).empty());
  EXPECT_EQ(s.DcLinkSetValue, 30);
  // "EIN" and "Aus" before the next cycle: the DC link is not switched on first.
  s.SwitchOn(5);
  s.SwitchOff();
  EXPECT_EQ(Commands(kavex::powerstage::TakePending(s)), std::vector<std::uint8_t>{kavex::kCmdPairsOff});
  // Nor is a pair driven, nor the self-test run, that was chosen before "Aus".
  s.ChoosePair(3);
  s.TestPending = true;
  s.SwitchOff();
  EXPECT_EQ(Commands(kavex::powerstage::TakePending(s)), std::vector<std::uint8_t>{kavex::kCmdPairsOff});
  EXPECT_FALSE(s.TestPending);
}

TEST(PowerStageState, PendingCommandsGoOutInTheFixedOrderOnce) {
  kavex::powerstage::TestState s;
  s.AllZeroPending = true;
  s.ChoosePair(5);  // T2-T6 '+'
  s.ChoosePair(3);  // T1-T5 ')'
  s.ChoosePair(0);  // T2-T4 '&'
  s.SwitchOn(20);
  EXPECT_EQ(Commands(kavex::powerstage::TakePending(s)), (std::vector<std::uint8_t>{0x05, 0x26, 0x29, 0x2B, 0x2C}));
  EXPECT_TRUE(kavex::powerstage::TakePending(s).empty());
  EXPECT_TRUE(s.DcLinkOn);
}

TEST(PowerStageReadouts, TextsAndLamps) {
  const QLocale saved = LocalFormat;
  LocalFormat = QLocale(QLocale::German, QLocale::Germany);
  EXPECT_EQ(kavex::powerstage::DcLinkText(499.9), QStringLiteral("49"));
  EXPECT_EQ(kavex::powerstage::DcLinkText(0), QStringLiteral("0"));
  EXPECT_EQ(kavex::powerstage::TotalCurrentText(123456), QStringLiteral("1.235,00"));
  EXPECT_EQ(kavex::powerstage::TotalCurrentText(250), QStringLiteral("2,50"));
  EXPECT_EQ(kavex::powerstage::SlipText(12345), QStringLiteral("12.350"));
  EXPECT_EQ(kavex::powerstage::SlipText(7), QStringLiteral("7"));
  LocalFormat = saved;

  const auto good = kavex::powerstage::TransistorsGood(0x002D);
  EXPECT_EQ(good, (std::array<bool, 6>{true, false, true, true, false, true}));
  EXPECT_EQ(kavex::powerstage::TransistorsGood(0xFFC0), (std::array<bool, 6>{}));
}

TEST(PowerStageReadouts, InvalidCurveListSlotOneFirst) {
  EXPECT_EQ(kavex::powerstage::InvalidCurveText(0x0005), QStringLiteral("1010000000000000"));
  EXPECT_EQ(kavex::powerstage::InvalidCurveText(0x8000), QStringLiteral("0000000000000001"));
  EXPECT_EQ(kavex::powerstage::InvalidCurveText(0), QString(16, QLatin1Char('0')));
}

TEST(PowerStageFiles, FileAndAddressesByType) {
  EXPECT_EQ(kavex::powerstage::TestFileOf(QStringLiteral("0743")), QStringLiteral("Test0743.ps5"));
  EXPECT_EQ(kavex::powerstage::TestFileOf(QStringLiteral("0714")), QStringLiteral("Test0714.ps5"));
  EXPECT_TRUE(kavex::powerstage::TestFileOf(QStringLiteral("0767")).isEmpty());
  EXPECT_EQ(kavex::powerstage::BadFileText(QStringLiteral("0743")),
            QStringLiteral("Dies ist keine gültige Parameterdatei  !!"));
  EXPECT_EQ(kavex::powerstage::BadFileText(QStringLiteral("0714")),
            QStringLiteral("Dies ist keine gültige Parameterdatei für Kavex91 !!"));
  for (const char* type : {"0714", "0743", "0767"}) {
    const kavex::powerstage::LiveAddresses a = kavex::powerstage::AddressesFor(QLatin1String(type));
    EXPECT_EQ(a.dcLink, 0x29B) << type;
    EXPECT_EQ(a.totalCurrent, 0x229) << type;
    EXPECT_EQ(a.slip, 0x285) << type;
  }
}

// The test parameter files shipped in Projectfiles: whole project files of
// their type whose block and curve sums hold, so a converter takes them.
TEST(ShippedTestFiles, AreProjectFilesWithGoodSums) {
  for (const char* type : {"0743", "0714", "0873", "0918"}) {
    SCOPED_TRACE(type);
    TParameterImage image{};
    const QString path = QStringLiteral(KAVEX_SOURCE_DIR "/Projectfiles/Test%1.ps5").arg(QLatin1String(type));
    ASSERT_TRUE(kavex::ReadProjectFile(path, image).ok());
    EXPECT_EQ(kavex::FirstBadGeneralBlock(image), 0);
    int used = 0;
    for (int slot = 1; slot <= kavex::kSlotCount; ++slot) {
      if (!kavex::CurveIsUsed(image.Curve(slot))) continue;
      ++used;
      EXPECT_TRUE(kavex::HasCurveMagic(image.Curve(slot))) << slot;
      EXPECT_EQ(kavex::FirstBadCurveGroup(image.Curve(slot)), -1) << slot;
    }
    EXPECT_GT(used, 0);
  }
}

}  // namespace

}  // namespace powerstage_test
}  // namespace
