// The automatic curve measurement without a converter: the entries and the
// first curve built from them, the final factors and vectors, and the
// sequence against a scripted converter (every failure text, every point at
// which "Stop spindle" ends it, the start-current search, the time-outs).
#include <gtest/gtest.h>

#include <QtCharts/QChart>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/curverecord.h"
#include "curves/automaticmeasure.h"
#include "curves/spindlecommands.h"
#include "curves/testrunplot.h"

namespace {
namespace automatic_test {

namespace {

using kavex::curves::AutoText;
using kavex::curves::EntryError;
using kavex::curves::RunEnd;

kavex::curves::AutomaticEntries Example(const QString& maxRpm = QStringLiteral("30000")) {
  kavex::curves::AutomaticEntries e;
  e.name = QStringLiteral("Testspindel");
  e.minRpm = QStringLiteral("3000");
  e.maxRpm = maxRpm;
  e.currentLimit = QStringLiteral("7,5");
  e.nominalCurrent = QStringLiteral("5,0");
  e.overload = QStringLiteral("6");
  e.spindleVoltage = QStringLiteral("230");
  e.atSpeed = maxRpm;
  e.noLoadVoltage = QStringLiteral("115");
  e.rampUp = QStringLiteral("12000");
  e.rampDown = QStringLiteral("12000");
  e.poles = 2;
  e.ptc = true;
  return e;
}

constexpr int kGerman = 0;  // the interface language

template <std::size_t N>
std::vector<int> Row(const std::uint16_t (&row)[N]) {
  return std::vector<int>(std::begin(row), std::end(row));
}

// ---- entries and the first curve ----------------------------------------------------

TEST(AutomaticEntries, SpeedPointsAndTheRefusedMaxima) {
  const kavex::curves::EntryCheck ok = kavex::curves::CheckEntries(Example(), kGerman);
  ASSERT_TRUE(ok.data);
  EXPECT_EQ(std::vector<int>(ok.data->speed.begin(), ok.data->speed.end()),
            (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1100, 1500, 1900, 2400, 3000}));
  EXPECT_EQ(ok.data->ratedSpeed, 3000);

