// START, then the user's stop 0 to 40 ms later, in every window that starts
// the spindle or a run, over the simulated converter on a pseudo-terminal:
// the start/stop panel, the power-stage test's start/stop panel, both
// service consoles, the test run, the automatic measurement and the
// automatic window's test run; the stop by the window's stop button, Esc or
// the close box.
//
// The clicks come as the X11 platform hands them over: they wait in the
// platform's queue until the program next runs its dispatcher
// (support/platform_input.h). After the START the program's thread is busy
// for a while (a repaint on a loaded machine: right before the window's next
// tick, or as the run takes up the work that waits), and the stop comes
// meanwhile: the tick or the run's next request then finds a start pending
// while the stop still waits there. In every cell no start leaves
// the program after the stop's release, and the stop goes out (bounded in
// seconds here; how soon is the benchmark's stop_after_start line).
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/paramimage.h"
#include "curves/editor_support.h"
#include "curves/spindle_support.h"
#include "curves/spindleautomatic.h"
#include "curves/testrun1.h"
#include "link/converterlink.h"
#include "mainwindow/main.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/serviceconsole.h"
#include "monitor/start_stop.h"
#include "monitor/startform74.h"
#include "services/pollers.h"
#include "services/services.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/platform_input.h"
#include "support/stop_moments.h"
#include "support/user_input.h"

namespace {
namespace start_stop_race_test {

namespace {

using Clock = std::chrono::steady_clock;
using stopmoment::Means;
using Delivery = stopmoment::Gesture::Delivery;

enum class Window { StartStopPanel, PowerStagePanel, NewerConsole, OlderConsole, TestRun, Automatic, AutomaticTestRun };

const char* NameOf(Window w) {
  switch (w) {
    case Window::StartStopPanel: return "StartStopPanel";
    case Window::PowerStagePanel: return "PowerStagePanel";
    case Window::NewerConsole: return "NewerConsole";
    case Window::OlderConsole: return "OlderConsole";
    case Window::TestRun: return "TestRun";
    case Window::Automatic: return "Automatic";
    case Window::AutomaticTestRun: return "AutomaticTestRun";
  }
  return "?";
}

struct RaceCell {
  Window window;
  int gapMs;  // from START's release to the stop's
  Means means;
};

void PrintTo(const RaceCell& c, std::ostream* os) {
  *os << NameOf(c.window) << "/" << c.gapMs << "ms/" << stopmoment::NameOf(c.means);
}

std::vector<RaceCell> Cells() {
  std::vector<RaceCell> cells;
  for (Window w : {Window::StartStopPanel, Window::PowerStagePanel, Window::NewerConsole, Window::OlderConsole,
                   Window::TestRun, Window::Automatic, Window::AutomaticTestRun})
    for (int gap : {0, 10, 20, 30, 40})
      for (Means m : {Means::StopButton, Means::Esc, Means::CloseBox}) cells.push_back({w, gap, m});
  return cells;
}

// The program's thread is this long busy after START: the stop comes
// meanwhile, whatever the gap.
constexpr int kBusyAfterStartMs = 60;
// The pollers' ticks: one is due as the thread is free again.
constexpr int kTickMs = 10;
// Beyond any wait of these windows, on a loaded machine: a stop that did not
// come within this waited for the rest of what the START began.
constexpr int kStopBoundMs = 3000;
// How long the test looks for anything that still goes out.
constexpr int kQuietMs = 400;

struct Write {
  Clock::time_point at;
  std::vector<std::uint8_t> bytes;
};

// The program's thread is busy for `ms` with work of its own (a repaint on a
// loaded machine) once a click on `control` has been delivered: right before
// the window's next tick when `ticks` are given (its poll timer's event, or
// the call that runs a tick put off for the user's input), else as soon as
// the thread takes up the work that waits. The platform's queue is not
// looked at meanwhile.
class BusyAfterClick : public QObject {
 public:
  BusyAfterClick(QWidget* control, std::vector<QObject*> ticks, int ms)
      : control_(control), ticks_(std::move(ticks)), ms_(ms) {
    control->installEventFilter(this);
    for (QObject* t : ticks_) t->installEventFilter(this);
  }
  ~BusyAfterClick() override {
    if (control_) control_->removeEventFilter(this);
    for (QObject* t : ticks_) t->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == control_ && e->type() == QEvent::MouseButtonRelease) {
      if (!ticks_.empty()) {
        armed_ = true;
      } else {
        const int ms = ms_;
        QMetaObject::invokeMethod(
            qApp, [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, Qt::QueuedConnection);
      }
    } else if (armed_ && (e->type() == QEvent::Timer || e->type() == QEvent::MetaCall) &&
               std::find(ticks_.begin(), ticks_.end(), o) != ticks_.end()) {
      armed_ = false;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms_));
    }
    return false;
  }

