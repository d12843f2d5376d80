// The spindle routines, the test run and the automatic-mode writes: the
// register table and the block layouts directly; the bytes on the wire, the
// plotted run and the converter's automatic-mode table over the simulated
// converter on a pseudo-terminal, its spindle clock and the program's run
// 50 times faster.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtCharts/QChartView>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "chart_support.h"
#include "common/configkeys.h"
#include "common/registeraddress.h"
#include "curves/automaticwrite.h"
#include "curves/spindleautomatic.h"
#include "curves/spindlecommands.h"
#include "curves/testrun1.h"
#include "curves/testrunplot.h"
#include "editor_support.h"
#include "link/configkeysettings.h"
#include "platform/inputgate.h"
#include "services/messages.h"
#include "services/services.h"
#include "simulated_converter.h"
#include "spindle_support.h"
#include "support/core/line_deliveries.h"
#include "support/core/linkseam.h"
#include "support/user_input.h"

namespace {
namespace spindle_test {

namespace {

using curvetest::SampleCurve;
using kavex::curves::TestRunPlot;
using kavex::sim::Bytes;
using kavex::sim::Fault;

// The spindle's time a reading of the clock takes: a run-up to full speed
// in six passes, the test run's deadline after 120.
constexpr int kStepMs = 250;

// ---- tables -----------------------------------------------------------------------

TEST(SpindleRegisters, SetSpeedBytes) {
  struct Case {
    int rpm;
    std::uint8_t b1, b2;
  } cases[] = {{12345, 0xD2, 0x04}, {0, 0x00, 0x00}, {30000, 0xB8, 0x0B}, {9, 0x00, 0x00}};
  for (const Case& c : cases) {
    std::uint8_t r[3];
    kavex::curves::SetSpeedRequest(c.rpm, r);
    EXPECT_EQ(r[0], 0x01);
    EXPECT_EQ(r[1], c.b1) << c.rpm;
    EXPECT_EQ(r[2], c.b2) << c.rpm;
  }
}

TEST(SpindleRegisters, AddressesByType) {
  struct Case {
    const char* type;
    std::uint16_t current, status, error, speed;
  } cases[] = {
      {"0875", 0xBB6, 0x860, 0x85C, 0x890},  {"0736", 0xBB6, 0x860, 0x85C, 0x890}, {"0873", 0x229, 0x208, 0x206, 0x270},
      {"0745", 0x290, 0x208, 0x206, 0x270},  {"087t", 0x290, 0x208, 0x206, 0x270}, {"0884", 0x290, 0x208, 0x206, 0x270},
      {"0926", 0x291, 0x208, 0x206, 0x275},  {"0714", 0x289, 0x208, 0x206, 0x26D}, {"0871", 0x288, 0x208, 0x206, 0x26C},
      {"0875 ", 0x290, 0x208, 0x206, 0x270},
  };
  for (const Case& c : cases) {
    const QString t = QLatin1String(c.type);
    EXPECT_EQ(kavex::curves::RegMotorCurrent(t), c.current) << c.type;
    EXPECT_EQ(kavex::curves::RegStatusWord(t), c.status) << c.type;
    EXPECT_EQ(kavex::curves::RegErrorWord(t), c.error) << c.type;
    EXPECT_EQ(kavex::curves::RegSetSpeed(t), c.speed) << c.type;
  }
  EXPECT_EQ(RegisterAddress(QStringLiteral("0875"), 11, 182), 0xBB6);
  EXPECT_EQ(RegisterAddress(QStringLiteral("0873"), 4, 41), 0x229);
}

TEST(AutomaticBlocks, OptionsPointsAndRows) {
  TCurveRecord c = SampleCurve();
  // Options sum beyond 65535 keeps the low 16 bits: 65535 + 5 = 65540 -> 4.
  c.RatedCurrent = 65535;
  c.SlipConstant = 5;
  c.ControlFactorPos = c.ControlFactorNeg = c.OverloadBehaviour = c.SpeedWindow = c.RunUp = 0;
  c.Poles = c.FieldPlatePulses = c.Options = c.MinSpeed = c.MaxSpeed = 0;
  c.NoLoadCurrent[13] = 0;
  std::uint8_t b[32];
  std::fill(std::begin(b), std::end(b), 0xEE);
  kavex::curves::BuildOptionsBlock(c, b);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[2], 5);
  EXPECT_EQ(b[26], 0);
  EXPECT_EQ(b[30], 4);
  EXPECT_EQ(b[31], 0);