  // The minimum step of 1000 rpm would push the last point above the maximum.
  struct Case {
    const char* maxRpm;
    int lastRpm;
  } refused[] = {{"12000", 14000}, {"14600", 15000}, {"13999", 14000}, {"30600", 31000}};
  for (const Case& c : refused) {
    const kavex::curves::EntryCheck r = kavex::curves::CheckEntries(Example(QString::fromLatin1(c.maxRpm)), kGerman);
    EXPECT_EQ(r.error, EntryError::MaxRpmTooLow) << c.maxRpm;
    EXPECT_EQ(r.lastSpeedRpm, c.lastRpm) << c.maxRpm;
    EXPECT_FALSE(r.data);
  }
  EXPECT_TRUE(kavex::curves::CheckEntries(Example(QStringLiteral("14000")), kGerman).data);
  EXPECT_EQ(kavex::curves::AutomaticText(AutoText::MaxRpmTooLow, 1).arg(14000),
            QStringLiteral("Max rpm too low, the last speed point would be 14000 rpm! "));
  EXPECT_EQ(kavex::curves::AutomaticText(AutoText::MaxRpmTooLow, 0).arg(15000),
            QStringLiteral("Max. Drehzahl zu klein, der letzte Drehzahlpunkt wäre 15000 UPM!"));
}

TEST(AutomaticEntries, InvalidEntriesAreRefused) {
  using Field = QString kavex::curves::AutomaticEntries::*;
  struct Case {
    Field field;
    const char* text;
  } cases[] = {
      {&kavex::curves::AutomaticEntries::minRpm, "abc"},
      {&kavex::curves::AutomaticEntries::minRpm, "-100"},
      {&kavex::curves::AutomaticEntries::minRpm, "655360"},  // beyond the word after / 10
      {&kavex::curves::AutomaticEntries::maxRpm, ""},
      {&kavex::curves::AutomaticEntries::maxRpm, "30000,5"},       // an integer entry
      {&kavex::curves::AutomaticEntries::currentLimit, "655,36"},  // x 100 beyond the word
      {&kavex::curves::AutomaticEntries::nominalCurrent, "x"},
      {&kavex::curves::AutomaticEntries::overload, "-1"},
      {&kavex::curves::AutomaticEntries::spindleVoltage, "6553,6"},
      {&kavex::curves::AutomaticEntries::noLoadVoltage, "1e9"},
      {&kavex::curves::AutomaticEntries::atSpeed, "5"},  // differs from "Max rpm:" and gives R = 0
      {&kavex::curves::AutomaticEntries::rampUp, "?"},
      {&kavex::curves::AutomaticEntries::rampDown, "700000"},
  };
  for (const Case& c : cases) {
    kavex::curves::AutomaticEntries e = Example();
    e.*c.field = QString::fromLatin1(c.text);
    EXPECT_EQ(kavex::curves::CheckEntries(e, kGerman).error, EntryError::InvalidNumber) << c.text;
  }
  // Values at the ends of their words are taken; 2,3 A is 230, not 229.
  kavex::curves::AutomaticEntries e = Example();
  e.currentLimit = QStringLiteral("655,35");
  e.nominalCurrent = QStringLiteral("2,3");
  e.spindleVoltage = QStringLiteral("6553,5");
  const auto r = kavex::curves::CheckEntries(e, kGerman);
  ASSERT_TRUE(r.data);
  EXPECT_EQ(r.data->ratedCurrent, 65535);
  EXPECT_EQ(r.data->nominal, 230);
  EXPECT_EQ(r.data->spindleVoltage, 65535);
}

// The entries read in the interface's language: the speeds whole, with the
// language's grouping; the currents and voltages with decimals and no
// grouping, either separator alone the decimal one.
TEST(AutomaticEntries, TypedInTheInterfacesLanguage) {
  constexpr int kEnglish = 1;
  struct Case {
    int language;
    const char* minRpm;
    const char* currentLimit;
    std::optional<std::uint16_t> minSpeed;  // nothing: the entries are refused
    std::uint16_t ratedCurrent = 0;
  };
  const Case cases[] = {
      {kGerman, "3.000", "7,5", 300, 750},      {kEnglish, "3,000", "7.5", 300, 750},
      {kGerman, "3000", "7.5", 300, 750},       {kEnglish, "3000", "7,5", 300, 750},
      {kGerman, "3,000", "7,5", 0, 750},        {kEnglish, "3.000", "7.5", 0, 750},  // 3 rpm: a speed of 0
      {kGerman, "3000,5", "7,5", std::nullopt}, {kEnglish, "3000", "1,234.5", std::nullopt},
      {kGerman, "3000", "0.125", 300, 12},      {kEnglish, "3000", "0,125", 300, 12},
      {kGerman, "1e3", "7,5", std::nullopt},    {kEnglish, "3000", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language == kEnglish ? "English " : "German ") + c.minRpm + " / " + c.currentLimit);
    kavex::curves::AutomaticEntries e = Example();
    e.minRpm = QString::fromLatin1(c.minRpm);
    e.currentLimit = QString::fromLatin1(c.currentLimit);
    const auto r = kavex::curves::CheckEntries(e, c.language);
    ASSERT_EQ(r.data.has_value(), c.minSpeed.has_value()) << static_cast<int>(r.error);
    if (!r.data) continue;
    EXPECT_EQ(r.data->minSpeed, *c.minSpeed);
    EXPECT_EQ(r.data->ratedCurrent, c.ratedCurrent);
  }
}

TEST(AutomaticCurve, BasicDataVoltageRowsAndFinalFactors) {
  TCurveRecord c{};
  c.Options = 4;  // bits already set stay set
  c.SlipNoLoad[3] = 77;
  const auto d = kavex::curves::CheckEntries(Example(), kGerman).data;
  ASSERT_TRUE(d);
  kavex::curves::bringtospk5(c, *d);
  EXPECT_EQ(Row(c.VoltageNoLoad),
            (std::vector<int>{30, 68, 106, 145, 183, 221, 260, 298, 336, 375, 451, 605, 758, 950, 1180}));
  EXPECT_EQ(Row(c.VoltageFullLoad),
            (std::vector<int>{30, 136, 213, 290, 366, 443, 520, 596, 673, 750, 903, 1210, 1516, 1900, 2300}));
  EXPECT_EQ(c.MinSpeed, 300);
  EXPECT_EQ(c.SpindleMaxSpeed, 3000);
  EXPECT_EQ(c.RatedCurrent, 750);
  EXPECT_EQ(c.Poles, 2);
  EXPECT_EQ(c.Options, 5);
  EXPECT_EQ(c.CurrentDisplay100[14], 500);
  EXPECT_EQ(c.CurrentDisplay0[0], 50);
  EXPECT_EQ(c.CurrentOverload[7], 600);
  EXPECT_EQ(c.VectorFull[9], 800);
  EXPECT_EQ(c.VectorNoLoad[0], 1240);
  EXPECT_EQ(c.RampUp[14], 1200);
  EXPECT_EQ(c.SlipNoLoad[3], 77);
  EXPECT_EQ(QString::fromLatin1(c.SpindleName, 32), QStringLiteral("Testspindel").leftJustified(32));

  kavex::curves::ApplyFullLoadFactors(c);
  EXPECT_EQ(Row(c.VoltageFullLoad),
            (std::vector<int>{30, 176, 276, 377, 475, 531, 572, 631, 699, 765, 912, 1210, 1516, 1900, 2300}));

  // The voltages never exceed SV.
  kavex::curves::AutomaticEntries low = Example();
  low.noLoadVoltage = QStringLiteral("400");
  const auto d2 = kavex::curves::CheckEntries(low, kGerman).data;
  ASSERT_TRUE(d2);
  kavex::curves::bringtospk5(c, *d2);
  EXPECT_EQ(c.VoltageNoLoad[14], 2300);
  EXPECT_EQ(c.VoltageFullLoad[14], 2300);
}

TEST(AutomaticCurve, ThresholdsVectorsAndSaturation) {
  EXPECT_DOUBLE_EQ(kavex::curves::CurrentThreshold(5.0), 2.0);
  EXPECT_DOUBLE_EQ(kavex::curves::CurrentThreshold(2.0), 1.0);
  TCurveRecord c{};
  for (auto& v : c.VectorFull) v = 1000;
  c.VectorFull[5] = 150;  // less than its distance of 200
  kavex::curves::checkvollandsetvektorleer(c);
  EXPECT_EQ(Row(c.VectorNoLoad),
            (std::vector<int>{1000, 920, 860, 820, 810, 0, 800, 800, 800, 800, 800, 800, 800, 810, 820}));
  EXPECT_EQ(kavex::curves::SubSat(5, 20), 0);
  EXPECT_EQ(kavex::curves::AddSat(65500, 120), 65535);
}

// ---- the sequence against a scripted converter ---------------------------------------------

// A converter as the sequence sees it: the spindle reaches every set speed
// at the first status query and stands still after a stop; at standstill
// the current follows point 1 of the no-load voltages.
using AutomaticIoReads = kavex::curves::AutomaticIo::VectorReads;

class ScriptIo : public kavex::curves::AutomaticIo {
 public:
  ScriptIo(kavex::curves::SpindleCommands& s, TCurveRecord& c) : s_(s), c_(c) {}

