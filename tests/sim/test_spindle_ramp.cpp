// The spindle's ramp on its own clock, the set-speed register reporting it,
// the automatic-mode table and the close echo with a wrong byte.
#include <gtest/gtest.h>

#include "converter_model.h"
#include "spindle_line.h"

namespace {
namespace spindle_ramp_test {

namespace {

using kavex::sim::Bytes;
using kavex::sim::Fault;
using kavex::sim::toHex;

using simtest::Line;

// Time scale 10 makes 50 ms of test time 500 ms of spindle time. B8 0B is 3000. While ramping,
// 0xBB6 reads 120 + speed/20 + 300, which is 120 + 50 + 300 = 470 at 1000. At the end the 300 is
// gone, giving 120 + 150 = 270, and status bit 0x20 is set.
TEST(SimRamp, SetSpeedRegisterFollowsTheRampAndCurrentRisesWhileRamping) {
  Line line;
  line.model.setTimeScale(10);
  line.ask(Bytes{0x01, 0xB8, 0x0B});  // 30,000 rpm
  line.model.spindle().running = true;
  line.model.advance(line.now);
  const std::uint16_t idle = 120;
  line.now += 50;  // 500 ms of the spindle's clock: 1000 x 10 rpm
  line.model.advance(line.now);
  EXPECT_NEAR(line.model.readRegister(0x890), 1000, 2);
  EXPECT_NEAR(line.model.readRegister(0xBB6), idle + 1000 / 20 + 300, 2);
  line.now += 200;  // far beyond the ramp's end
  line.model.advance(line.now);
  EXPECT_EQ(line.model.readRegister(0x890), 3000);
  EXPECT_EQ(line.model.readRegister(0xBB6), idle + 3000 / 20);
  EXPECT_TRUE(line.model.statusWord() & 0x20);
}

// stuckAt caps actualSpeed at 500 though 3000 is set, so bit 0x20 never sets. Once running is
// cleared and time passes, bit 0x40 is set.
TEST(SimRamp, AStuckSpindleHaltsOnTheWayUp) {
  Line line;
  line.model.spindle().stuckAt = 500;
  line.model.spindle().setSpeed = 3000;
  line.model.spindle().running = true;
  line.model.advance(line.now);
  line.model.advance(line.now + 10000);
  EXPECT_DOUBLE_EQ(line.model.spindle().actualSpeed, 500);
  EXPECT_FALSE(line.model.statusWord() & 0x20);
  line.model.spindle().running = false;
  line.model.advance(line.now + 20000);
  EXPECT_TRUE(line.model.statusWord() & 0x40);
}

// Request 0x15 takes rows at 2336 + 30·n: 2696 is row 12, 2337 is off the grid and 2726 (row 13)
// is refused. Request 0x16 takes only 0xFFFF, the options. Request 0x17 takes even addresses 0 to
// 28, with point address/2 + 1, so 28 is point 15; 30 and 3 are refused. Each case ends with the
// 0x19 echo.
TEST(SimAutomatic, WritesFillTheTableByAddressAndOthersAreRefused) {
  Line line;
  const auto key = line.model.configKey();
  ASSERT_EQ(line.ask(Bytes{0x12, key[0], key[1]}), toHex(Bytes{0x12, key[0], key[1]}));
  struct Case {
    std::uint8_t open;
    std::uint16_t address;
    int size;
    bool taken;
  } cases[] = {{0x15, 2336, 32, true},  {0x15, 2366, 32, true},   {0x15, 2696, 32, true},  {0x15, 2337, 32, false},
               {0x15, 2726, 32, false}, {0x16, 0xFFFF, 32, true}, {0x16, 2336, 32, false}, {0x17, 0, 6, true},
               {0x17, 28, 6, true},     {0x17, 30, 6, false},     {0x17, 3, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(line.ask(Bytes{c.open, key[0], key[1]}), "D0");
    EXPECT_EQ(
        line.ask(Bytes{0x22, static_cast<std::uint8_t>(c.address & 0xFF), static_cast<std::uint8_t>(c.address >> 8)}),
        c.taken ? "4A" : "4E");
    // The data is filled with the address's low byte, so each stored row shows which case wrote
    // it.
    Bytes data(static_cast<std::size_t>(c.size), static_cast<std::uint8_t>(c.address));
    EXPECT_EQ(line.ask(data), c.taken ? "4A" : "4E");
    line.now += 100;
    line.model.advance(line.now);
    EXPECT_EQ(line.ask(Bytes{0x19, key[0], key[1]}), toHex(Bytes{0x19, key[0], key[1]}));
  }
  EXPECT_EQ(line.model.automaticRow(0), Bytes(32, 2336 & 0xFF));
  EXPECT_EQ(line.model.automaticRow(1), Bytes(32, 2366 & 0xFF));
  EXPECT_EQ(line.model.automaticRow(12), Bytes(32, 2696 & 0xFF));
  EXPECT_TRUE(line.model.automaticRow(2).empty());
  EXPECT_EQ(line.model.automaticOptions(), Bytes(32, 0xFF));
  EXPECT_EQ(line.model.automaticPoint(1), Bytes(6, 0));
  EXPECT_EQ(line.model.automaticPoint(15), Bytes(6, 28));

  // The fault flips byte 2 of the 0x19 echo (XOR 0xFF), as the expected echo below shows.
  line.model.addFault({.when = Fault::When::Command, .match = 0x19, .what = Fault::What::WrongByteAt, .value = 2});
  const Bytes echo{0x19, key[0], static_cast<std::uint8_t>(key[1] ^ 0xFF)};
  EXPECT_EQ(line.ask(Bytes{0x19, key[0], key[1]}), toHex(echo));
}

}  // namespace

}  // namespace spindle_ramp_test
}  // namespace