  c = SampleCurve();
  c.NoLoadCurrent[13] = 0x1234;  // the PWM period
  kavex::curves::BuildOptionsBlock(c, b);
  EXPECT_EQ(b[20] | b[21] << 8, c.MinSpeed);
  EXPECT_EQ(b[22] | b[23] << 8, c.MaxSpeed);
  EXPECT_EQ(b[24] | b[25] << 8, 0x1234);

  EXPECT_EQ(kavex::curves::AutomaticPointAddress(1), 0);
  EXPECT_EQ(kavex::curves::AutomaticPointAddress(15), 28);
  kavex::curves::BuildPointBlock(c, 15, b);
  EXPECT_EQ(b[0] | b[1] << 8, c.VoltageNoLoad[14]);
  EXPECT_EQ(b[2] | b[3] << 8, c.VoltageFullLoad[14]);
  EXPECT_EQ(b[4] | b[5] << 8, (c.VoltageNoLoad[14] + c.VoltageFullLoad[14]) & 0xFFFF);
  EXPECT_EQ(b[6], 0);

  EXPECT_EQ(kavex::curves::AutomaticRowAddress(0), 2336);
  EXPECT_EQ(kavex::curves::AutomaticRowAddress(12), 2696);
  // A row goes with the sum the record holds, even a wrong one.
  c.VectorNoLoadSum = 0xBEEF;
  kavex::curves::BuildRowBlock(c, 12, b);
  EXPECT_EQ(b[30] | b[31] << 8, 0xBEEF);
  EXPECT_EQ(b[0] | b[1] << 8, c.VectorNoLoad[0]);
}

// ---- over the pty --------------------------------------------------------------------

class SpindleSimTest : public SimulatedConverterTest<curvetest::EditorTest> {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    curvetest::StartSteppedSpindleConverter(sim, kStepMs);
    kavex::services::AutomaticActive() = 1;  // the run keeps WorkCurve as set here
    Testrun->Spindle.StatusWord = Testrun->Spindle.ErrorWord = 0;
    Testrun->Spindle.ReplyOk = 0;
    messages.clear();
  }
  void TearDown() override {
    if (Testrun->isVisible()) Testrun->Hide();
    kavex::services::AutomaticActive() = 0;
    CloseAndStop();
    kavex::curves::SetSteppedClock(0);
    SimulatedConverterTest::TearDown();
  }

  std::vector<std::string> Log() { return sim.requestLogHex(); }
  // The log once the converter has taken in the four stops that the program
  // sent (the stops may still be on their way when the window returns).
  std::vector<std::string> LogAfterStops() {
    auto log = Log();
    const auto first = std::find(log.begin(), log.end(), "25");
    if (first == log.end()) return log;
    sim.waitForRequests(static_cast<std::size_t>(first - log.begin()) + 4, 5000);
    return Log();
  }
  static std::string KeyHex(std::uint8_t command) {
    return kavex::sim::toHex(Bytes{command, kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]});
  }

  void StartRun(const std::function<void()>& beforeClick = {}) {
    Testrun->Show();
    sim.clearRequestLog();
    messages.clear();
    if (beforeClick) beforeClick();
    QTest::mouseClick(Testrun->LMDSpeedButton1, Qt::LeftButton);
  }
};

TEST_F(SpindleSimTest, NoAnswerToStartStopOrSpeedShowsOneMessageEach) {
  sim.addFault({.when = Fault::When::Command, .match = 0x24, .what = Fault::What::NoReply});
  sim.addFault({.when = Fault::When::Command, .match = 0x01, .what = Fault::What::NoReply});
  kavex::Link().StartCommand([] {
    Testrun->Spindle.setdrehzahl(1000);
    Testrun->Spindle.startspindel();
    Testrun->Spindle.stopspindel();
  });
  EXPECT_EQ(Log(), (std::vector<std::string>{"01 64 00", "24", "25"}));
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.text, Formstart->MsgNoResponse);
    EXPECT_EQ(m.caption, Formstart->MsgCaptionError);
    EXPECT_EQ(m.flags, 0);
  }
}