  std::vector<std::string> calls;
  std::vector<AutoText> texts;
  std::function<void(const std::string&)> onCall;  // plays the user (the stop button)
  bool notReady = false;
  bool automaticRefused = false;
  bool pointFails = false;
  std::set<int> failingRows;
  bool speedNeverReached = false;
  int zeroAfterPolls = 0;     // status queries after a stop before standstill shows
  double ampsPerStep = 0.02;  // A per 0.1 V at standstill
  std::uint16_t delta = 1200;
  int stored = 0;

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  void fragestatus() override {
    Note("status");
    s_.ReplyOk = 1;
    s_.StatusWord = notReady ? kavex::curves::kBitNotReady : 0;
    if (running_ && !speedNeverReached) s_.StatusWord |= kavex::curves::kBitSpeedReached;
    if (!running_ && pollsSinceStop_++ >= zeroAfterPolls) s_.StatusWord |= kavex::curves::kBitZeroSpeed;
  }
  bool CmdAutomaticMode() override {
    Note("automatic");
    return !automaticRefused;
  }
  void writeRow(int row) override {
    Note("row " + std::to_string(row));
    s_.ReplyOk = failingRows.count(row) ? 0 : 1;
  }
  void writeOptions() override {
    Note("options");
    s_.ReplyOk = 1;
  }
  void write_V_L_Zero_spannung(int point) override {
    Note("point " + std::to_string(point));
    s_.ReplyOk = pointFails ? 0 : 1;
  }
  void setdrehzahl(int rpm) override { Note("speed " + std::to_string(rpm)); }
  void startspindel() override {
    Note("start");
    running_ = true;
  }
  void stopspindel() override {
    Note("stop");
    running_ = false;
    pollsSinceStop_ = 0;
  }
  double SpindelStrom() override {
    Note("current");
    return running_ ? 3.0 : ampsPerStep * c_.VoltageNoLoad[0];
  }
  std::uint16_t DeltaPhi() override {
    Note("delta");
    return delta;
  }
  // The vector's reads in groups, as the converter and the line give them;
  // unset: one read at a time.
  std::function<VectorReads(int samples)> vectorReads;
  VectorReads ReadVector(int samples) override {
    if (!vectorReads) return AutomaticIo::ReadVector(samples);
    Note("vector");
    return vectorReads(samples);
  }
  void Sleep(int) override {}
  void Message(AutoText t) override { texts.push_back(t); }
  void ShowReady(bool) override {}
  void StoreIntoSlot() override { ++stored; }
  void MakeChecksums() override {}

