// The logic board's test firmware of the simulator.
#include <gtest/gtest.h>

#include "testmode_model.h"

namespace {
namespace testmode_model_test {

namespace {

using kavex::sim::TestBoardModel;

TEST(TestBoardModel, AnswersScriptsKnobsAndTheClosingFrame) {
  TestBoardModel first(kavex::sim::BoardFamily::First);
  // On the first family, F0 is answered at once with F0 00 00 and then a closing frame 300 ms
  // later. After "closing 50 split" the closing frame comes in two pieces, the last at 250 ms.
  auto a = first.answer({0xF0, 0x00, 0x0D});
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].bytes, (std::vector<std::uint8_t>{0xF0, 0, 0}));
  EXPECT_EQ(a[1].bytes, (std::vector<std::uint8_t>{0xF1, 0x00, 0x6F}));
  EXPECT_DOUBLE_EQ(a[1].afterMs, 300);
  ASSERT_TRUE(first.command("closing 50 split"));
  a = first.answer({0xF0, 0x00, 0x0D});
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[1].bytes.size(), 1u);
  EXPECT_DOUBLE_EQ(a[2].afterMs, 250);
  first.answer({0xE8, 0x00, 0x1E});
  first.answer({0xE9, 0x00, 0x19});
  a = first.answer({0xEA, 0x00, 0x19});
  ASSERT_EQ(a[0].bytes.size(), 24u);
  EXPECT_EQ(a[0].bytes[0], 0xEA);
  EXPECT_EQ(a[0].bytes[1] | (a[0].bytes[2] << 8), 102);  // 1.0 V of 40 V full scale
  // The scripted values are given in turn, then the answer falls back to 0.
  ASSERT_TRUE(first.command("script EE 1 2"));
  EXPECT_EQ(first.answer({0xEE, 0x1E, 0x0D})[0].bytes[1], 1);
  EXPECT_EQ(first.answer({0xEE, 0x1E, 0x0D})[0].bytes[1], 2);
  EXPECT_EQ(first.answer({0xEE, 0x1E, 0x0D})[0].bytes[1], 0);
  ASSERT_TRUE(first.command("silence EF"));
  EXPECT_TRUE(first.answer({0xEF, 0x1F, 0x0D}).empty());
  // "soon" is not a number, so the knob is refused.
  EXPECT_FALSE(first.command("delay EF soon"));

  TestBoardModel second(kavex::sim::BoardFamily::Second);
  a = second.answer({0xE9, 0x07, 0xFF});
  EXPECT_EQ(a[0].bytes, (std::vector<std::uint8_t>{0xE9, 0xFF, 0x07}));
  a = second.answer({0xE5, 0x07, 0xFF});
  // On the second family, 0x07FF / 4 = 511 = 0x01FF, sent low byte first as FF 01.
  EXPECT_EQ(a[0].bytes, (std::vector<std::uint8_t>{0xE5, 0xFF, 0x01}));  // a quarter
}

}  // namespace

}  // namespace testmode_model_test
}  // namespace