TEST_F(SpindleSimTest, WordsByRegisterAndTheStatusDisplay) {
  auto& s = Testrun->Spindle;
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().errorWord = 1; });
  kavex::Link().StartCommand([&] { s.fragestatus(); });
  EXPECT_EQ(s.ReplyOk, 1);
  EXPECT_EQ(s.ErrorWord, 1);
  EXPECT_TRUE(s.StatusWord & kavex::curves::kBitNotReady);
  EXPECT_TRUE(Testrun->findChild<QCheckBox*>(QStringLiteral("CheckBox21"))->isChecked());
  EXPECT_TRUE(Testrun->findChild<QCheckBox*>(QStringLiteral("CheckBox13"))->isChecked());
  EXPECT_EQ(Testrun->LMDSpeedButton4->text(), QStringLiteral("Error"));
  EXPECT_EQ(Testrun->LMDSpeedButton4->FontColor(), QColor(255, 0, 0));
  EXPECT_EQ(Testrun->findChild<QLabel*>(QStringLiteral("LabelS8"))->text(), QStringLiteral("Overvoltage"));
  EXPECT_EQ(Testrun->findChild<QLabel*>(QStringLiteral("LabelE1"))->text(), QStringLiteral("Overload"));

  // Error word answered 0 but the status read lost: the old status stays,
  // ReplyOk 0, the error display follows.
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().errorWord = 0; });
  sim.addFault({.when = Fault::When::NthRequest, .match = 1, .what = Fault::What::NoReply});
  const std::uint16_t before = s.StatusWord;
  kavex::Link().StartCommand([&] { s.fragestatus(); });
  EXPECT_EQ(s.ReplyOk, 0);
  EXPECT_EQ(s.StatusWord, before);
  EXPECT_TRUE(Testrun->findChild<QCheckBox*>(QStringLiteral("CheckBox13"))->isChecked());
  EXPECT_EQ(Testrun->LMDSpeedButton4->text(), QStringLiteral("Ready"));
  EXPECT_EQ(Testrun->LMDSpeedButton4->FontColor(), QColor(0, 255, 0));

  // Status answered, error lost: ReplyOk stays 1, the error word stays.
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().errorWord = 4; });
  sim.addFault({.when = Fault::When::NthRequest, .match = 2, .what = Fault::What::NoReply});
  kavex::Link().StartCommand([&] { s.fragestatus(); });
  EXPECT_EQ(s.ReplyOk, 1);
  EXPECT_EQ(s.ErrorWord, 0);
  EXPECT_TRUE(messages.empty());

  // Current and speed words; the automatic window reads 0xBB6 whatever the type.
  sim.clearRequestLog();
  kavex::Link().SetConverterType(QStringLiteral("0873"));
  kavex::Link().StartCommand([&] {
    s.SpindelStrom();
    FormSpindleAutomatic->Spindle.SpindelStrom();
    FormSpindleAutomatic->Spindle.DeltaPhi();
  });
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"0C 29 02", "0C B6 0B", "0C 90 0C"}));
}

// The full-load walk's groups of vector reads on every line: a group judged
// whole holds the converter's own value in every read but the last (which
// only what follows it confirms); on a line that neither adds nor loses a
// byte every group is whole.
TEST_F(SpindleSimTest, AGroupOfVectorReadsIsWholeOnlyWithTheConvertersValues) {
  auto& s = FormSpindleAutomatic->Spindle;
  sim.withModel([](kavex::sim::ConverterModel& m) {
    m.automaticKnobs().deltaPhiBase = 0x1234;
    m.setRegister(kavex::curves::RegDeltaPhi, 0x1234);
  });
  for (const NamedDelivery& d : LineDeliveries()) {
    sim.withModel([&](kavex::sim::ConverterModel& m) { m.setDelivery(d.delivery); });
    int whole = 0;
    for (int g = 0; g < 4; ++g) {
      std::vector<std::uint16_t> values;
      bool ok = false;
      kavex::Link().StartCommand([&] { ok = s.ReadVector(10, values); });
      EXPECT_EQ(s.ReplyOk, ok ? 1 : 0) << d.name;
      if (!ok) continue;
      ++whole;
      ASSERT_EQ(values.size(), 10u) << d.name;
      for (std::size_t k = 0; k + 1 < values.size(); ++k) EXPECT_EQ(values[k], 0x1234) << d.name << " read " << k;
    }
    if (d.delivery.stray == kavex::sim::LineDelivery::Stray::None) {
      EXPECT_EQ(whole, 4) << d.name;
    }
    // What a shifted group left on the line is gone before the next line.
    kavex::Link().StartCommand([] { kavex::Link().LetAnswersBeJudged(true); });
  }
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setDelivery({}); });
}