 private:
  void Note(const std::string& call) {
    calls.push_back(call);
    if (onCall) onCall(call);
  }
  kavex::curves::SpindleCommands& s_;
  TCurveRecord& c_;
  bool running_ = false;
  int pollsSinceStop_ = 1000;
};

class AutomaticSequence : public ::testing::Test {
 protected:
  AutomaticSequence() : chart(new QChart()), plot(chart.get()), io(state, curve), run(io, state, curve, plot) {}
  RunEnd Run() { return run.Run(*kavex::curves::CheckEntries(Example(), kGerman).data); }

  std::unique_ptr<QChart> chart;
  kavex::curves::TestRunPlot plot;
  kavex::curves::SpindleCommands state;
  TCurveRecord curve{};
  ScriptIo io;
  kavex::curves::AutomaticMeasurement run;
};

TEST_F(AutomaticSequence, FullRunInOrder) {
  EXPECT_EQ(Run(), RunEnd::Finished);
  EXPECT_EQ(io.texts, (std::vector<AutoText>{AutoText::Finished}));
  const auto& c = io.calls;
  // Steps 2 to 6.
  const std::vector<std::string> head{"status", "automatic", "options", "status", "row 0",   "row 1", "row 2",  "row 5",
                                      "row 6",  "row 7",     "row 12",  "status", "speed 0", "start", "current"};
  // The pulse's stop comes before the first current read.
  ASSERT_GT(c.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 14),
            std::vector<std::string>(head.begin(), head.end() - 1));
  EXPECT_EQ(c[14], "stop");
  // Threshold 2.0 A at 0.02 A per 0.1 V: point 1 raised from 30 to 100 in 14 tries.
  EXPECT_EQ(io.Count("point 1"), 14);
  EXPECT_EQ(curve.VoltageNoLoad[0], 100);
  EXPECT_EQ(curve.VoltageFullLoad[0], 100);
  // Both walks visit points 2..15; the final rows go out in their order.
  EXPECT_EQ(io.Count("speed 30000"), 2);
  const std::vector<std::string> tail{"row 6", "row 7", "row 12", "row 1", "row 2"};
  EXPECT_EQ(std::vector<std::string>(c.end() - 5, c.end()), tail);
  // Full-load vectors: peak + 50 (point 2: + 100); no-load derived from them.
  EXPECT_EQ(curve.VectorFull[0], 1250);
  EXPECT_EQ(curve.VectorFull[1], 1300);
  EXPECT_EQ(curve.VectorFull[14], 1250);
  EXPECT_EQ(curve.VectorNoLoad[14], 1070);
  EXPECT_EQ(curve.VectorNoLoad[1], 1220);
  EXPECT_EQ(curve.Options, 1);  // the speed sensor was switched off for the run
  EXPECT_EQ(io.stored, 2);
  EXPECT_FALSE(run.Degraded);
}

