// Frames, scalings and judging rules of the logic boards' test requests.
#include <gtest/gtest.h>

#include <cstdint>

#include "production/testmode.h"

namespace {
namespace testmode_test {

namespace {

using namespace kavex::testmode;

// Each command frame is opcode, one argument byte and 0x0D, so 31 lands as 0x1F in the middle.
TEST(TestModeFrames, LayoutsOfTheThreeRequests) {
  EXPECT_EQ(TestModeFrame(TestCmdSetOutputs, 31), (Frame{0xEF, 0x1F, 0x0D}));
  EXPECT_EQ(TestModeFrame(TestCmdKeyTestStart, 0), (Frame{0xF0, 0x00, 0x0D}));
  // Values go high byte first, without a terminator.
  EXPECT_EQ(TestValueFrame(TestCmdSetAnalogOut1, 0x0199), (Frame{0xE8, 0x01, 0x99}));
  // 4095 is 0x0FFF, so it splits into 0x0F then 0xFF.
  EXPECT_EQ(TestValueFrame(TestCmdSetAnalogOut3, 4095), (Frame{0xEA, 0x0F, 0xFF}));
  EXPECT_EQ(PresenceFrame(), (Frame{0x01, 0x00, 0x00}));
}

// The same opcode can have a different timeout per family, so each row fixes both the opcode and
// the family.
TEST(TestModeFrames, TimeoutsByOpcodeAndFamily) {
  struct Row {
    std::uint8_t op;
    Family family;
    int ms;
  };
  const Row rows[] = {
      {TestCmdKeyTestStart, Family::First, 100},     {TestCmdSetOutputs, Family::Second, 100},
      {TestCmdFieldPlateInput, Family::First, 1000}, {TestCmdPtcInput, Family::First, 500},
      {TestCmdDigitalInputs, Family::Second, 500},   {TestCmdReadAdc, Family::First, 1000},
      {TestCmdSetAnalogOut3, Family::Second, 200},   {TestCmdSetAnalogOut1, Family::First, 2000},
      {TestCmdSetAnalogOut2, Family::Second, 200},   {TestCmdAdcIn4, Family::Second, 200},
      {TestCmdChopperOn, Family::First, 1000},       {TestCmdBridgeStop, Family::First, 100},
  };
  // The opcode is streamed in hex on failure so the failing row can be found.
  for (const Row& r : rows) EXPECT_EQ(TimeoutOf(r.op, r.family), r.ms) << std::hex << int(r.op);
}

TEST(TestModeReplies, EchoPresenceAndBlockRules) {
  const std::uint8_t echo[] = {0xEF, 0x00, 0x00};
  // An echo passes only when a full reply arrived and its first byte equals the opcode sent.
  EXPECT_TRUE(EchoOk(true, echo, 0xEF));
  EXPECT_FALSE(EchoOk(false, echo, 0xEF));  // two bytes are no answer
  EXPECT_FALSE(EchoOk(true, echo, 0xEE));
  const std::uint8_t old[] = {0xC1, 0, 0};
  const std::uint8_t newer[] = {0x01, 0, 0};
  EXPECT_TRUE(PresenceOk(true, old));
  EXPECT_FALSE(PresenceOk(true, newer));  // a converter that echoes 01 is no logic board

  // The block is eight groups of three bytes, each starting with 0xEA, then low byte n, then high
  // byte 0x01.
  std::uint8_t block[24];
  for (int n = 0; n < 8; ++n) {
    block[3 * n] = 0xEA;
    block[3 * n + 1] = std::uint8_t(n);
    block[3 * n + 2] = 0x01;
  }
  EXPECT_TRUE(AdcBlockOk(true, block));
  // Group 5 holds 05 then 01, giving 0x0105: replies are low byte first, unlike value frames.
  EXPECT_EQ(AdcBlockWord(block, 5), 0x0105);
  // Byte 21 is the 0xEA marker of group 7, and one broken marker rejects the whole block.
  block[21] = 0x00;
  EXPECT_FALSE(AdcBlockOk(true, block));
  const std::uint8_t word[] = {0xEE, 0x34, 0x12};
  EXPECT_EQ(ReplyWord(word), 0x1234);
}

// Second family maps 0–10 V to 0–4095, first out1 to 0–300 and first out2 to 0–255, truncating and
// clamping: 2.5 V gives 1023, 75 and 63, and 12 V clamps to the top value.
TEST(TestModeScaling, SetValues) {
  struct Row {
    double volts;
    std::uint16_t second, first1, first2;
  };
  const Row rows[] = {
      {1.0, 409, 30, 25},     {2.5, 1023, 75, 63},    {5.0, 2047, 150, 127}, {9.0, 3685, 270, 229},
      {10.0, 4095, 300, 255}, {12.0, 4095, 300, 255}, {-1.0, 0, 0, 0},       {0.0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SecondSetValue(r.volts), r.second) << r.volts;
    EXPECT_EQ(FirstSetValueOut1(r.volts), r.first1) << r.volts;
    EXPECT_EQ(FirstSetValueOut2(r.volts), r.first2) << r.volts;
  }
}

TEST(TestModeScaling, Readings) {
  EXPECT_DOUBLE_EQ(SecondOutputVolts(4095), 10.0);
  EXPECT_DOUBLE_EQ(SecondAdcVolts(4095), 40.0);
  // First-family channels 0 and 1 span 40 V, the others 20 V.
  EXPECT_DOUBLE_EQ(FirstAdcVolts(0, 4095), 40.0);
  EXPECT_DOUBLE_EQ(FirstAdcVolts(1, 4095), 40.0);
  EXPECT_DOUBLE_EQ(FirstAdcVolts(2, 4095), 20.0);
  EXPECT_DOUBLE_EQ(FirstAdcVolts(7, 2047), 2047 * 20 / 4095.0);
  // The product is an integer; 65535 × 40 still fits.
  EXPECT_DOUBLE_EQ(SecondAdcVolts(65535), 65535.0 * 40 / 4095);
}

// The second family passes when the difference is within the tolerance; the rows imply 0.05 for
// outputs and 0.2 for the ADC.
TEST(TestModeJudging, EqualityPassesForTheSecondFamilyAndFailsForTheFirst) {
  // Differences equal to the tolerance as doubles.
  EXPECT_FALSE(SecondFails(0.05, 0.0, kToleranceOutput));
  EXPECT_FALSE(SecondFails(-0.05, 0.0, kToleranceOutput));
  EXPECT_TRUE(SecondFails(0.0500001, 0.0, kToleranceOutput));
  EXPECT_FALSE(SecondFails(0.2, 0.0, kToleranceAdc));
  EXPECT_TRUE(SecondFails(0.2000001, 0.0, kToleranceAdc));
  // The reading is compared with the requested 12 V, not with the saturated 10 V, so the 2 V gap
  // fails.
  EXPECT_TRUE(SecondFails(10.0, 12.0, kToleranceOutput));  // 12 V is sent as 4095
  // First family: the squared difference equal to 0.2² fails.
  EXPECT_TRUE(FirstAdcFails(0.2, 0.0));
  EXPECT_TRUE(FirstAdcFails(-0.2, 0.0));
  EXPECT_FALSE(FirstAdcFails(0.1999, 0.0));
  // A difference of 0.3 squares to 0.09, above 0.04.
  EXPECT_TRUE(FirstAdcFails(1.3, 1.0));
  EXPECT_FALSE(FirstAdcFails(1.0 + 0.0037, 1.0));
}

TEST(TestModeKeys, OnlyAllSixKeysPassAndTheTextsFollowTheirOrder) {
  // Only the exact pattern 0x6F00 passes, so any extra or missing bit fails.
  EXPECT_TRUE(KeysPass(0x6F00));
  EXPECT_FALSE(KeysPass(0x7F00));  // one more bit fails
  // Missing keys of 0x7F00: none is named.
  EXPECT_EQ(KeyTexts(std::uint16_t(~0x7F00 & TestKeysAll)), QString());
  // 0x2F00 misses Menu.
  EXPECT_EQ(KeyTexts(std::uint16_t(~0x2F00 & TestKeysAll)), QStringLiteral("Taste Menu,"));
  // Names always come in the fixed order Stop, Start, UP, Down, Enter, Menu, each with a trailing
  // comma.
  EXPECT_EQ(KeyTexts(TestKeysAll),
            QStringLiteral("Taste Stop,Taste Start,Taste UP,Taste Down,Taste Enter,Taste Menu,"));
  // The order of the flags in the argument does not matter.
  EXPECT_EQ(KeyTexts(TestKeyMenu | TestKeyStop), QStringLiteral("Taste Stop,Taste Menu,"));
}

}  // namespace

}  // namespace testmode_test
}  // namespace
