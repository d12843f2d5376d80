// Start and stop with or without their two trailing bytes, the boot-loader
// request, the extra live registers and the commands convsim takes while it
// runs.
#include <gtest/gtest.h>

#include "converter_model.h"
#include "sim_commands.h"

namespace {
namespace spindle_requests_test {

namespace {

using kavex::sim::Bytes;
using kavex::sim::ConverterModel;
using kavex::sim::toHex;

struct Clocked {
  ConverterModel model;
  double now = 1000;
  explicit Clocked(const std::string& type = "0875") : model(type) {}
  void send(const Bytes& b) { model.receive(b, now); }
  std::string collect(double ms) {
    now += ms;
    return toHex(model.takeDue(now).bytes);
  }
  std::vector<std::string> log() const {
    std::vector<std::string> out;
    for (const Bytes& b : model.requestLog()) out.push_back(toHex(b));
    return out;
  }
};

TEST(SimStartStop, TrailingBytesWithinTheWindowMakeOneRequest) {
  Clocked line;
  line.send(Bytes{0x24});
  line.now += 1.0;
  line.send(Bytes{0xE6, 0x0B});
  EXPECT_EQ(line.collect(0.5), "24 72 00");
  EXPECT_EQ(line.log(), (std::vector<std::string>{"24 E6 0B"}));
  EXPECT_TRUE(line.model.spindle().running);
  // The next request is understood from its first byte.
  line.send(Bytes{0x0C, 0x60, 0x08});
  EXPECT_EQ(line.collect(1), "0C 72 00");
}

TEST(SimStartStop, ALoneByteIsAnsweredWhenTheWindowHasPassed) {
  Clocked line;
  line.model.spindle().running = true;
  line.send(Bytes{0x25});
  EXPECT_EQ(line.collect(1.0), "");  // still waiting for possible trailing bytes
  EXPECT_EQ(line.collect(2.0), "25 40 00");
  EXPECT_EQ(line.log(), (std::vector<std::string>{"25"}));
  EXPECT_FALSE(line.model.spindle().running);
  // A read after the lone byte is a request of its own.
  line.send(Bytes{0x0C, 0x5C, 0x08});
  EXPECT_EQ(line.collect(1), "0C 00 00");
}

TEST(SimBootLoaderRequest, RightKeyAnswersLessThan) {
  Clocked line;
  const kavex::ConfigKey k = line.model.configKey();
  line.send(Bytes{0x11, k[0], k[1]});
  EXPECT_EQ(line.collect(1), "3C");
  // A wrong key, on a converter still in its firmware (the one above is now
  // in its boot loader).
  Clocked other;
  other.send(Bytes{0x11, 0x00, 0x00});
  EXPECT_EQ(other.collect(1), "4E");
}

TEST(SimLiveRegisters, PowerStageAddressesOfTheOlderTypes) {
  for (const char* type : {"0714", "0743", "0767"}) {
    ConverterModel m(type);
    m.spindle().running = true;
    m.spindle().actualSpeed = 2000;
    EXPECT_EQ(m.readRegister(0x229), 220) << type;
  }
  ConverterModel m767("0767");
  m767.spindle().actualSpeed = 1234;
  EXPECT_EQ(m767.readRegister(0x26D), 1234);
  EXPECT_EQ(m767.readRegister(0x267), 1234);
  EXPECT_EQ(m767.readRegister(0x29E), 3250);
}

TEST(SimCommands, ChangeTheRunningConverter) {
  Clocked line;
  std::string error;
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "reg BE6 FFFE", &error)) << error;
  line.send(Bytes{0x0C, 0xE6, 0x0B});
  EXPECT_EQ(line.collect(1), "0C FE FF");
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "error 8000", &error)) << error;
  line.send(Bytes{0x0C, 0x5C, 0x08});
  EXPECT_EQ(line.collect(1), "0C 00 80");
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "noreply 85C", &error)) << error;
  line.send(Bytes{0x0C, 0x5C, 0x08});
  EXPECT_EQ(line.collect(1), "");
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "unreg 85C", &error)) << error;
  line.send(Bytes{0x0C, 0x5C, 0x08});
  EXPECT_EQ(line.collect(1), "0C 00 80");
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "unreg BE6", &error)) << error;
  line.send(Bytes{0x0C, 0xE6, 0x0B});
  EXPECT_EQ(line.collect(1), "0C 00 00");
  for (const char* bad : {"reg 12", "reg 12 10000", "noreply", "jump 12", "error 1 2", "reg xyz 1", "noise 100 5",
                          "noise 55", "noise 55 x"})
    EXPECT_FALSE(kavex::sim::applyCommandLine(line.model, bad, &error)) << bad;
}