TEST_F(AutomaticSequence, EveryFailureEndsWithItsText) {
  struct Case {
    const char* name;
    std::function<void(ScriptIo&)> setUp;
    std::vector<AutoText> texts;
    RunEnd end;
  } cases[] = {
      {"not ready", [](ScriptIo& i) { i.notReady = true; }, {AutoText::NotReady}, RunEnd::Failed},
      {"not ready after options",
       [](ScriptIo& i) { i.onCall = [&i](const std::string& c) { i.notReady = i.notReady || c == "options"; }; },
       {AutoText::NotReady},
       RunEnd::Failed},
      {"automatic refused", [](ScriptIo& i) { i.automaticRefused = true; }, {AutoText::AutomaticMode}, RunEnd::Failed},
      {"basic data",
       [](ScriptIo& i) { i.onCall = [&i](const std::string& c) { i.notReady = i.notReady || c == "row 12"; }; },
       {AutoText::BasicData},
       RunEnd::Failed},
      {"point 1", [](ScriptIo& i) { i.pointFails = true; }, {AutoText::Index1}, RunEnd::Failed},
      {"search", [](ScriptIo& i) { i.ampsPerStep = 0.001; }, {AutoText::SpeedIndex0}, RunEnd::Failed},
      {"no standstill", [](ScriptIo& i) { i.zeroAfterPolls = 1000000; }, {AutoText::NotZero}, RunEnd::Failed},
      // The no-load walk ends at point 2; the full-load walk times out at 2,
      // 3 and 4 and ends there.
      {"speed time-out",
       [](ScriptIo& i) { i.speedNeverReached = true; },
       {AutoText::SpeedNotReached, AutoText::SpeedNotReached, AutoText::SpeedNotReached, AutoText::SpeedNotReached,
        AutoText::NotFinished},
       RunEnd::Unfinished},
      {"final write", [](ScriptIo& i) { i.failingRows = {1}; }, {AutoText::NotFinished}, RunEnd::Unfinished},
  };
  for (Case& c : cases) {
    curve = TCurveRecord{};
    ScriptIo script(state, curve);
    kavex::curves::AutomaticMeasurement m(script, state, curve, plot);
    c.setUp(script);
    EXPECT_EQ(m.Run(*kavex::curves::CheckEntries(Example(), kGerman).data), c.end) << c.name;
    EXPECT_EQ(script.texts, c.texts) << c.name;
    if (c.name == std::string("search")) {
      EXPECT_EQ(script.Count("point 1"), 40);
      EXPECT_EQ(curve.VoltageNoLoad[0], 230);  // 30 + 40 x 5, left in the curve
      EXPECT_EQ(script.calls.back(), "point 1");
    }
    if (c.name == std::string("speed time-out")) {
      // The no-load walk ends at point 2, the full-load walk at point 4.
      EXPECT_EQ(script.Count("speed 3000"), 1);
      EXPECT_EQ(script.Count("speed 4000"), 0);
    }
  }
  // The texts in both languages, trailing blanks kept.
  EXPECT_EQ(kavex::curves::AutomaticText(AutoText::Finished, 1), QStringLiteral("Diagram finished correctly! "));
  EXPECT_EQ(kavex::curves::AutomaticCaption(AutoText::Finished, 0), QStringLiteral("Erfolg!!"));
  EXPECT_EQ(kavex::curves::AutomaticText(AutoText::NotFinished, 0),
            QStringLiteral("Kennlinie nicht korrekt erstellt, die vorhergehende wird wiederhergestellt!"));
  EXPECT_EQ(kavex::curves::AutomaticCaption(AutoText::UserBreak, 1), QStringLiteral("Spindle Stop!!"));
}