TEST_F(SpindleSimTest, TestRunPlotsRunUpAndRunDown) {
  WorkCurve = SampleCurve();
  WorkCurve.Speed[14] = 3000;
  StartRun();
  const auto log = Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "01 B8 0B");
  EXPECT_EQ(log[1], "24");
  const std::vector<std::string> pass{"0C B6 0B", "0C 90 08", "0C 60 08", "0C 5C 08"};
  // Passes of four reads, one stop, passes again.
  std::size_t i = 2;
  int upPasses = 0, downPasses = 0;
  while (i + 4 <= log.size() && std::equal(pass.begin(), pass.end(), log.begin() + static_cast<long>(i))) {
    i += 4;
    ++upPasses;
  }
  ASSERT_LT(i, log.size());
  EXPECT_EQ(log[i], "25");
  ++i;
  while (i + 4 <= log.size() && std::equal(pass.begin(), pass.end(), log.begin() + static_cast<long>(i))) {
    i += 4;
    ++downPasses;
  }
  EXPECT_EQ(i, log.size());
  EXPECT_GE(upPasses, 1);
  EXPECT_GE(downPasses, 1);
  EXPECT_TRUE(messages.empty());

  const auto& up = Testrun->Plot().Points(TestRunPlot::RunUp);
  const auto& down = Testrun->Plot().Points(TestRunPlot::RunDown);
  ASSERT_EQ(up.size(), upPasses);
  ASSERT_EQ(down.size(), downPasses);
  // Up to the set speed (the last sample comes just before the status
  // query that finds it reached; how many samples the ramp leaves time for
  // depends on the machine).
  EXPECT_LE(up.back().x(), 30000.0);
  EXPECT_GT(up.back().x(), 0.0);
  if (up.size() > 1) {
    EXPECT_LT(up.front().x(), up.back().x());
  }
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end(), [](auto& a, auto& b) { return a.x() < b.x(); }));
  EXPECT_TRUE(std::is_sorted(down.begin(), down.end(), [](auto& a, auto& b) { return a.x() < b.x(); }));
  // The run ended with the spindle (nearly) at standstill.
  EXPECT_LE(down.front().x(), 5000.0);
  // Reference lines: 15 points each, voltage in whole volts.
  EXPECT_EQ(Testrun->Plot().Points(TestRunPlot::FullLoadVoltage).size(), 15);
  const auto& full = Testrun->Plot().Points(TestRunPlot::FullLoadVoltage);
  const auto at30000 = std::find_if(full.begin(), full.end(), [](const QPointF& p) { return p.x() == 30000.0; });
  ASSERT_NE(at30000, full.end());
  EXPECT_DOUBLE_EQ(at30000->y(), WorkCurve.VoltageFullLoad[14] / 10);
}

// The chart before a run and with the curve's lines: every legend title
// whole, axes with round, distinct tick labels.
TEST_F(SpindleSimTest, ChartShowsWholeLegendAndRoundTicks) {
  Testrun->Show();
  QApplication::processEvents();
  QChart* chart = Testrun->Chart1->chart();
  QStringList names;
  for (QAbstractSeries* s : chart->series()) names << s->name();
  EXPECT_EQ(curvetest::LegendTexts(chart), names);
  for (QValueAxis* axis : {Testrun->Plot().AxisX(), Testrun->Plot().AxisCurrent(), Testrun->Plot().AxisVoltage()}) {
    const QStringList labels = curvetest::AxisLabels(axis);
    EXPECT_EQ(labels, QStringList({"0", "1", "2", "3", "4", "5"})) << axis->titleText().toStdString();
  }
  WorkCurve = SampleCurve();
  kavex::curves::PlotReference(Testrun->Plot(), WorkCurve);
  QApplication::processEvents();
  EXPECT_EQ(curvetest::LegendTexts(chart), names);
  for (QValueAxis* axis : {Testrun->Plot().AxisX(), Testrun->Plot().AxisCurrent(), Testrun->Plot().AxisVoltage()}) {
    QStringList labels = curvetest::AxisLabels(axis);
    const QString shown = labels.join(' ');
    EXPECT_EQ(labels.removeDuplicates(), 0) << shown.toStdString();
    EXPECT_GE(axis->max(), 0.0);
  }
  EXPECT_EQ(curvetest::AxisLabels(Testrun->Plot().AxisX()).first(), QStringLiteral("0"));
  EXPECT_GE(Testrun->Plot().AxisX()->max(), 56000.0);
}