 private:
  QPointer<QWidget> control_;
  std::vector<QObject*> ticks_;
  int ms_;
  bool armed_ = false;
};

// What runs a polling window's ticks: its poll timer, and its PollTick.
std::vector<QObject*> TicksOf(QWidget* window, const char* timerName) {
  std::vector<QObject*> ticks;
  if (auto* timer = window->findChild<QTimer*>(QLatin1String(timerName))) ticks.push_back(timer);
  for (QObject* o : window->findChildren<QObject*>())
    if (dynamic_cast<kavex::services::PollTick*>(o)) ticks.push_back(o);
  return ticks;
}

class StartStopRace : public SimulatedConverterTest<curvetest::EditorTest>,
                      public testing::WithParamInterface<RaceCell> {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    kavex::StartStopPanel::TickIntervalMs = kTickMs;
    kavex::ServiceConsole::TickIntervalMs = kTickMs;
    Formstart->ActivatedOnce = 1;  // showing the main window again searches no port
    Formstart->Show();
    PutSlot(1, curvetest::SampleCurve());
    CurrentCurveNo = 1;
    // Slot 1 is active: the panels' set value lies in its range.
    ParamImage.Curve(1).MinSpeed = 300;
    ParamImage.Curve(1).MaxSpeed = 6000;
  }
  void TearDown() override {
    if (kavex::HasLink() && kavex::TestSeam(kavex::Link()).ComPort)
      kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite = linkWrite_;
    for (kavex::KavexForm* w :
         {static_cast<kavex::KavexForm*>(Testrun), static_cast<kavex::KavexForm*>(FormSpindleAutomatic)})
      if (w->isVisible()) w->Hide();
    kavex::services::AutomaticActive() = 0;
    CloseAndStop();
    kavex::StartStopPanel::TickIntervalMs = 100;
    kavex::ServiceConsole::TickIntervalMs = 100;
    kavex::curves::SetTimeScale(1);
    SimulatedConverterTest::TearDown();
  }
  void StartConverter(const char* type, bool older, int baud) {
    kavex::sim::SimOptions o;
    o.typeCode = type;
    o.generation = older ? kavex::sim::Generation::Older : kavex::sim::Generation::Newer;
    o.baud = baud;
    ASSERT_FALSE(StartAndOpenLink(sim, o).isEmpty());
    kavex::Link().SetConverterType(QString::fromLatin1(type));
    kavex::TestSeam(kavex::Link()).Connected = 1;
    const auto key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
    kavex::SetActiveConfigKey({key[0], key[1]});
    RecordWrites();
  }

  // Every write to the line, with its time on the clock of the user's
  // gestures.
  void RecordWrites() {
    linkWrite_ = kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite;
    kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite = [this](const std::uint8_t* data, int count) {
      if (linkWrite_) linkWrite_(data, count);
      const std::lock_guard<std::mutex> lock(writesLock_);
      writes_.push_back({Clock::now(), std::vector<std::uint8_t>(data, data + count)});
    };
  }
  std::vector<Write> Writes() {
    const std::lock_guard<std::mutex> lock(writesLock_);
    return writes_;
  }
  bool StopWrittenSince(Clock::time_point t) {
    for (const Write& w : Writes())
      if (w.at >= t && !w.bytes.empty() && w.bytes[0] == kavex::kCmdStopSpindle) return true;
    return false;
  }
  std::string WireSince(Clock::time_point t) {
    std::string out;
    for (const Write& w : Writes()) {
      const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(w.at - t).count() / 1000.0;
      if (ms < -200) continue;
      out += "\n  " + std::to_string(ms) + " ms:";
      for (const std::uint8_t b : w.bytes)
        out += " " + QString::number(b, 16).toUpper().rightJustified(2, u'0').toStdString();
    }
    return out;
  }