TEST_F(AutomaticSequence, StopSpindleEndsTheRunAtEachPoint) {
  // Where "Stop spindle" takes effect (the call during which it was pressed,
  // its nth time), and the last request of the run: the spindle is never
  // started after the stop.
  struct Case {
    const char* call;
    int nth;
    const char* last;
  } cases[] = {
      {"speed 0", 1, "speed 0"},    // pulse: before the start
      {"start", 1, "start"},        // pulse: after the start
      {"stop", 1, "stop"},          // pulse: after the stop
      {"current", 3, "current"},    // a try of the search
      {"status", 5, "status"},      // the 40-turn standstill poll
      {"speed 4000", 1, "status"},  // speed wait of the no-load walk
      {"stop", 2, "stop"},          // after the no-load walk
      {"row 12", 2, "stop"},        // the writes before the full-load walk: no start
      {"speed 4000", 2, "stop"},    // speed wait of the full-load walk, then its stop
      {"stop", 3, "stop"},          // after the full-load walk
  };
  for (const Case& c : cases) {
    curve = TCurveRecord{};
    state.AbortFlag = 0;
    ScriptIo script(state, curve);
    script.zeroAfterPolls = 0;
    kavex::curves::AutomaticMeasurement m(script, state, curve, plot);
    std::size_t stoppedAt = 0;
    script.onCall = [&, seen = 0](const std::string& call) mutable {
      if (call == c.call && ++seen == c.nth) {
        state.AbortFlag = 1;
        stoppedAt = script.calls.size();
      }
    };
    // The 40-turn poll: standstill only shows later, so the stop is seen there.
    if (std::string(c.call) == "status" && c.nth == 5) script.zeroAfterPolls = 3;
    EXPECT_EQ(m.Run(*kavex::curves::CheckEntries(Example(), kGerman).data), RunEnd::Aborted) << c.call << c.nth;
    EXPECT_TRUE(script.texts.empty()) << c.call << c.nth;
    EXPECT_EQ(script.calls.back(), c.last) << c.call << c.nth;
    ASSERT_GT(stoppedAt, 0u);
    EXPECT_EQ(std::count(script.calls.begin() + static_cast<std::ptrdiff_t>(stoppedAt), script.calls.end(),
                         std::string("start")),
              0)
        << c.call << c.nth;
  }
}

// The full-load walk's peak: the last read of a group counts once the group
// after it, which follows it on the line, came whole; a group that did not
// come whole counts for nothing, nor does the read before it.
TEST_F(AutomaticSequence, AVectorReadCountsOnceWhatFollowsItCameWhole) {
  struct Case {
    const char* name;
    int doubtfulEvery;  // every n-th group did not come whole (0: none)
    std::uint16_t lastOfGroup;
    int peak;
  };
  const Case cases[] = {
      {"all whole", 0, 1300, 1300},
      {"every second group doubtful", 2, 1300, 1200},
  };
  for (const Case& c : cases) {
    curve = TCurveRecord{};
    int group = 0;
    io.vectorReads = [&](int samples) {
      EXPECT_GE(samples, 2);
      ++group;
      if (c.doubtfulEvery > 0 && group % c.doubtfulEvery == 0) return AutomaticIoReads{false, 0, 0};
      return AutomaticIoReads{true, 1200, c.lastOfGroup};
    };
    run.collect_Vektor_voll();
    EXPECT_GT(io.Count("vector"), 0) << c.name;
    for (int p = 2; p < 15; ++p) EXPECT_EQ(curve.VectorFull[p], c.peak + 50) << c.name << " point " << p + 1;
  }
}

TEST_F(AutomaticSequence, VectorsSaturateAtTheWordEnds) {
  io.delta = 5;
  run.collect_Vektor_leer();
  for (int p = 0; p < 15; ++p) EXPECT_EQ(curve.VectorNoLoad[p], 0) << p;
  io.delta = 65530;
  run.collect_Vektor_voll();
  for (int p = 0; p < 15; ++p) EXPECT_EQ(curve.VectorFull[p], 65535) << p;
}

}  // namespace

}  // namespace automatic_test
}  // namespace