TEST_F(SpindleSimTest, AStuckSpindleEndsAtTheDeadlineWithOneRunDownSample) {
  WorkCurve = SampleCurve();
  WorkCurve.Speed[14] = 3000;
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().stuckAt = 1000; });
  const std::int64_t t0 = kavex::curves::TickCount();
  StartRun();
  EXPECT_GE(kavex::curves::TickCount() - t0, kavex::curves::TestRunDeadline);
  const auto log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "25"), 1);
  EXPECT_EQ(Testrun->Plot().Points(TestRunPlot::RunDown).size(), 1);
  EXPECT_GT(Testrun->Plot().Points(TestRunPlot::RunUp).size(), 1);
  EXPECT_LE(Testrun->Plot().Points(TestRunPlot::RunUp).back().x(), 10000.0);
}

TEST_F(SpindleSimTest, StopInTheRunUpSendsFourStopsAndEndsTheRun) {
  WorkCurve = SampleCurve();
  WorkCurve.Speed[14] = 3000;
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().stuckAt = 1000; });
  // Small steps: the run-up lasts thousands of requests, well beyond the press.
  kavex::curves::SetSteppedClock(10);
  // Pressed while the run-up goes on: the click arrives as the user's would,
  // also while a request waits for its answer.
  StartRun([&] { QTimer::singleShot(60, Testrun, [] { user::ClickQueued(Testrun->LMDSpeedButton3); }); });
  const auto log = LogAfterStops();
  const auto first = std::find(log.begin(), log.end(), "25");
  ASSERT_NE(first, log.end()) << "the click never reached the stop button";
  ASSERT_GE(log.end() - first, 4) << "fewer than four stops reached the converter";
  EXPECT_TRUE(std::all_of(first, first + 4, [](const std::string& s) { return s == "25"; }));
  // After the stops at most the reads of that pass, then nothing: no
  // run-down, no start, no set speed.
  EXPECT_LE(log.end() - (first + 4), 4);
  for (auto it = first + 4; it != log.end(); ++it) EXPECT_EQ(it->rfind("0C", 0), 0u) << *it;
  EXPECT_TRUE(Testrun->Plot().Points(TestRunPlot::RunDown).isEmpty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(SpindleSimTest, StopWhileTheSetSpeedAnswerIsPendingStartsNothing) {
  WorkCurve = SampleCurve();
  WorkCurve.Speed[14] = 3000;
  // A slow converter: the set speed is answered after 800 ms, inside a wait
  // of at least a second. The stop is pressed while that answer is awaited
  // (on a busy machine the click can take a while to arrive).
  const LeastWait leastWait{1000};
  sim.addFault({.when = Fault::When::Command, .match = 0x01, .what = Fault::What::Delay, .value = 800, .times = 1});
  const kavex::StopDeliveries before = kavex::StopsDelivered();
  QElapsedTimer clock;
  qint64 clickedAt = -1;
  StartRun([&] {
    clock.start();
    auto* poll = new QTimer(Testrun);
    QObject::connect(poll, &QTimer::timeout, Testrun, [&, poll] {
      if (sim.requestLog().empty()) return;
      poll->deleteLater();
      clickedAt = clock.elapsed();
      user::ClickQueued(Testrun->LMDSpeedButton3);
    });
    poll->start(1);
  });
  ASSERT_GE(clickedAt, 0);
  const auto log = LogAfterStops();
  ASSERT_GE(log.size(), 5u) << "the click never reached the stop button";
  EXPECT_EQ(log[0], "01 B8 0B");
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 5),
            (std::vector<std::string>{"25", "25", "25", "25"}));
  // The spindle is never started after the stop, and nothing else is sent.
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(std::find(log.begin(), log.end(), "24"), log.end());
  // The stop did not wait for the set speed's answer: it cut that wait.
  const auto times = sim.requestTimes();
  EXPECT_LT(times[1] - times[0], 800.0);
  EXPECT_GT(kavex::StopsDelivered().cutWaits, before.cutWaits) << "the stop waited for the set speed's answer";
  EXPECT_FALSE(sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().running; }));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(kavex::Link().StopLatched());
}

