// The converter in automatic mode as the curve measurement sees it: the
// standstill current after the point-1 voltage, delta phi by speed, and the
// not-ready bit after N writes.
#include <gtest/gtest.h>

#include "converter_model.h"
#include "spindle_line.h"

namespace {
namespace automatic_model_test {

namespace {

using kavex::sim::Bytes;

// The line with automatic mode and its writes.
struct Line : simtest::Line {
  // One automatic-mode write of `data` to `address` after the open `open`.
  void write(std::uint8_t open, std::uint16_t address, const Bytes& data) {
    const auto key = model.configKey();
    ASSERT_EQ(ask(Bytes{open, key[0], key[1]}), "D0");
    ASSERT_EQ(ask(Bytes{0x22, static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)}),
              "4A");
    ASSERT_EQ(ask(data), "4A");
    ask(Bytes{0x19, key[0], key[1]});
  }
  void enterAutomatic() {
    const auto key = model.configKey();
    ask(Bytes{0x12, key[0], key[1]});
  }
};

Bytes Words(std::uint16_t first, std::size_t size) {
  Bytes b(size, 0);
  b[0] = static_cast<std::uint8_t>(first & 0xFF);
  b[1] = static_cast<std::uint8_t>(first >> 8);
  return b;
}

TEST(SimAutomaticModel, StandstillCurrentFollowsPointOneVoltage) {
  Line line;
  // Outside automatic mode a standing spindle draws nothing.
  EXPECT_EQ(line.model.readRegister(0xBB6), 0);
  line.enterAutomatic();
  EXPECT_EQ(line.model.readRegister(0xBB6), 0);    // nothing received yet
  line.write(0x15, 2336 + 5 * 30, Words(30, 32));  // VoltageNoLoad row, point 1 = 3.0 V
  EXPECT_EQ(line.model.readRegister(0xBB6), 60);   // 0.02 A per 0.1 V: 0.60 A
  line.write(0x17, 0, Words(100, 6));              // point 1 := 10.0 V
  EXPECT_EQ(line.model.readRegister(0xBB6), 200);
  line.write(0x15, 2336 + 5 * 30, Words(50, 32));  // the point table wins over the row
  EXPECT_EQ(line.model.readRegister(0xBB6), 200);
  line.model.automaticKnobs().startCurrentGain = 0.05;
  EXPECT_EQ(line.model.readRegister(0xBB6), 500);
  // A running spindle draws its usual current.
  line.model.spindle().running = true;
  EXPECT_EQ(line.model.readRegister(0xBB6), 120);
}

TEST(SimAutomaticModel, DeltaPhiBySpeedAndRamp) {
  Line line;
  line.model.setTimeScale(10);
  EXPECT_EQ(line.model.readRegister(0xC90), 0);
  line.ask(Bytes{0x01, 0xB8, 0x0B});  // 30,000 rpm
  line.model.spindle().running = true;
  line.model.advance(line.now);
  line.now += 50;  // 10,000 rpm on the way up
  line.model.advance(line.now);
  EXPECT_NEAR(line.model.readRegister(0xC90), 1100 + 10000 / 200 + 150, 1);
  line.now += 200;
  line.model.advance(line.now);
  EXPECT_EQ(line.model.readRegister(0xC90), 1100 + 30000 / 200);
  line.model.automaticKnobs().deltaPhiBase = 900;
  EXPECT_EQ(line.model.readRegister(0xC90), 900 + 30000 / 200);
}

TEST(SimAutomaticModel, NotReadyAfterTheNthWrite) {
  Line line;
  line.model.automaticKnobs().notReadyAfter = 2;
  line.enterAutomatic();
  line.write(0x16, 0xFFFF, Bytes(32, 0));
  EXPECT_FALSE(line.model.statusWord() & 0x1000);
  line.write(0x15, 2336, Bytes(32, 0));
  EXPECT_TRUE(line.model.statusWord() & 0x1000);
}

}  // namespace

}  // namespace automatic_model_test
}  // namespace