// Noise on the line: its byte at its period, whatever the converter says,
// between the bytes of an answer without delaying them; gone when stopped.
TEST(SimCommands, NoiseOnTheLine) {
  Clocked line;
  std::string error;
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "noise 55 200", &error)) << error;
  EXPECT_EQ(line.collect(1), "");
  EXPECT_EQ(line.collect(150), "");
  EXPECT_EQ(line.collect(60), "55");
  // Due together with an answer: the noise first, the answer whole behind it.
  line.now += 195;
  line.send(Bytes{0x0C, 0x5C, 0x08});
  EXPECT_EQ(line.collect(10), "55 0C 00 00");
  EXPECT_EQ(line.log(), (std::vector<std::string>{"0C 5C 08"}));
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "noise 55 0", &error)) << error;
  EXPECT_EQ(line.collect(1000), "");
}

// The line's delivery from command lines: each sets what it names and keeps
// the rest; bad lines change nothing.
TEST(SimCommands, TheLinesDelivery) {
  using kavex::sim::LineDelivery;
  Clocked line;
  std::string error;
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "delivery split 2 5", &error)) << error;
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "stray before 55 3 1.5", &error)) << error;
  LineDelivery d = line.model.delivery();
  EXPECT_EQ(d.pieces, LineDelivery::Pieces::Split);
  EXPECT_EQ(d.gapMinMs, 2);
  EXPECT_EQ(d.gapMaxMs, 5);
  EXPECT_EQ(d.stray, LineDelivery::Stray::Before);
  EXPECT_EQ(d.strayByte, 0x55);
  EXPECT_EQ(d.strayEvery, 3);
  EXPECT_EQ(d.strayGapMs, 1.5);
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "stray before 55 3 0 21 90", &error)) << error;
  d = line.model.delivery();
  EXPECT_EQ(d.strayTailMinMs, 21);
  EXPECT_EQ(d.strayTailMaxMs, 90);
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "delivery bytes", &error)) << error;
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "stray behind A5", &error)) << error;
  d = line.model.delivery();
  EXPECT_EQ(d.pieces, LineDelivery::Pieces::ByteByByte);
  EXPECT_EQ(d.stray, LineDelivery::Stray::Behind);
  EXPECT_EQ(d.strayByte, 0xA5);
  EXPECT_EQ(d.strayEvery, 1);
  EXPECT_EQ(d.strayGapMs, 0);
  line.send(Bytes{0x0C, 0x5C, 0x08});
  EXPECT_EQ(line.collect(5), "0C 00 00 A5");
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "stray off", &error)) << error;
  ASSERT_TRUE(kavex::sim::applyCommandLine(line.model, "delivery as-sent", &error)) << error;
  EXPECT_EQ(line.model.delivery().pieces, LineDelivery::Pieces::AsSent);
  EXPECT_EQ(line.model.delivery().stray, LineDelivery::Stray::None);
  for (const char* bad : {"delivery", "delivery split 5", "delivery split 5 2", "delivery torn", "stray before",
                          "stray before 155", "stray aside 55", "stray behind 55 0", "stray behind 55 1 x",
                          "stray behind 55 1 0 21 90", "stray before 55 1 0 90 21", "stray before 55 1 0 21"}) {
    EXPECT_FALSE(kavex::sim::applyCommandLine(line.model, bad, &error)) << bad;
    EXPECT_EQ(line.model.delivery().pieces, LineDelivery::Pieces::AsSent) << bad;
    EXPECT_EQ(line.model.delivery().stray, LineDelivery::Stray::None) << bad;
  }
}

}  // namespace

}  // namespace spindle_requests_test
}  // namespace