TEST_F(SpindleSimTest, ClosingTheWindowDuringARunStopsTheSpindleFirst) {
  WorkCurve = SampleCurve();
  WorkCurve.Speed[14] = 3000;
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().stuckAt = 1000; });
  kavex::curves::SetSteppedClock(10);
  StartRun([&] { QTimer::singleShot(60, Testrun, [] { user::CloseQueued(Testrun); }); });
  const auto log = LogAfterStops();
  const auto first = std::find(log.begin(), log.end(), "25");
  ASSERT_NE(first, log.end()) << "the close box did not stop the spindle";
  ASSERT_GE(log.end() - first, 4) << "fewer than four stops reached the converter";
  EXPECT_TRUE(std::all_of(first, first + 4, [](const std::string& s) { return s == "25"; }));
  EXPECT_LE(log.end() - (first + 4), 4);
  for (auto it = first + 4; it != log.end(); ++it) EXPECT_EQ(it->rfind("0C", 0), 0u) << *it;
  EXPECT_FALSE(Testrun->Running());
  EXPECT_FALSE(Testrun->isVisible());
}

// After a stop the status display follows the converter: the bits of the
// running spindle ("Start/Stop") go, in the test run's window and in the
// automatic window.
TEST_F(SpindleSimTest, StatusDisplayFollowsTheStoppedSpindle) {
  WorkCurve = SampleCurve();
  WorkCurve.Speed[14] = 3000;
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().stuckAt = 1000; });
  kavex::curves::SetSteppedClock(10);
  // Stop is pressed once the display shows the spindle running.
  bool runningShown = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (!Testrun->Status.Status[1]->isChecked()) return;
    runningShown = true;
    press.stop();
    user::ClickQueued(Testrun->LMDSpeedButton3);
  });
  StartRun([&] { press.start(5); });
  ASSERT_TRUE(runningShown);
  EXPECT_TRUE(QTest::qWaitFor([] { return !Testrun->Status.Status[1]->isChecked(); }, 5000));
  EXPECT_FALSE(Testrun->Status.Status[5]->isChecked());
  Testrun->Hide();

  // The automatic window's "Stop spindle" on a spindle that runs.
  sim.withModel([](kavex::sim::ConverterModel& m) {
    m.spindle().running = true;
    m.spindle().setSpeed = 1000;
  });
  FormSpindleAutomatic->Show();
  ASSERT_TRUE(QTest::qWaitFor([] { return FormSpindleAutomatic->Status.Status[1]->isChecked(); }, 5000));
  QTest::mouseClick(FormSpindleAutomatic->LMDSpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([] { return !FormSpindleAutomatic->Status.Status[1]->isChecked(); }, 5000));
  FormSpindleAutomatic->Hide();
}

// A converter that carries out the stop but never answers it: the four
// stops of one press go out back to back, and then one box says that the
// converter did not answer. A press while that box is open (as it asks the
// user to) sends four stops more and opens no second box.
TEST_F(SpindleSimTest, UnansweredStopsGoOutTogetherAndSayItOnce) {
  sim.addFault({.when = Fault::When::Command, .match = 0x25, .what = Fault::What::NoReply});
  Testrun->Show();
  ASSERT_TRUE(Testrun->isVisible()) << "the test run's window never opened";
  sim.clearRequestLog();
  messages.clear();
  const auto stops = [this] {
    const auto log = Log();
    return std::count(log.begin(), log.end(), "25");
  };
  std::vector<long> stopsAtBox;
  onMessage = [&] {
    sim.waitForRequests(4, 2000);
    stopsAtBox.push_back(long(stops()));
    if (stopsAtBox.size() == 1) QTest::mouseClick(Testrun->LMDSpeedButton3, Qt::LeftButton);
  };
  QTest::mouseClick(Testrun->LMDSpeedButton3, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stopsAtBox.empty(); }, 5000)) << "no box said the stop was not answered";
  EXPECT_EQ(stopsAtBox.front(), 4) << "the box came before all four stops had gone out";
  EXPECT_TRUE(QTest::qWaitFor([&] { return stops() >= 8; }, 5000)) << "the press beside the box sent no stops";
  Pump(300);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.front().text, Formstart->MsgNoResponse);
  onMessage = nullptr;
}

