// The power stage of the simulator's older types, through the converter's
// byte interface: requests, the DC link, the self-test and the knobs.
#include <gtest/gtest.h>

#include "converter_model.h"
#include "sim_commands.h"

namespace {
namespace powerstage_model_test {

namespace {

using kavex::sim::Bytes;
using kavex::sim::ConverterModel;
using kavex::sim::Generation;

// Sends `request` at `now` and collects what is due by `until`.
Bytes Exchange(ConverterModel& m, const Bytes& request, double now, double until) {
  m.receive(request, now);
  return m.takeDue(until).bytes;
}

std::uint16_t Read(ConverterModel& m, std::uint16_t address, double now) {
  const Bytes r = Exchange(m, {0x0C, std::uint8_t(address & 0xFF), std::uint8_t(address >> 8)}, now, now + 1);
  EXPECT_EQ(r.size(), 3u);
  return r.size() == 3 ? std::uint16_t(r[1] | (r[2] << 8)) : 0;
}

TEST(PowerStageModel, DcLinkPairsAndOffInEitherGeneration) {
  for (Generation g : {Generation::Newer, Generation::Older}) {
    ConverterModel m("0743", g);
    ASSERT_NE(m.powerStage(), nullptr);
    EXPECT_EQ(Exchange(m, {0x05, 0x32, 0x00}, 0, 1), (Bytes{0x05, 0x32, 0x00}));
    EXPECT_EQ(m.powerStage()->dcLinkSet(), 50);
    // The DC link follows within 500 ms.
    const std::uint16_t early = Read(m, 0x29B, 100);
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 50);
    EXPECT_EQ(Read(m, 0x29B, 600), 50);
    // A driven pair loads it: the total current rises.
    const std::uint16_t idle = Read(m, 0x229, 610);
    EXPECT_EQ(Exchange(m, {0x29, 0x9B, 0x02}, 620, 621), (Bytes{0x29, 0x9B, 0x02}));
    EXPECT_EQ(m.powerStage()->pairDriven(), 0x29);
    EXPECT_GT(Read(m, 0x229, 630), idle);
    // All off: pairs and DC link.
    EXPECT_EQ(Exchange(m, {0x2C, 0x29, 0x02}, 640, 641), (Bytes{0x2C, 0x29, 0x02}));
    EXPECT_EQ(m.powerStage()->pairDriven(), 0);
    EXPECT_EQ(Read(m, 0x29B, 1200), 0);
    EXPECT_EQ(m.requestLog().size(), 8u);
  }
}

TEST(PowerStageModel, SelfTestAndCurveValidity) {
  ConverterModel m("0714", Generation::Older);
  // The self-test answers after its time.
  m.receive(Bytes{0x2D, 0x00, 0x00}, 0);
  EXPECT_TRUE(m.takeDue(900).bytes.empty());
  EXPECT_EQ(m.takeDue(1001).bytes, (Bytes{0x2D, 0x3F, 0x00}));
  // 2E is a request of one byte, answered at once.
  EXPECT_EQ(Exchange(m, {0x2E}, 2000, 2000.5), (Bytes{0x2E, 0x00, 0x00}));
  EXPECT_EQ(m.requestLog().back(), (Bytes{0x2E}));
  // Knobs, as convsim takes them.
  for (const char* line : {"selftest 002D 5", "invalid 0005", "script 285 1 2"})
    ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, line)) << line;
  EXPECT_EQ(Exchange(m, {0x2D, 0x00, 0x00}, 3000, 3006), (Bytes{0x2D, 0x2D, 0x00}));
  EXPECT_EQ(Exchange(m, {0x2E}, 3100, 3101), (Bytes{0x2E, 0x05, 0x00}));
  EXPECT_EQ(Read(m, 0x285, 3200), 1);
  EXPECT_EQ(Read(m, 0x285, 3210), 2);
  EXPECT_EQ(Read(m, 0x285, 3220), 2);
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "selftest-short"));
  EXPECT_EQ(Exchange(m, {0x2D, 0x00, 0x00}, 4000, 4100), (Bytes{0x2D}));
  // Answers cut after N bytes, for one request byte; the others whole.
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "powerstage-clear"));
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "selftest 003F 5"));
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "short 2D"));
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "short 0C 1"));
  EXPECT_EQ(Exchange(m, {0x2D, 0x00, 0x00}, 4200, 4300), (Bytes{0x2D, 0x3F}));
  EXPECT_EQ(Exchange(m, {0x0C, 0x9B, 0x02}, 4400, 4401), (Bytes{0x0C}));
  EXPECT_EQ(Exchange(m, {0x29, 0x00, 0x00}, 4500, 4501), (Bytes{0x29, 0x00, 0x00}));
  for (const char* bad : {"short", "short 2D 3", "short 2D 1 2", "short XY"})
    EXPECT_FALSE(kavex::sim::applyPowerStageLine(m, bad)) << bad;
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "powerstage-clear"));
  EXPECT_EQ(Read(m, 0x29B, 4600), 0);  // whole again
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "silence-at 2"));
  EXPECT_EQ(Read(m, 0x29B, 5000), 0);
  EXPECT_TRUE(Exchange(m, {0x0C, 0x29, 0x02}, 5010, 5011).empty());
  EXPECT_EQ(Read(m, 0x29B, 5100), 0);
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "silence 2C"));
  EXPECT_TRUE(Exchange(m, {0x2C, 0x00, 0x00}, 5200, 5201).empty());
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "powerstage-clear"));
  ASSERT_TRUE(kavex::sim::applyPowerStageLine(m, "selftest-late"));
  m.receive(Bytes{0x2D, 0x00, 0x00}, 6000);
  EXPECT_TRUE(m.takeDue(16000).bytes.empty());
  EXPECT_EQ(m.takeDue(16600).bytes, (Bytes{0x2D, 0x3F, 0x00}));
  EXPECT_FALSE(kavex::sim::applyPowerStageLine(m, "script 300 1"));
  EXPECT_FALSE(kavex::sim::applyPowerStageLine(m, "selftest"));
}

TEST(PowerStageModel, OtherTypesKnowNoneOfIt) {
  ConverterModel m("0875");
  EXPECT_EQ(m.powerStage(), nullptr);
  EXPECT_FALSE(kavex::sim::applyPowerStageLine(m, "invalid 1"));
  // 2E waits for two more bytes and goes unanswered, as any unknown request.
  EXPECT_TRUE(Exchange(m, {0x2E}, 0, 10).empty());
  EXPECT_TRUE(Exchange(m, {0x05, 0x32, 0x00}, 100, 110).empty());
}

}  // namespace

}  // namespace powerstage_model_test
}  // namespace
