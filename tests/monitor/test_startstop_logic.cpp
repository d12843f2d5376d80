// What the start/stop panels compute: registers, smoothing, current, power,
// slip, the set-point range and the on/off cycle on a stepped tick counter.
#include <gtest/gtest.h>

#include <vector>

#include "common/curverecord.h"
#include "common/localformat.h"
#include "common/registeraddress.h"
#include "common/typecodes.h"
#include "monitor/startstoplogic.h"

namespace {
namespace startstop_logic_test {

namespace {

namespace ss = kavex::startstop;

// The expected addresses fit page × 256 + offset for 0875 and 0736 (8 × 256 + 96 = 0x860) and page
// × 128 + offset for the other types (4 × 128 + 8 = 0x208, 5 × 128 + 49 = 0x2B1).
TEST(RegisterAddressRule, WidePagesOnlyFor0875And0736) {
  EXPECT_EQ(RegisterAddress(QStringLiteral("0875"), 8, 96), 0x860);
  EXPECT_EQ(RegisterAddress(QStringLiteral("0736"), 11, 230), 0xBE6);
  EXPECT_EQ(RegisterAddress(QStringLiteral("0767"), 4, 8), 0x208);
  EXPECT_EQ(RegisterAddress(QStringLiteral("0918"), 5, 49), 0x2B1);
}

// One row of the table below: a type code and the seven registers RegistersFor must return for it.
struct RegisterCase {
  const char* type;
  ss::PollRegisters r;
};

TEST(PollRegisters, EachTypeItsColumn) {
  // Types that share a column, such as 0875 and 0736 or 0767 and 0745, must give the same seven
  // addresses.
  const std::vector<RegisterCase> cases = {
      {"0875", {0x860, 0x85C, 0xBD4, 0x8A0, 0xBB6, 0xB78, 0xBE6}},
      {"0736", {0x860, 0x85C, 0xBD4, 0x8A0, 0xBB6, 0xB78, 0xBE6}},
      {"0767", {0x208, 0x206, 0x2A8, 0x228, 0x290, 0x270, 0x2B0}},
      {"0745", {0x208, 0x206, 0x2A8, 0x228, 0x290, 0x270, 0x2B0}},
      {"0743", {0x208, 0x206, 0x29E, 0x228, 0x289, 0x26D, 0x2A5}},
      {"0871", {0x208, 0x206, 0x28E, 0x22A, 0x288, 0x26C, 0x296}},
      {"0873", {0x208, 0x206, 0x2A8, 0x228, 0x229, 0x270, 0x2B0}},
      {"0884", {0x208, 0x206, 0x29F, 0x228, 0x290, 0x270, 0x2A7}},
      {"0956", {0x208, 0x206, 0x2A9, 0x228, 0x291, 0x275, 0x2B1}},
  };
  for (const RegisterCase& c : cases) {
    // The fields are compared as one vector, so a wrong type reports all seven of its fields at
    // once, and the streamed type code names the failing row.
    const ss::PollRegisters r = ss::RegistersFor(QString::fromLatin1(c.type));
    EXPECT_EQ(std::vector<int>({r.status, r.error, r.voltage, r.referenceCurrent, r.current, r.actualSpeed, r.slip}),
              std::vector<int>(
                  {c.r.status, c.r.error, c.r.voltage, c.r.referenceCurrent, c.r.current, c.r.actualSpeed, c.r.slip}))
        << c.type;
  }
  // PowerStageRegisters is compared on six fields; its slip field is left out.
  const ss::PollRegisters p = ss::PowerStageRegisters();
  EXPECT_EQ(std::vector<int>({p.status, p.error, p.voltage, p.referenceCurrent, p.current, p.actualSpeed}),
            std::vector<int>({0x208, 0x206, 0x29E, 0x228, 0x229, 0x26D}));
}

// The scales of every type that has its own, as the panel shows them.
TEST(PollRegisters, ScalesOfEachTypeThatHasThem) {
  struct Case {
    const char* type;
    const char* volts;
    const char* watts;
  } cases[] = {{"0873", "230V", "5KW"},  {"0743", "100V", "1KW"},  {"0714", "100V", "1KW"},
               {"0741", "100V", "500W"}, {"0918", "380V", "10KW"}, {"0948", "380V", "15KW"}};
  for (const Case& c : cases) {
    // TypeOf returns the type record by reference; its gaugeVolts and gaugeWatts become panel text
    // through the two scale functions.
    const kavex::types::ConverterType& t = kavex::types::TypeOf(QLatin1String(c.type));
    EXPECT_EQ(ss::VoltScaleText(t.gaugeVolts), QLatin1String(c.volts)) << c.type;
    EXPECT_EQ(ss::WattScaleText(t.gaugeWatts), QLatin1String(c.watts)) << c.type;
  }
  // The others keep the scales the panel was designed with.
  for (const char* other : {"0875", "0926", "0767", "0871"})
    EXPECT_EQ(kavex::types::TypeOf(QLatin1String(other)).gaugeVolts, 0) << other;
}

// The expected averages fit a running sum that keeps seven eighths of itself and adds the sample,
// with the average an eighth of it: 3000 / 8 = 375, then (3000 − 375 + 3000) / 8 = 703.125.
TEST(Filter, VoltageSamplesOf3000) {
  double sum = 0, avg = 0;
  ss::FeedFilter(sum, avg, 3000);
  EXPECT_DOUBLE_EQ(avg, 375.0);
  // The shown value is the average divided by ten and cut toward zero, 375 → 37 and 703.125 → 70.
  EXPECT_EQ(static_cast<long long>(avg / 10), 37);
  ss::FeedFilter(sum, avg, 3000);
  EXPECT_DOUBLE_EQ(avg, 703.125);
  EXPECT_EQ(static_cast<long long>(avg / 10), 70);
  // After 200 more equal samples the average has settled to within half a unit of the input.
  for (int i = 0; i < 200; ++i) ss::FeedFilter(sum, avg, 3000);
  EXPECT_NEAR(avg, 3000, 0.5);
}

TEST(Slip, SignedWordTimesTen) {
  // The word is read as a signed 16-bit value and multiplied by ten: 0xFFFE is −2 → −20, and
  // 0x8000, the most negative value, gives −327680.
  EXPECT_EQ(ss::SlipRpm(0xFFFE), -20);
  EXPECT_EQ(ss::SlipRpm(0x0003), 30);
  EXPECT_EQ(ss::SlipRpm(0x8000), -327680);
}

TEST(RelativeCurrent, RedAboveHundredNoneWithoutReference) {
  // A reference of zero yields no valid percentage instead of a division by zero.
  EXPECT_FALSE(ss::CurrentPercent(500, 0).valid);
  const ss::RelativeCurrent over = ss::CurrentPercent(1200, 1000);
  EXPECT_TRUE(over.valid);
  // 1200 against 1000 is 120 percent and counts as over; exactly 100 percent does not, so the
  // limit is strictly above 100.
  EXPECT_EQ(static_cast<int>(over.percent), 120);
  EXPECT_TRUE(over.over);
  EXPECT_FALSE(ss::CurrentPercent(1000, 1000).over);
}

TEST(Power, ThreePhaseAndSingle) {
  // Without the flag 500 × 3000 / 1000 = 1500; with it the expected 2595 is 1500 × 1.73, and a
  // zero first factor gives zero either way.
  EXPECT_EQ(ss::PowerWatts(500, 3000, false), 1500);
  EXPECT_EQ(ss::PowerWatts(500, 3000, true), 2595);
  EXPECT_EQ(ss::PowerWatts(0, 3000, true), 0);
}

TEST(AmpereText, FourSignificantDigitsTwoDecimals) {
  // LocalFormat is shared program state, so the locale is set before each group of checks; the
  // input is in hundredths, 1234 → 12.34.
  LocalFormat = QLocale(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(ss::AmpereText(1234.0), QStringLiteral("12.34"));
  // 123456 is 1234.56, cut to four significant digits as 1235 and then shown with two decimals and
  // the locale's group separator.
  EXPECT_EQ(ss::AmpereText(123456.0), QStringLiteral("1,235.00"));
  LocalFormat = QLocale(QLocale::German, QLocale::Germany);
  // The German locale swaps the separators, and zero still shows two decimals.
  EXPECT_EQ(ss::AmpereText(123456.0), QStringLiteral("1.235,00"));
  EXPECT_EQ(ss::AmpereText(0), QStringLiteral("0,00"));
}

TEST(SpeedRange, CurveLimitsOrZeroToMax) {
  TCurveRecord c{};
  c.MinSpeed = 300;
  c.MaxSpeed = 6000;
  // RangeOf scales the curve's speeds by ten, 300 → 3000 and 6000 → 60000, and Clamp pins values
  // outside that range to its ends.
  ss::SpeedRange r = ss::RangeOf(c);
  EXPECT_EQ(r.min, 3000);
  EXPECT_EQ(r.max, 60000);
  EXPECT_EQ(r.Clamp(70000), 60000);
  EXPECT_EQ(r.Clamp(0), 3000);
  c.MinSpeed = 7000;
  // A minimum of 7000 above the maximum of 6000 makes the range start at zero instead.
  r = ss::RangeOf(c);
  EXPECT_EQ(r.min, 0);
  EXPECT_EQ(r.Clamp(0), 0);
  // Slot numbers 0 to 15 map to 1 to 16; 16 and anything higher fall back to slot 1.
  EXPECT_EQ(ss::ActiveSlot(0), 1);
  EXPECT_EQ(ss::ActiveSlot(15), 16);
  EXPECT_EQ(ss::ActiveSlot(16), 1);
  EXPECT_EQ(ss::ActiveSlot(0xFFFF), 1);
}

// The ticks (counting from 1) at which START and STOP go out: a request
// asked for by the step of tick k goes out at tick k + 1.
struct CycleTrace {
  std::vector<int> starts, stops;
  int ticks = 0;
  // Stays −1 if no step ever reported a change of the remaining count.
  int cyclesLeftShown = -1;
};

// Starts the cycle and steps it once per tick until it reports itself inactive; the 100000 bound
// ends the loop if the cycle never stops, and t.ticks keeps the last tick stepped.
CycleTrace RunCycle(int onTicks, int offTicks, int cycles) {
  ss::OnOffCycle cycle;
  cycle.Start(onTicks, offTicks, cycles);
  CycleTrace t;
  for (int tick = 1; cycle.CycleActive && tick < 100000; ++tick) {
    const auto r = cycle.Step(onTicks, offTicks);
    if (r.start) t.starts.push_back(tick + 1);
    if (r.stop) t.stops.push_back(tick + 1);
    if (r.countChanged) t.cyclesLeftShown = cycle.CyclesLeft;
    t.ticks = tick;
  }
  return t;
}

TEST(OnOffCycle, EveryOnPhaseRunsItsFullTime) {
  // With 300 on and 150 off, each stop comes 299 ticks after its start and the next start 150
  // ticks after that stop, so starts repeat every 449 ticks; the last phase ends with a stop and
  // the shown count reaches zero.
  const CycleTrace three = RunCycle(300, 150, 3);
  EXPECT_EQ(three.starts, (std::vector<int>{2, 451, 900}));
  EXPECT_EQ(three.stops, (std::vector<int>{301, 750, 1199}));
  EXPECT_EQ(three.cyclesLeftShown, 0);

  // A single cycle gives one start and one stop with the same timing as the first of three.
  const CycleTrace one = RunCycle(300, 150, 1);
  EXPECT_EQ(one.starts, (std::vector<int>{2}));
  EXPECT_EQ(one.stops, (std::vector<int>{301}));
  EXPECT_EQ(one.cyclesLeftShown, 0);
}

TEST(OnOffCycle, CancelStopsStepping) {
  ss::OnOffCycle cycle;
  cycle.Start(10, 10, 2);
  cycle.Step(10, 10);
  cycle.Cancel();
  // After Cancel, stepping again must ask for neither START nor STOP even though a second cycle
  // was still due.
  const auto r = cycle.Step(10, 10);
  EXPECT_FALSE(r.start || r.stop);
}

}  // namespace

}  // namespace startstop_logic_test
}  // namespace