TEST_F(SpindleSimTest, StopBeforeTheFirstRequestSendsOnlyTheFourStops) {
  WorkCurve = SampleCurve();
  WorkCurve.Speed[14] = 3000;
  // Pressed as soon as the run lets the user act: nothing of the run goes out.
  StartRun(
      [&] { QTimer::singleShot(0, Testrun, [] { QTest::mouseClick(Testrun->LMDSpeedButton3, Qt::LeftButton); }); });
  EXPECT_EQ(Log(), (std::vector<std::string>{"25", "25", "25", "25"}));
  EXPECT_EQ(sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().running; }), false);
  EXPECT_TRUE(messages.empty());
}

// This converter ends the answers to a block's header and data with a CR.
void EndBlockAnswersWithACr(kavex::sim::SimulatedConverter& sim) {
  for (bool onData : {false, true})
    sim.addFault({.when = Fault::When::Command,
                  .match = 0x22,
                  .onData = onData,
                  .what = Fault::What::Append,
                  .bytes = Bytes{0x0D}});
}

TEST_F(SpindleSimTest, AutomaticWritesLandInTheConvertersTable) {
  WorkCurve = SampleCurve();
  WorkCurve.NoLoadCurrent[13] = 500;
  auto* f = FormSpindleAutomatic;
  EndBlockAnswersWithACr(sim);
  bool automatic = false;
  kavex::Link().StartCommand([&] {
    automatic = f->CmdAutomaticMode();
    f->writeOptions();
    EXPECT_EQ(f->Spindle.ReplyOk, 1);
    f->writeDrehzahlpunkt();
    EXPECT_EQ(f->Spindle.ReplyOk, 1);
    f->writeVektorleer();
    EXPECT_EQ(f->Spindle.ReplyOk, 1);
    f->write_V_L_Zero_spannung(15);
    EXPECT_EQ(f->Spindle.ReplyOk, 1);
  });
  EXPECT_TRUE(automatic);
  EXPECT_TRUE(messages.empty());
  std::uint8_t b[32];
  kavex::curves::BuildOptionsBlock(WorkCurve, b);
  EXPECT_EQ(sim.withModel([](auto& m) { return m.automaticOptions(); }), Bytes(b, b + 32));
  kavex::curves::BuildRowBlock(WorkCurve, 0, b);
  EXPECT_EQ(sim.withModel([](auto& m) { return m.automaticRow(0); }), Bytes(b, b + 32));
  kavex::curves::BuildRowBlock(WorkCurve, 12, b);
  EXPECT_EQ(sim.withModel([](auto& m) { return m.automaticRow(12); }), Bytes(b, b + 32));
  kavex::curves::BuildPointBlock(WorkCurve, 15, b);
  EXPECT_EQ(sim.withModel([](auto& m) { return m.automaticPoint(15); }), Bytes(b, b + 6));
  const auto log = Log();
  EXPECT_EQ(log.front(), KeyHex(0x12));
  EXPECT_EQ(std::count(log.begin(), log.end(), KeyHex(0x19)), 4);
}