  // START, then after the cell's gap the stop; both through the platform's
  // queue, from a thread of the user's own. Returns when the stop is on the
  // wire (or, bounded, when it never came) and the window has settled.
  // `starts`: what the START begins and must not leave after the stop's
  // release.
  void Race(kavex::KavexForm* window, QWidget* start, QWidget* stopButton, const std::vector<std::uint8_t>& starts,
            std::vector<QObject*> ticks = {}) {
    const RaceCell c = GetParam();
    const stopmoment::Gesture startClick = stopmoment::ClickOn(start);
    const stopmoment::Gesture stop(c.means, window, stopButton);
    ASSERT_TRUE(startClick.Valid() && stop.Valid());
    QSignalSpy stopClicked(static_cast<QAbstractButton*>(stopButton), &QAbstractButton::clicked);
    const BusyAfterClick busy(start, std::move(ticks), kBusyAfterStartMs);
    std::atomic<bool> released{false};
    Clock::time_point releasedAt;
    std::thread user([&] {
      startClick.Queue(Delivery::Platform);
      std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
      releasedAt = Clock::now();
      released = true;
      stop.Queue(Delivery::Platform);
    });
    const bool stopped = QTest::qWaitFor([&] { return released && StopWrittenSince(releasedAt); }, kStopBoundMs);
    user.join();
    QTest::qWait(kQuietMs);
    const std::string wire = WireSince(releasedAt);
    EXPECT_TRUE(stopped) << "no stop went out within " << kStopBoundMs << " ms of its release; the wire:" << wire;
    for (const Write& w : Writes()) {
      // Requests, not a block's data.
      if (w.at < releasedAt || w.bytes.empty() || w.bytes.size() > 3) continue;
      EXPECT_EQ(std::count(starts.begin(), starts.end(), w.bytes[0]), 0)
          << "a start left the program after the stop's release; the wire:" << wire;
    }
    // The converter, too, got no start after the stop.
    const auto log = sim.requestLog();
    const auto firstStop = std::find_if(log.begin(), log.end(), [](const kavex::sim::Bytes& r) {
      return !r.empty() && r[0] == kavex::kCmdStopSpindle;
    });
    for (auto r = firstStop; r != log.end(); ++r)
      EXPECT_FALSE(r->size() <= 3 && (*r)[0] == kavex::kCmdStartSpindle) << "the converter started after the stop";
    EXPECT_TRUE(kavex::Link().StopLatched());
    if (c.means == Means::StopButton) {
      EXPECT_GE(stopClicked.count(), 1) << "the click never reached the stop button";
    } else {
      EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 10000))
          << "Esc or the close box did not close the window";
    }
  }

  // A polling window of `type`, shown modally by `show`, with its START
  // (Panel5) and STOP (Panel4), and its poll timer: the cell runs once it
  // has polled.
  template <class Form>
  void Polling(const char* type, bool older, int baud, Form* window, const std::function<void()>& show,
               const char* tickTimer) {
    StartConverter(type, older, baud);
    if (HasFatalFailure()) return;
    bool ran = false;
    onModal = [&](kavex::KavexForm* w) {
      ASSERT_EQ(w, window);
      ran = true;
      ASSERT_TRUE(QTest::qWaitFor([this] { return sim.requestCount() > 2 && !kavex::Link().TurnHeld(); }, 5000));
      std::vector<QObject*> ticks = TicksOf(window, tickTimer);
      ASSERT_EQ(ticks.size(), 2u) << "the poll timer " << tickTimer << " or the window's tick is missing";
      Race(window, window->Panel5, window->Panel4, {kavex::kCmdStartSpindle}, std::move(ticks));
      if (window->isVisible()) window->Close();
    };
    show();
    EXPECT_TRUE(ran) << "the window never opened";
  }

  std::function<void(const std::uint8_t*, int)> linkWrite_;
  std::mutex writesLock_;
  std::vector<Write> writes_;
};

TEST_P(StartStopRace, NoStartLeavesAfterTheStopsRelease) {
  const RaceCell c = GetParam();
  // What a run's START begins: the spindle's start, its set speed, automatic mode.
  const std::vector<std::uint8_t> runStarts = {kavex::kCmdStartSpindle, kavex::kCmdSetSpeed, kavex::kCmdAutomaticMode};
  switch (c.window) {
    case Window::StartStopPanel:
      Polling(
          "0875", false, 115200, StartStop, [] { StartStop->ShowModal(); }, "Timer11");
      break;
    case Window::PowerStagePanel:
      Polling(
          "0743", false, 115200, startform0743, [] { startform0743->ShowForPowerStageTest(); }, "Timer11");
      break;
    case Window::NewerConsole:
      Polling(
          "0875", false, 115200, Form7, [] { Form7->ShowModal(); }, "Timer1");
      break;
    case Window::OlderConsole:
      Polling(
          "0743", true, 9600, Formdebug, [] { Formdebug->ShowModal(); }, "Timer1");
      break;
    case Window::TestRun: {
      curvetest::StartSpindleConverter(sim, 0.2);
      if (HasFatalFailure()) return;
      RecordWrites();
      WorkCurve = curvetest::SampleCurve();
      WorkCurve.Speed[14] = 3000;
      kavex::services::AutomaticActive() = 1;  // the run keeps WorkCurve as set here
      Testrun->Show();
      Race(Testrun, Testrun->LMDSpeedButton1, Testrun->LMDSpeedButton3, runStarts);
      EXPECT_TRUE(QTest::qWaitFor([] { return !Testrun->Running(); }, 10000)) << "the run goes on";
      break;
    }
    case Window::Automatic:
    case Window::AutomaticTestRun: {
      curvetest::StartSpindleConverter(sim, 1);
      if (HasFatalFailure()) return;
      RecordWrites();
      onModal = curvetest::ConfirmInstructions;
      curvetest::OpenAutomaticWithExampleEntries();
      if (HasFatalFailure()) return;
      auto* w = FormSpindleAutomatic;
      QWidget* start = c.window == Window::Automatic ? static_cast<QWidget*>(w->Panel1) : w->LMDSpeedButton2;
      Race(w, start, w->LMDSpeedButton1, runStarts);
      EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Running(); }, 10000)) << "the run goes on";
      break;
    }
  }
  EXPECT_EQ(kavex::ModalsOpenedWhileHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, StartStopRace, testing::ValuesIn(Cells()),
                         [](const testing::TestParamInfo<RaceCell>& info) {
                           return std::string(NameOf(info.param.window)) + "_" + std::to_string(info.param.gapMs) +
                                  "ms_" + stopmoment::NameOf(info.param.means);
                         });

}  // namespace

}  // namespace start_stop_race_test
}  // namespace