// The same converter on a line that hands its answers over in pieces: the
// CR behind a "J" comes after the next request went out, or a piece later.
// Each write still lands, judged by where its answers stand.
TEST_F(SpindleSimTest, AutomaticWritesWithACrBehindEachJOnALineThatCutsAnswers) {
  WorkCurve = SampleCurve();
  auto* f = FormSpindleAutomatic;
  EndBlockAnswersWithACr(sim);
  kavex::Link().StartCommand([&] { ASSERT_TRUE(f->CmdAutomaticMode()); });
  using P = kavex::sim::LineDelivery::Pieces;
  for (const P pieces : {P::ByteByByte, P::Split}) {
    SCOPED_TRACE(pieces == P::Split ? "cut" : "byte by byte");
    sim.withModel([pieces](kavex::sim::ConverterModel& m) { m.setDelivery({.pieces = pieces}); });
    messages.clear();
    std::vector<int> ok;
    kavex::Link().StartCommand([&] {
      for (int row = 0; row < 3; ++row) {
        WorkCurve.Speed[0] = std::uint16_t(1000 + 10 * row + int(pieces));
        f->writeDrehzahlpunkt();
        ok.push_back(f->Spindle.ReplyOk);
      }
    });
    EXPECT_EQ(ok, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(messages.empty());
    std::uint8_t b[32];
    kavex::curves::BuildRowBlock(WorkCurve, 0, b);
    EXPECT_EQ(sim.withModel([](auto& m) { return m.automaticRow(0); }), Bytes(b, b + 32));
  }
}

TEST_F(SpindleSimTest, AutomaticWriteFailures) {
  WorkCurve = SampleCurve();
  auto* f = FormSpindleAutomatic;
  kavex::Link().StartCommand([&] { ASSERT_TRUE(f->CmdAutomaticMode()); });
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    bool closeSent;
  } cases[] = {
      {"open refused", {{.when = Fault::When::Command, .match = 0x15, .what = Fault::What::Refuse}}, true},
      {"open not answered", {{.when = Fault::When::Command, .match = 0x15, .what = Fault::What::NoReply}}, true},
      {"header refused", {{.when = Fault::When::Block, .match = 2336, .what = Fault::What::Refuse}}, false},
      {"header J, data N",
       {{.when = Fault::When::Block, .match = 2336, .onData = true, .what = Fault::What::Refuse}},
       false},
      {"data not acknowledged",
       {{.when = Fault::When::Block, .match = 2336, .onData = true, .what = Fault::What::NoReply}},
       false},
      {"close echo with one wrong byte",
       {{.when = Fault::When::Command, .match = 0x19, .what = Fault::What::WrongByteAt, .value = 2}},
       true},
      // Each answer is judged by what it is and where it stands: "J" to the
      // header, then "J" behind it and the one byte that may trail it.
      {"noise before the header's J",
       {{.when = Fault::When::Block, .match = 2336, .what = Fault::What::Prepend, .bytes = Bytes{0x13}}},
       false},
      // The converter took the header and waits for its data from the end
      // of its answer: the next write's opening must not reach it as data.
      {"noise before the header's J, the J late",
       {{.when = Fault::When::Block, .match = 2336, .what = Fault::What::Prepend, .bytes = Bytes{0x13}},
        {.when = Fault::When::Block, .match = 2336, .what = Fault::What::Split, .value = 1, .pauseMs = 80}},
       false},
      {"noise before the data's J",
       {{.when = Fault::When::Block,
         .match = 2336,
         .onData = true,
         .what = Fault::What::Prepend,
         .bytes = Bytes{0x13, 0x13}}},
       false},
      {"a block reply of noise before the data's J",
       {{.when = Fault::When::Block,
         .match = 2336,
         .onData = true,
         .what = Fault::What::Prepend,
         .bytes = Bytes(32, 0x13)}},
       false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Fault& fault : c.faults) {
      fault.times = 1;
      sim.addFault(fault);
    }
    sim.clearRequestLog();
    messages.clear();
    kavex::Link().StartCommand([&] { f->writeDrehzahlpunkt(); });
    EXPECT_EQ(f->Spindle.ReplyOk, 0);
    ASSERT_FALSE(messages.empty());
    // A refused open shows the message once; its close is echoed.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text, Formstart->MsgWriteBlockError);
    EXPECT_EQ(messages.front().caption, Formstart->MsgCaptionError);
    EXPECT_EQ(messages.front().flags, 0x30);
    Pump(60);  // the converter forgets a half-taken write
    const auto log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), KeyHex(0x19)), c.closeSent ? 1 : 0);
    sim.clearFaults();
  }
  // A write to an address the converter does not hold is refused at its header.
  messages.clear();
  const auto writes = sim.withModel([](auto& m) { return m.automaticWrites().size(); });
  kavex::Link().StartCommand([&] { f->writebuffer(2337, kavex::curves::AutomaticBlock{}); });
  EXPECT_EQ(f->Spindle.ReplyOk, 0);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(sim.withModel([](auto& m) { return m.automaticWrites().size(); }), writes);
}

}  // namespace

}  // namespace spindle_test
}  // namespace
