// A user's stop in every sequence that turns the spindle, at every kind of
// moment, by every means the user has, over the simulated converter on a
// pseudo-terminal. The stop comes as the user's does, through the window
// system's queue, from a thread of its own that watches the wire:
//   sequences: the test run, the automatic measurement at the start of its
//     no-load walk and in its full-load walk, one of its automatic-mode row
//     writes, the automatic window's own test run;
//   moments: a set speed whose answer is late, a read that a converter no
//     longer answering leaves waiting, a pause between requests, a message
//     box of the sequence open (a set speed that went unanswered, or a start
//     the converter carries out but answers only after its wait, so that the
//     spindle runs up behind the box);
//   means: the window's stop button, Esc, the close box.
// In every cell the stop cuts the wait it came in (or, in a box, acts at the
// click while the box stays open), four stops, no start
// and no set speed after them, the sequence ends, and the window is either
// closed and idle or open: never hidden with its sequence running. The click
// must reach the button (its handler runs), Esc and the close box close the
// window.
//
// Cells left out, because they cannot happen:
//   - a row write and a set speed or a start: an automatic-mode row write
//     sends neither;
//   - a row write and a pause: its requests follow each other without one;
//   - Esc while a message box is open: the key goes to the box (it answers
//     it), not to the window behind it.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/paramimage.h"
#include "common/projectfile.h"
#include "curves/editor_support.h"
#include "curves/instructionwindow.h"
#include "curves/spindle_support.h"
#include "curves/spindleautomatic.h"
#include "curves/testrun1.h"
#include "link/converterlink.h"
#include "link/stoprequests.h"
#include "platform/inputgate.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "production/testboard.h"
#include "production/testmode.h"
#include "production/umformertest0743.h"
#include "services/services.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"
#include "support/stop_moments.h"
#include "support/user_input.h"

namespace {
namespace stop_table_test {

namespace {

using kavex::sim::Fault;
using stopmoment::Count;
using stopmoment::Log;
using stopmoment::Means;

enum class Sequence { TestRun, WalkStart, LoadPhase, RowWrite, AutomaticTestRun };
// StartThenStop: a read of the run goes unanswered, and while the run waits
// the user clicks START again, then the stop. LateRead: a read answered
// late, within its wait, as every request from then on. AutomaticEntry: right as the measurement has put
// the converter into automatic mode.
enum class Moment {
  SetSpeedPending,
  SilentRead,
  LateRead,
  Pause,
  BoxOpen,
  LateStartBox,
  StartThenStop,
  AutomaticEntry
};

const char* NameOf(Sequence s) {
  switch (s) {
    case Sequence::TestRun: return "TestRun";
    case Sequence::WalkStart: return "WalkStart";
    case Sequence::LoadPhase: return "LoadPhase";
    case Sequence::RowWrite: return "RowWrite";
    case Sequence::AutomaticTestRun: return "AutomaticTestRun";
  }
  return "?";
}

const char* NameOf(Moment m) {
  switch (m) {
    case Moment::SetSpeedPending: return "SetSpeedPending";
    case Moment::SilentRead: return "SilentRead";
    case Moment::Pause: return "Pause";
    case Moment::BoxOpen: return "BoxOpen";
    case Moment::LateStartBox: return "LateStartBox";
    case Moment::StartThenStop: return "StartThenStop";
    case Moment::LateRead: return "LateRead";
    case Moment::AutomaticEntry: return "AutomaticEntry";
  }
  return "?";
}

bool IsBox(Moment m) { return m == Moment::BoxOpen || m == Moment::LateStartBox; }
// The stop comes while a request of the sequence waits for its answer, and
// at once as the request goes out.
bool CutsARequest(Moment m) {
  return m == Moment::SetSpeedPending || m == Moment::SilentRead || m == Moment::LateRead ||
         m == Moment::AutomaticEntry;
}

struct StopCell {
  Sequence sequence;
  Moment moment;
  Means means;
};

std::vector<StopCell> Cells() {
  std::vector<StopCell> cells;
  for (Sequence s :
       {Sequence::TestRun, Sequence::WalkStart, Sequence::LoadPhase, Sequence::RowWrite, Sequence::AutomaticTestRun})
    for (Moment m : {Moment::SetSpeedPending, Moment::SilentRead, Moment::LateRead, Moment::Pause, Moment::BoxOpen,
                     Moment::LateStartBox, Moment::StartThenStop, Moment::AutomaticEntry})
      for (Means by : {Means::StopButton, Means::Esc, Means::CloseBox}) {
        if (s == Sequence::RowWrite &&
            (m == Moment::SetSpeedPending || m == Moment::Pause || m == Moment::LateStartBox || m == Moment::LateRead))
          continue;
        // The measurement's entry into automatic mode, before its walks.
        if (m == Moment::AutomaticEntry && s != Sequence::WalkStart) continue;
        if (IsBox(m) && by == Means::Esc) continue;
        // A START clicked again in the test run's window.
        if (m == Moment::StartThenStop && s != Sequence::TestRun) continue;
        cells.push_back({s, m, by});
      }
  return cells;
}

void PrintTo(const StopCell& c, std::ostream* os) {
  *os << NameOf(c.sequence) << "/" << NameOf(c.moment) << "/" << stopmoment::NameOf(c.means);
}

std::string CellName(const testing::TestParamInfo<StopCell>& info) {
  return std::string(NameOf(info.param.sequence)) + "_" + NameOf(info.param.moment) + "_" +
         stopmoment::NameOf(info.param.means);
}

// A set speed answered this late, within its time-out, and a read (and all
// that follows it).
constexpr int kLateAnswerMs = 80;
constexpr int kLateReadMs = 60;
// The stop's request on the wire at the latest this long after the request
// it came behind went out, beyond that request's own time; its repeats,
// 10 ms apart, go out with it.
constexpr double kCutSlackMs = 20;
constexpr double kStopRepeatsMs = 3 * 10;
// A start answered this late, after its wait (at least a second in these
// windows, see SpindleWindows): the converter runs the spindle up while the
// program says it got no answer.
constexpr int kLateStartMs = 1500;
// STOP this long after the START clicked again: both while the run waits.
constexpr int kStartToStopMs = 200;
// A stop that did not come within this waited for more than the request or
// pause it came in: it waited for its sequence. How soon it comes on an idle
// machine is the benchmark's stop_latency lines; what this test judges is
// what the wire and the link show: the wait cut short, the stops first,
// nothing started after them.
constexpr double kStopBoundMs = 3000;

// The clock of each sequence: the test run's 10 ms pause after the start
// lasts 50 ms; the measurement's 100 ms pause at the start of a walk lasts
// 100 ms; the full-load walk is reached in a few seconds and pauses 50 ms
// after each point.
double ScaleOf(Sequence s) {
  switch (s) {
    case Sequence::TestRun:
    case Sequence::AutomaticTestRun: return 0.2;
    case Sequence::LoadPhase: return 20;
    default: return 1;
  }
}

// The moment `when` holds for the requests received after `fault` was
// added, which is added the first time `arm` holds.
std::function<bool(const Log&)> After(kavex::sim::SimulatedConverter& sim, std::function<bool(const Log&)> arm,
                                      std::optional<Fault> fault, std::function<bool(const Log&, std::size_t)> when) {
  auto armedAt = std::make_shared<std::optional<std::size_t>>();
  return [&sim, arm, fault, when, armedAt](const Log& log) {
    if (!*armedAt) {
      if (!arm(log)) return false;
      if (fault) sim.addFault(*fault);
      *armedAt = sim.requestCount();
      return false;
    }
    return when(log, **armedAt);
  };
}

// The first request from `from` on that begins with `hex`.
bool SentFrom(const Log& log, std::size_t from, const std::string& hex) {
  for (std::size_t i = from; i < log.size(); ++i)
    if (kavex::sim::toHex(log[i]).rfind(hex, 0) == 0) return true;
  return false;
}

// The spindle windows over the simulated 0875, opened as the user opens them.
class SpindleWindows : public SimulatedConverterTest<curvetest::EditorTest> {
 protected:
  // A status read taken for unanswered would end a sequence before its
  // moment. A silent converter's wait, a second long, is what a stop cuts.
  LeastWait leastWait_{1000};

  void SetUp() override {
    EditorTest::SetUp();
    Formstart->ActivatedOnce = 1;  // showing the main window again searches no port
    Formstart->Show();             // the spindle windows are opened from the main window
    PutSlot(1, curvetest::SampleCurve());
    CurrentCurveNo = 1;
    // The automatic window's instructions are confirmed as they come.
    onModal = curvetest::ConfirmInstructions;
  }
  void TearDown() override {
    watch.reset();
    onMessage = nullptr;
    for (kavex::KavexForm* w :
         {static_cast<kavex::KavexForm*>(Testrun), static_cast<kavex::KavexForm*>(FormSpindleAutomatic)})
      if (w->isVisible()) w->Hide();
    kavex::services::AutomaticActive() = 0;
    CloseAndStop();
    kavex::curves::SetTimeScale(1);
    kavex::curves::SetSteppedClock(0);
    SimulatedConverterTest::TearDown();
  }

  static void OpenAutomatic() { curvetest::OpenAutomaticWithExampleEntries(); }

  // The time of a request of these windows: a word's exchange 100 ms; an
  // automatic-mode write's opening 200 ms, its header and data (one request
  // of the log) 200 ms and 500 ms.
  static double TimeOf(const kavex::sim::Bytes& request) {
    if (request.empty()) return 0;
    switch (request[0]) {
      case 0x15:
      case 0x16:
      case 0x17: return 200;
      case 0x22: return 200 + 500;
      default: return 100;
    }
  }

  // The four stops on the wire right behind the request the stop came in
  // (from request `from` on): the first within that request's own time, the
  // repeats with it, none waiting for the answer of the one before.
  void ExpectStopsWithinTheCutRequestsTime(std::size_t from) const {
    const std::optional<stopmoment::FirstStop> first = stopmoment::FirstStopFrom(sim, from);
    ASSERT_TRUE(first) << WireTail();
    ASSERT_GT(first->index, 0u);
    const auto log = sim.requestLog();
    const auto times = sim.requestTimes();
    const std::size_t cut = first->index - 1;
    EXPECT_LE(first->atMs - times[cut], TimeOf(log[cut]) + kCutSlackMs)
        << "the stop waited behind " << kavex::sim::toHex(log[cut]) << WireTail();
    int stops = 0;
    std::size_t last = first->index;
    for (std::size_t i = first->index; i < log.size() && stops < 4; ++i) {
      if (log[i].empty() || log[i][0] != 0x25) break;
      stops += int(log[i].size());
      last = i;
    }
    EXPECT_LE(times[last] - times[cut], TimeOf(log[cut]) + kCutSlackMs + kStopRepeatsMs)
        << "the repeats of the stop waited" << WireTail();
  }

  std::string WireTail() const {
    const auto log = sim.requestLogHex();
    const auto times = sim.requestTimes();
    std::string out = "; the wire's end:";
    for (std::size_t i = log.size() > 16 ? log.size() - 16 : 0; i < log.size(); ++i)
      out += "\n  " + std::to_string(times[i]) + " ms: " + log[i];
    return out;
  }

  std::unique_ptr<stopmoment::AtMoment> watch;
};

class StopTable : public SpindleWindows, public testing::WithParamInterface<StopCell> {
 protected:
  void SetUp() override {
    SpindleWindows::SetUp();
    curvetest::StartSpindleConverter(sim, ScaleOf(GetParam().sequence));
    // The measurement finds its start current at once: fewer requests
    // before the moments that come later.
    sim.withModel([](kavex::sim::ConverterModel& m) { m.automaticKnobs().startCurrentGain = 0.1; });
    onMessage = [this] { OnMessage(); };
  }

  // The window of the sequence, opened as the user does; its start and stop buttons.
  void OpenWindow() {
    if (GetParam().sequence == Sequence::TestRun) {
      WorkCurve = curvetest::SampleCurve();
      WorkCurve.Speed[14] = 3000;
      kavex::services::AutomaticActive() = 1;  // the run keeps WorkCurve as set here
      window = Testrun;
      Testrun->Show();
      start = Testrun->LMDSpeedButton1;
      stopButton = Testrun->LMDSpeedButton3;
      return;
    }
    OpenAutomatic();
    window = FormSpindleAutomatic;
    auto* w = FormSpindleAutomatic;
    start = GetParam().sequence == Sequence::AutomaticTestRun ? static_cast<QWidget*>(w->LMDSpeedButton2) : w->Panel1;
    stopButton = w->LMDSpeedButton1;
  }

  // Makes the cell's moment: the converter's faults, and the stop queued
  // when the moment has come (or, for a message box, in it).
  void SetUpMoment() {
    const StopCell c = GetParam();
    const Fault lateSetSpeed{
        .when = Fault::When::Command, .match = 0x01, .what = Fault::What::Delay, .value = kLateAnswerMs, .times = 1};
    const Fault lostSetSpeed{.when = Fault::When::Command, .match = 0x01, .what = Fault::What::NoReply, .times = 1};
    // From then on the converter answers no read.
    const Fault silentReads{.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::NoReply};
    // From then on the converter answers every request late, within its wait.
    const Fault lateAnswers{.when = Fault::When::Always, .what = Fault::What::Delay, .value = kLateReadMs};
    const auto sent = [](std::string hex) {
      return [hex](const Log& log, std::size_t from) { return SentFrom(log, from, hex); };
    };
    const auto starts = [](int n) { return [n](const Log& log) { return Count(log, "24") >= n; }; };
    // Where the sequence's own part begins, and the start of the spindle in
    // it: the test run at once; the no-load walk after the start/stop pulse
    // (its stop), its start the second; the full-load walk with the third.
    std::function<bool(const Log&)> begun = [](const Log&) { return true; };
    int spindleStart = 1;
    if (c.sequence == Sequence::WalkStart) {
      begun = [](const Log& log) { return Count(log, "25") >= 1; };
      spindleStart = 2;
    } else if (c.sequence == Sequence::LoadPhase) {
      begun = starts(3);
      spindleStart = 3;
    }
    std::function<bool(const Log&)> when;
    int delayMs = 0;
    if (c.sequence == Sequence::RowWrite) {
      // The open of the first row write.
      if (c.moment == Moment::SilentRead) {
        sim.addFault({.when = Fault::When::Command, .match = 0x15, .what = Fault::What::NoReply, .times = 1});
        when = [](const Log& log) { return Count(log, "15", true) >= 1; };
      } else {
        sim.addFault({.when = Fault::When::Command, .match = 0x15, .what = Fault::What::Refuse, .times = 1});
        boxText = Formstart->MsgWriteBlockError;
      }
    } else {
      switch (c.moment) {
        case Moment::SetSpeedPending: when = After(sim, begun, lateSetSpeed, sent("01")); break;
        case Moment::SilentRead: when = After(sim, starts(spindleStart), silentReads, sent("0C")); break;
        case Moment::LateRead: when = After(sim, starts(spindleStart), lateAnswers, sent("0C")); break;
        case Moment::AutomaticEntry: when = [](const Log& log) { return Count(log, "12", true) >= 1; }; break;
        case Moment::StartThenStop: {
          when = After(sim, starts(spindleStart), silentReads, sent("0C"));
          const stopmoment::Gesture again(Means::StopButton, window, start);
          watch = std::make_unique<stopmoment::AtMoment>(sim, when, [again, g = *gesture] {
            again.Queue();
            std::this_thread::sleep_for(std::chrono::milliseconds(kStartToStopMs));
            g.Queue();
          });
          when = nullptr;
          break;
        }
        case Moment::Pause:
          if (c.sequence == Sequence::LoadPhase) {
            // After the current read of a point of the full-load walk.
            when = After(sim, begun, std::nullopt, sent("0C B6 0B"));
            delayMs = 15;
          } else {
            // After the start of the spindle.
            when = starts(spindleStart);
            delayMs = c.sequence == Sequence::WalkStart ? 30 : 20;
          }
          break;
        case Moment::BoxOpen:
          // Its set speed goes unanswered: the sequence says so.
          watch =
              std::make_unique<stopmoment::AtMoment>(sim, begun, [this, lostSetSpeed] { sim.addFault(lostSetSpeed); });
          boxText = Formstart->MsgNoResponse;
          break;
        case Moment::LateStartBox: {
          // Its start of the spindle is answered late: the sequence says
          // there was no answer while the spindle runs up.
          const Fault lateStart{.when = Fault::When::Command,
                                .match = 0x24,
                                .what = Fault::What::Delay,
                                .value = kLateStartMs,
                                .times = 1};
          if (spindleStart == 1) sim.addFault(lateStart);
          else
            watch = std::make_unique<stopmoment::AtMoment>(sim, starts(spindleStart - 1),
                                                           [this, lateStart] { sim.addFault(lateStart); });
          boxText = Formstart->MsgNoResponse;
          break;
        }
      }
    }
    if (when)
      watch = std::make_unique<stopmoment::AtMoment>(
          sim, when, [g = *gesture] { g.Queue(); }, delayMs);
  }

  bool Running() const {
    return GetParam().sequence == Sequence::TestRun ? Testrun->Running() : FormSpindleAutomatic->Running();
  }

  void OnMessage() {
    if (!boxText || boxDone || messages.back().text != *boxText) return;
    boxDone = true;
    // The box is on screen, blocking the window; the user stops in the
    // window, and answers the box only once the stop has reached the
    // converter (or after far longer than a request takes).
    QDialog box;
    box.setObjectName(QStringLiteral("OpenBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    boxLogSize = sim.requestCount();
    boxMomentMs = sim.clockMs();
    messagesAtBox = messages.size();
    gesture->Queue();
    stopInBox =
        QTest::qWaitFor([this] { return stopmoment::FirstStopFrom(sim, boxLogSize).has_value(); }, int(kStopBoundMs));
    boxOpenAtStop = box.isVisible();
    messagesInBox = messages.size() - messagesAtBox;
    box.hide();
  }

  kavex::KavexForm* window = nullptr;
  QWidget* start = nullptr;
  QWidget* stopButton = nullptr;
  std::optional<stopmoment::Gesture> gesture;
  // The message box that the stop comes in, and the moment the stop came:
  // the converter's clock and log then, the messages shown before it; then
  // whether the stop reached the converter while the box was open and the
  // box was still open, and the messages shown meanwhile.
  std::optional<QString> boxText;
  bool boxDone = false;
  std::size_t boxLogSize = 0;
  double boxMomentMs = 0;
  std::size_t messagesAtBox = 0;
  bool stopInBox = false;
  bool boxOpenAtStop = false;
  std::size_t messagesInBox = 0;
};

TEST_P(StopTable, TheStopGoesOutAtOnceAndNothingStartsAfterIt) {
  const StopCell c = GetParam();
  OpenWindow();
  if (HasFatalFailure()) return;
  gesture.emplace(c.means, window, stopButton);
  ASSERT_TRUE(gesture->Valid());
  QSignalSpy clicks(static_cast<QAbstractButton*>(stopButton), &QAbstractButton::clicked);
  const kavex::StopDeliveries before = kavex::StopsDelivered();
  sim.clearRequestLog();
  messages.clear();
  SetUpMoment();
  // The sequence runs until it has ended.
  user::Click(start);

  const bool inBox = IsBox(c.moment);
  if (inBox) {
    ASSERT_TRUE(boxDone) << "the sequence showed no box to stop in" << WireTail();
    // The stop acted at the click, beside the box, which stayed open; its
    // handler opened no box over it, and no error box came after it.
    EXPECT_TRUE(stopInBox) << "no stop went out while the box was open" << WireTail();
    EXPECT_TRUE(boxOpenAtStop) << "the stop closed the box";
    EXPECT_EQ(messagesInBox, 0u) << "a box opened over the open box: "
                                 << MessageTexts().join(QStringLiteral(" | ")).toStdString();
    for (std::size_t i = messagesAtBox; i < messages.size(); ++i)
      EXPECT_NE(messages[i].text, Formstart->MsgNoResponse) << "an error box after the stop";
  } else {
    ASSERT_TRUE(watch->Came()) << "the moment never came; the messages: "
                               << MessageTexts().join(QStringLiteral(" | ")).toStdString() << WireTail();
  }
  stopmoment::ExpectStoppedWithin(sim, inBox ? boxLogSize : watch->LogSize(), inBox ? boxMomentMs : watch->MomentMs(),
                                  kStopBoundMs);
  if (CutsARequest(c.moment)) ExpectStopsWithinTheCutRequestsTime(watch->LogSize() - 1);
  // The stop cut the wait short, or came beside the box.
  const kavex::StopDeliveries after = kavex::StopsDelivered();
  if (inBox) {
    EXPECT_GT(after.besideBox, before.besideBox);
  } else if (c.moment != Moment::Pause && c.moment != Moment::AutomaticEntry) {
    EXPECT_GT(after.cutWaits, before.cutWaits) << "the stop waited for the request's answer or time-out";
  }
  EXPECT_TRUE(kavex::Link().StopLatched());
  EXPECT_FALSE(Running());
  if (c.means == Means::StopButton) {
    EXPECT_GE(clicks.count(), 1) << "the click never reached the stop button";
    EXPECT_TRUE(window->isVisible());
  } else {
    // Stopped first, then closed (the automatic window once it has kept or
    // restored its curve).
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000))
        << "Esc or the close box did not close the window";
    EXPECT_FALSE(Running());
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, StopTable, testing::ValuesIn(Cells()), CellName);

// ---- leaving the automatic window after a stop ------------------------------------

const std::string kKeepQuestion =
    "Soll die ermittelte Kennlinie verwendet werden (wenn nicht wird die vorhergehende wiederhergestellt)?";

// A measurement run to its end (the spindle's clock in steps of the
// program's readings), then the window's test run.
class AutomaticAfterMeasuring : public SpindleWindows {
 protected:
  void SetUp() override {
    SpindleWindows::SetUp();
    curvetest::StartSteppedSpindleConverter(sim, 100);
  }

  void Measure() {
    OpenAutomatic();
    if (HasFatalFailure()) return;
    messages.clear();
    user::Click(FormSpindleAutomatic->Panel1);
    ASSERT_EQ(FormSpindleAutomatic->DiagramFinished, 1) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
  }

  // Slot 1 in the converter's memory as the image holds it.
  void ExpectSlotInConverter() {
    const auto mem = sim.memory();
    for (int b = 0; b < 16; ++b) {
      const auto block = kavex::ImageBlock(ParamImage, b);
      EXPECT_TRUE(std::equal(block.begin(), block.end(), mem.begin() + b * 32)) << "block " << b;
    }
  }

  // The window's test run, stopped by `means` as it starts the spindle;
  // returns when the window has closed.
  void TestRunClosedBy(Means means) {
    auto* w = FormSpindleAutomatic;
    const stopmoment::Gesture stop(means, w, nullptr);
    ASSERT_TRUE(stop.Valid());
    sim.clearRequestLog();
    messages.clear();
    watch = std::make_unique<stopmoment::AtMoment>(
        sim, [](const Log& log) { return Count(log, "24") >= 1; }, [stop] { stop.Queue(); });
    user::Click(w->LMDSpeedButton2);
    ASSERT_TRUE(watch->Came()) << "the test run never started the spindle" << WireTail();
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->isVisible(); }, 10000)) << "the window did not close";
    stopAt = stopmoment::ExpectStoppedWithin(sim, watch->LogSize(), watch->MomentMs(), kStopBoundMs);
  }

  // The requests from the stops on.
  std::vector<std::string> AfterTheStops() const {
    const auto log = sim.requestLogHex();
    return stopAt ? std::vector<std::string>(log.begin() + static_cast<long>(*stopAt), log.end())
                  : std::vector<std::string>{};
  }

  std::optional<std::size_t> stopAt;
};

// The curve kept or restored on leaving goes to the converter after the
// spindle has stopped, also when the window is closed while its test run
// runs; a write that fails says so and leaves the main window's notice that
// the converter does not hold the image.
TEST_F(AutomaticAfterMeasuring, LeavingWritesTheCurveAfterTheStopOrSaysWhyNot) {
  Measure();
  if (HasFatalFailure()) return;
  const QString kept = folder.filePath(QStringLiteral("kept.skp"));
  fileAnswers.push_back(kept);
  TestRunClosedBy(Means::CloseBox);
  if (HasFatalFailure()) return;
  // Kept ("use this diagram": yes), saved, and written after the stops.
  EXPECT_EQ(messages.front().text.toStdString(), kKeepQuestion);
  EXPECT_EQ(curvetest::ReadRaw(kept), curvetest::Bytes(ParamImage.Curve(1)));
  std::vector<std::string> headers;
  const auto after = AfterTheStops();
  for (const std::string& r : after)
    if (r.rfind("22 ", 0) == 0) headers.push_back(r.substr(0, 8));
  EXPECT_NE(std::find(after.begin(), after.end(), "10 4B 58"), after.end()) << "no configuration mode after the stops";
  EXPECT_EQ(headers.size(), 16u);
  ExpectSlotInConverter();
  EXPECT_TRUE(MessageTexts().contains(Formstart->MsgWriteOk))
      << MessageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Formstart->Panel8->isHidden());

  // Opened again and left by Esc during the test run: nothing finished, the
  // backup is restored, and the converter refuses the write.
  sim.addFault({.when = Fault::When::Command, .match = 0x10, .what = Fault::What::Refuse});
  OpenAutomatic();
  if (HasFatalFailure()) return;
  TestRunClosedBy(Means::Esc);
  if (HasFatalFailure()) return;
  const QStringList texts = MessageTexts();
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.front().startsWith(QStringLiteral("Die Kennlinienist nicht vollständig")))
      << texts.join(QStringLiteral(" | ")).toStdString();
  const auto tried = AfterTheStops();
  EXPECT_NE(std::find(tried.begin(), tried.end(), "10 4B 58"), tried.end()) << "the restore did not try the write";
  EXPECT_TRUE(texts.contains(Formstart->MsgConfigModeFailed)) << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(texts.contains(Formstart->MsgWriteOk));
  EXPECT_TRUE(Formstart->isVisible());
  EXPECT_FALSE(Formstart->Panel8->isHidden()) << "the main window does not say that the data is not written";
  EXPECT_EQ(Formstart->Modified, 1);
}

// "Start Automatic" pressed while the test run of a finished measurement
// runs is refused and changes nothing: the measurement stays finished, and
// leaving offers to keep it.
TEST_F(AutomaticAfterMeasuring, StartAutomaticDuringTheTestRunChangesNothing) {
  Measure();
  if (HasFatalFailure()) return;
  auto* w = FormSpindleAutomatic;
  const QByteArray measured = curvetest::Bytes(WorkCurve);
  QSignalSpy pressed(static_cast<QAbstractButton*>(w->Panel1), &QAbstractButton::clicked);
  sim.clearRequestLog();
  // Pressed as the test run starts the spindle.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Count(sim.requestLog(), "24") < 1) return;
    poll.stop();
    user::ClickQueued(w->Panel1);
  });
  poll.start(1);
  user::Click(w->LMDSpeedButton2);
  ASSERT_FALSE(w->TestRunning());
  EXPECT_GE(pressed.count(), 1) << "the click never reached \"Start Automatic\"";
  EXPECT_EQ(w->DiagramFinished, 1);
  EXPECT_EQ(w->Spindle.AbortFlag, 0);
  EXPECT_FALSE(kavex::Link().StopLatched());
  EXPECT_EQ(curvetest::Bytes(WorkCurve), measured);
  EXPECT_TRUE(w->Panel1->isEnabled());
  const auto log = sim.requestLogHex();
  EXPECT_EQ(std::count(log.begin(), log.end(), "12 4B 58"), 0) << "a measurement started";
  // Leaving keeps the measured curve.
  messages.clear();
  user::Click(w->LMDSpeedButton3);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().text.toStdString(), kKeepQuestion);
}

// ---- nothing of a sequence after its stop ------------------------------------------
//
// The user's stop clicked inside the wait of each step of the automatic
// measurement (the error word of its first status check, the entry into
// automatic mode, the options write, a row write, the start/stop pulse, the
// no-load and the full-load walk) and of both test runs (the set speed, the
// run-up, the run-down), the converter answering that step's request late
// within its wait; and once while the measurement works on its own right
// after the entry. The stop's box ("Spindle Stop!!") is answered at once,
// after 3 s, or left open while the wire is watched. After the stops the
// sequence sends nothing, whichever: only the completion of an
// automatic-mode write whose opening was on the line. (The status reads that
// follow the spindle as it runs down go out in turns the sequence lends.)

enum class Run { Automatic, AutomaticTestRun, TestRun };
enum class Step {
  StatusCheck,
  Entry,
  AfterEntry,
  OptionsWrite,
  RowWrite,
  Pulse,
  NoLoadWalk,
  FullLoadWalk,
  SetSpeed,
  RunUp,
  RunDown
};
enum class BoxAnswer { AtOnce, After3s, LeftOpen, NoBox };

const char* NameOf(Run r) {
  switch (r) {
    case Run::Automatic: return "Automatic";
    case Run::AutomaticTestRun: return "AutomaticTestRun";
    case Run::TestRun: return "TestRun";
  }
  return "?";
}
const char* NameOf(Step s) {
  switch (s) {
    case Step::StatusCheck: return "StatusCheck";
    case Step::Entry: return "Entry";
    case Step::AfterEntry: return "AfterEntry";
    case Step::OptionsWrite: return "OptionsWrite";
    case Step::RowWrite: return "RowWrite";
    case Step::Pulse: return "Pulse";
    case Step::NoLoadWalk: return "NoLoadWalk";
    case Step::FullLoadWalk: return "FullLoadWalk";
    case Step::SetSpeed: return "SetSpeed";
    case Step::RunUp: return "RunUp";
    case Step::RunDown: return "RunDown";
  }
  return "?";
}
const char* NameOf(BoxAnswer a) {
  switch (a) {
    case BoxAnswer::AtOnce: return "AnsweredAtOnce";
    case BoxAnswer::After3s: return "AnsweredAfter3s";
    case BoxAnswer::LeftOpen: return "LeftOpen";
    case BoxAnswer::NoBox: return "NoBox";
  }
  return "?";
}

// Where a step is on the wire: its request, the first beginning with
// `request` once `after` requests beginning with `afterHex` have gone out;
// the stop comes `stopAfterMs` after it went out, within its wait unless
// `answeredAtOnce`.
struct StepOnWire {
  const char* request;
  const char* afterHex = "";
  int after = 0;
  bool answeredAtOnce = false;
  int stopAfterMs = 0;
};
StepOnWire WhereIs(Step s) {
  switch (s) {
    // The error word, second of the status check's reads.
    case Step::StatusCheck: return {"0C 5C 08"};
    case Step::Entry: return {"12"};
    // The measurement builds its first curve, stores and draws it.
    case Step::AfterEntry: return {"12", "", 0, true, 25};
    case Step::OptionsWrite: return {"16"};
    case Step::RowWrite: return {"15"};
    case Step::Pulse: return {"24"};
    // The walks' set speeds: after the pulse's stop, and after the no-load
    // walk's.
    case Step::NoLoadWalk: return {"01", "25", 1};
    case Step::FullLoadWalk: return {"01", "25", 2};
    case Step::SetSpeed: return {"01"};
    case Step::RunUp: return {"0C", "24", 1};
    case Step::RunDown: return {"0C", "25", 1};
  }
  return {""};
}

struct SequenceStopCell {
  Run run;
  Step step;
  BoxAnswer answer;
};

void PrintTo(const SequenceStopCell& c, std::ostream* os) {
  *os << NameOf(c.run) << "/" << NameOf(c.step) << "/" << NameOf(c.answer);
}

std::vector<SequenceStopCell> SequenceStopCells() {
  std::vector<SequenceStopCell> cells;
  const auto add = [&cells](Run r, std::initializer_list<Step> steps) {
    for (Step s : steps) {
      // The test run's stop shows no box.
      if (r == Run::TestRun) {
        cells.push_back({r, s, BoxAnswer::NoBox});
        continue;
      }
      for (BoxAnswer a : {BoxAnswer::AtOnce, BoxAnswer::After3s, BoxAnswer::LeftOpen}) cells.push_back({r, s, a});
    }
  };
  add(Run::Automatic, {Step::StatusCheck, Step::Entry, Step::AfterEntry, Step::OptionsWrite, Step::RowWrite,
                       Step::Pulse, Step::NoLoadWalk, Step::FullLoadWalk});
  add(Run::AutomaticTestRun, {Step::SetSpeed, Step::RunUp, Step::RunDown});
  add(Run::TestRun, {Step::SetSpeed, Step::RunUp, Step::RunDown});
  return cells;
}

// The step's request answered this late, within its wait.
constexpr int kStepLateMs = 80;
// How long the box is left open, or open before it is answered.
constexpr int kBoxOpenMs = 3000;
// How long the test looks for what a sequence that went on would send.
constexpr int kSequenceQuietMs = 400;

class SequenceStop : public SpindleWindows, public testing::WithParamInterface<SequenceStopCell> {
 protected:
  void SetUp() override {
    SpindleWindows::SetUp();
    // The walks come within seconds.
    curvetest::StartSpindleConverter(sim, 20);
    sim.withModel([](kavex::sim::ConverterModel& m) { m.automaticKnobs().startCurrentGain = 0.1; });
    onMessage = [this] { OnMessage(); };
    // What the program writes to the line, and whether in a turn lent to a
    // poller.
    linkWrite_ = kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite;
    kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite = [this](const std::uint8_t* data, int count) {
      if (linkWrite_) linkWrite_(data, count);
      writes.push_back({kavex::sim::Bytes(data, data + count), kavex::TestSeam(kavex::Link()).PollerTurn()});
    };
  }
  void TearDown() override {
    if (kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite = linkWrite_;
    SpindleWindows::TearDown();
  }

  // The stop's box: on screen, blocking the window, as the cell says.
  void OnMessage() {
    const QString userBreak = kavex::curves::AutomaticText(kavex::curves::AutoText::UserBreak, 0);
    if (messages.back().text != userBreak) return;
    ++breakBoxes;
    if (GetParam().answer == BoxAnswer::AtOnce) return;
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QTest::qWait(kBoxOpenMs);
    // Left open: what went out while it was open, seen before it is answered.
    if (GetParam().answer == BoxAnswer::LeftOpen) ExpectNothingOfTheSequenceSinceTheStop("while the box was open");
    box.hide();
  }

  // From the step's request on: after the first stop the sequence sent only
  // stops, and the completion of an automatic-mode write whose opening went
  // out before the stop (its header, data and close).
  void ExpectNothingOfTheSequenceSinceTheStop(const char* when) {
    std::size_t i = StepWrite();
    ASSERT_LT(i, writes.size()) << "the step's request was not written" << WireTail();
    bool opened = false;
    for (; i < writes.size() && writes[i].bytes[0] != kavex::kCmdStopSpindle; ++i)
      opened = opened || IsOpening(writes[i].bytes);
    ASSERT_LT(i, writes.size()) << "no stop after the step's request" << WireTail();
    bool header = false, data = false, close = false;
    for (; i < writes.size(); ++i) {
      const Written& w = writes[i];
      if (w.lent || w.bytes[0] == kavex::kCmdStopSpindle) continue;
      // An opening on the line before the stop: its write completes.
      if (opened && !header && w.bytes[0] == kavex::kCmdWriteBlock) {
        header = true;
      } else if (header && !data && w.bytes.size() > 3) {
        data = true;
      } else if (opened && !close && w.bytes[0] == kavex::kCmdCloseWrite) {
        close = true;
      } else {
        ADD_FAILURE() << when << ": " << kavex::sim::toHex(w.bytes).substr(0, 8) << " went out after the stop"
                      << WireTail();
      }
    }
  }

  static bool IsOpening(const kavex::sim::Bytes& r) {
    return r.size() == 3 && (r[0] == kavex::kCmdOpenRowWrite || r[0] == kavex::kCmdOpenOptionsWrite ||
                             r[0] == kavex::kCmdOpenPointWrite);
  }

  // The write of the step's request: the one the converter logged at
  // `stepAt` (the converter logs a header with its data as one request).
  std::size_t StepWrite() const {
    const auto log = sim.requestLog();
    std::size_t request = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
      if (writes[i].bytes.size() > 3) continue;  // the data behind a header
      if (request == *stepAt) return i;
      ++request;
    }
    return writes.size();
  }

  struct Written {
    kavex::sim::Bytes bytes;
    bool lent = false;
  };
  std::vector<Written> writes;
  std::function<void(const std::uint8_t*, int)> linkWrite_;
  int breakBoxes = 0;
  // Where the converter logged the step's request (set as the moment comes).
  std::shared_ptr<std::atomic<std::size_t>> stepAt = std::make_shared<std::atomic<std::size_t>>(0);
};

TEST_P(SequenceStop, NothingOfTheSequenceGoesOutAfterItsStop) {
  const SequenceStopCell c = GetParam();
  kavex::KavexForm* window = nullptr;
  QWidget* start = nullptr;
  QWidget* stopButton = nullptr;
  if (c.run == Run::TestRun) {
    WorkCurve = curvetest::SampleCurve();
    WorkCurve.Speed[14] = 3000;
    kavex::services::AutomaticActive() = 1;  // the run keeps WorkCurve as set here
    Testrun->Show();
    window = Testrun;
    start = Testrun->LMDSpeedButton1;
    stopButton = Testrun->LMDSpeedButton3;
  } else {
    OpenAutomatic();
    if (HasFatalFailure()) return;
    window = FormSpindleAutomatic;
    start = c.run == Run::Automatic ? static_cast<QWidget*>(FormSpindleAutomatic->Panel1)
                                    : FormSpindleAutomatic->LMDSpeedButton2;
    stopButton = FormSpindleAutomatic->LMDSpeedButton1;
  }
  const stopmoment::Gesture stop(Means::StopButton, window, stopButton);
  ASSERT_TRUE(stop.Valid());
  sim.clearRequestLog();
  writes.clear();
  messages.clear();
  // The step's request is answered late, and the stop comes as it waits (or
  // a while after it, when it is answered at once).
  const StepOnWire where = WhereIs(c.step);
  const std::string request = where.request;
  const std::string afterHex = where.afterHex;
  const std::optional<Fault> late =
      where.answeredAtOnce ? std::nullopt
                           : std::optional<Fault>(Fault{.when = Fault::When::Command,
                                                        .match = std::stoi(request.substr(0, 2), nullptr, 16),
                                                        .what = Fault::What::Delay,
                                                        .value = kStepLateMs,
                                                        .times = 1});
  watch = std::make_unique<stopmoment::AtMoment>(
      sim,
      After(
          sim,
          [where, afterHex](const Log& log) { return where.after == 0 || Count(log, afterHex, true) >= where.after; },
          late,
          [request, found = stepAt](const Log& log, std::size_t from) {
            for (std::size_t i = from; i < log.size(); ++i)
              if (kavex::sim::toHex(log[i]).rfind(request, 0) == 0) {
                *found = i;
                return true;
              }
            return false;
          }),
      [stop] { stop.Queue(); }, where.stopAfterMs);
  // The sequence runs until it has ended.
  user::Click(start);
  ASSERT_TRUE(watch->Came()) << "the step never came" << WireTail();
  EXPECT_FALSE(c.run == Run::TestRun ? Testrun->Running() : FormSpindleAutomatic->Running());
  // What was on its way, and what a sequence that went on would send.
  QTest::qWait(kSequenceQuietMs);
  ExpectNothingOfTheSequenceSinceTheStop(c.answer == BoxAnswer::LeftOpen ? "after the box was answered"
                                                                         : "after the stop");
  EXPECT_TRUE(kavex::Link().StopLatched());
  if (c.answer != BoxAnswer::NoBox) {
    EXPECT_EQ(breakBoxes, 1) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
    // The aborted sequence says nothing of its own.
    EXPECT_EQ(messages.size(), 1u) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, SequenceStop, testing::ValuesIn(SequenceStopCells()),
                         [](const testing::TestParamInfo<SequenceStopCell>& info) {
                           return std::string(NameOf(info.param.run)) + "_" + NameOf(info.param.step) + "_" +
                                  NameOf(info.param.answer);
                         });

// ---- the stop's own request on the wire -----------------------------------------------
//
// Every stop control of the logic-board test windows of both families and of
// the power-stage test, over the simulated board or converter: the control
// is clicked (or "ESC", Esc, the close box) while a request of the running
// test waits, that request left unanswered, answered 60 ms late within its
// wait, or (boards) answered at once. Looked for on the wire, on the
// converter's clock: the stop's own request comes within the time of the
// request it came behind plus 20 ms, nothing of the test follows it, and
// the window does not show the test stopped before its stop went out.
// Besides, on the boards, the request answered 60 ms late and the stop's
// own answers lost (the late answer of the request it cut, which may begin
// as the stop's does, is not taken for it: the box says the board did not
// answer), or, where the stop begins as the request it cut, only its first
// lost (the stop goes out once more and is answered: no box).

enum class Answer { None, Late, AtOnce, LateStopLost, LateStopLostOnce };
enum class WireMeans { StopControl, EscButton, Esc, CloseBox };

const char* NameOf(Answer a) {
  switch (a) {
    case Answer::None: return "Unanswered";
    case Answer::Late: return "Late";
    case Answer::AtOnce: return "AtOnce";
    case Answer::LateStopLost: return "LateStopLost";
    case Answer::LateStopLostOnce: return "LateStopLostOnce";
  }
  return "?";
}

const char* NameOf(WireMeans m) {
  switch (m) {
    case WireMeans::StopControl: return "StopControl";
    case WireMeans::EscButton: return "EscButton";
    case WireMeans::Esc: return "Esc";
    case WireMeans::CloseBox: return "CloseBox";
  }
  return "?";
}

// A test of a window: the control that starts it (none: the power stage's
// cycle runs from the window's opening; there it is chosen before), its stop
// control, the request the stop comes in, and the stop's own request ("":
// the stop ends the test on the program's side, the board needs none).
struct StopRow {
  const char* name;
  const char* type;
  const char* start;
  const char* stop;
  std::uint8_t cut;
  const char* stopRequest;
  // Closing the window sends the stop's request as well ("ESC", Esc and the
  // close box are rows of their own); false: closing ends the test as it
  // ends its others.
  bool closing = true;
};

bool IsPowerStage(const StopRow& r) { return std::string(r.type) == "0743"; }

const StopRow kStopRows[] = {
    {"Bridge", "0873", "Panel25", "Panel26", 0xDE, "DD"},
    {"RelayLight", "0873", "Button2", "Panel3", 0xEF, "EF 1F 0D"},
    {"SpindleIo", "0873", "Button4", "Panel7", 0xEE, "EE 1F 0D"},
    {"KeyTest", "0873", "Button1", "Panel2", 0xF0, "F1"},
    {"AdcCircle", "0873", "Button8", "Panel18", 0xEA, "DD", false},
    {"FieldPlate", "0873", "Panel8", "Panel9", 0xED, ""},
    {"Ptc", "0873", "Panel10", "Panel11", 0xEC, ""},
    {"DigitalInputs", "0873", "Panel13", "Panel14", 0xEB, ""},
    {"PdpInt", "0873", "Panel20", "Panel21", 0xE2, ""},
    {"Bridge", "0918", "Panel25", "Panel26", 0xDE, "DD"},
    {"RelayLight", "0918", "Button2", "Panel3", 0xEF, "EF 1F 0D"},
    {"SpindleIo", "0918", "Button4", "Panel7", 0xEE, "EE 1F 0D"},
    {"KeyTest", "0918", "Button1", "Panel2", 0xF0, "F1"},
    {"AdcCircle", "0918", "Button8", "Panel18", 0xE4, ""},
    {"Chopper", "0918", "Panel24", "Panel23", 0xE1, ""},
    {"AnalogIo", "0918", "Button6", "Panel16", 0xE8, ""},
    {"FieldPlate", "0918", "Panel8", "Panel9", 0xED, ""},
    {"Ptc", "0918", "Panel10", "Panel11", 0xEC, ""},
    {"DigitalInputs", "0918", "Panel13", "Panel14", 0xEB, ""},
    {"PdpInt", "0918", "Panel20", "Panel21", 0xE2, ""},
    // "Aus" and "Alles Null" (after "T1-T5" was chosen) while a read of the
    // cycle waits; closing is "Aus"'s row.
    {"SwitchOff", "0743", "", "Button12", 0x0C, "2C"},
    {"AllZero", "0743", "RadioButton5", "RadioButton3", 0x0C, "2C", false},
};

struct StopRowCell {
  const StopRow* row;
  WireMeans means;
  Answer answer;
};

std::vector<StopRowCell> StopRowCells() {
  std::vector<StopRowCell> cells;
  for (const StopRow& r : kStopRows)
    for (WireMeans m : {WireMeans::StopControl, WireMeans::EscButton, WireMeans::Esc, WireMeans::CloseBox})
      for (Answer a : {Answer::None, Answer::Late, Answer::AtOnce, Answer::LateStopLost, Answer::LateStopLostOnce}) {
        // A lost answer of the stop's own request: the board's stop controls.
        if ((a == Answer::LateStopLost || a == Answer::LateStopLostOnce) &&
            (m != WireMeans::StopControl || IsPowerStage(r) || std::string(r.stopRequest).empty()))
          continue;
        // Once: where the stop's answer begins as that of the request it
        // cut (the stop goes out once more only where the two cannot be
        // told apart; elsewhere its lost answer is reported at once).
        if (a == Answer::LateStopLostOnce && std::stoi(std::string(r.stopRequest).substr(0, 2), nullptr, 16) != r.cut)
          continue;
        // ESC, Esc and the close box end every test; where the stop sends
        // no request of its own, the windows' other stop tables stop by them.
        if (m != WireMeans::StopControl && (std::string(r.stopRequest).empty() || !r.closing)) continue;
        // The power stage's read is answered or not; the board's test
        // requests also at once.
        if (a == Answer::AtOnce && IsPowerStage(r)) continue;
        cells.push_back({&r, m, a});
      }
  return cells;
}

void PrintTo(const StopRowCell& c, std::ostream* os) {
  *os << c.row->name << c.row->type << "/" << NameOf(c.means) << "/" << NameOf(c.answer);
}

// The late answer: within every wait of these windows (100 ms at least).
constexpr int kLateMs = 60;
// What the stop's request may take beyond the time of the request it came
// behind.
constexpr double kStopSlackMs = 20;
// How long the tests look for anything that still goes out.
constexpr int kQuietMs = 300;

class StopRequestTable : public SimulatedConverterTest<road::RoadTest>,
                         public testing::WithParamInterface<StopRowCell> {
 protected:
  void SetUp() override {
    road::RoadTest::SetUp();
    oldDir_ = QDir::currentPath();
    ASSERT_TRUE(dir_.isValid());
    Form1->ProgramDir = dir_.path();
    QDir(dir_.path()).mkpath(QStringLiteral("Projectfiles"));
    kavex::TestBoardForm::TimeScale = 0.05;
    // A test that does not end fails the cell instead of hanging it.
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the test did not end" << Wire(0);
      for (kavex::KavexForm* w : std::initializer_list<kavex::KavexForm*>{Umformertest74, Testform0873, Testform0918})
        if (w->isVisible()) w->Close();
    });
    watchdog_.start(30000);
  }
  void TearDown() override {
    watchdog_.stop();
    watch_.reset();
    taken_.reset();
    CloseAndStop();
    kavex::TestBoardForm::TimeScale = 1.0;
    QDir::setCurrent(oldDir_);
    SimulatedConverterTest::TearDown();
  }

  const StopRow& Row() const { return *GetParam().row; }
  bool LostStopAnswer() const {
    return GetParam().answer == Answer::LateStopLost || GetParam().answer == Answer::LateStopLostOnce;
  }
  kavex::testmode::Family BoardFamily() const {
    return std::string(Row().type) == "0918" ? kavex::testmode::Family::Second : kavex::testmode::Family::First;
  }

  void StartConverter() {
    kavex::sim::SimOptions o;
    o.typeCode = Row().type;
    o.generation = kavex::sim::Generation::Older;
    o.baud = 9600;
    o.testBoard = !IsPowerStage(Row());
    const QString port = StartSim(sim, o);
    kavex::Link().SetConverterType(QString::fromLatin1(Row().type));
    OpenLinkPort(port, 9600);
    if (std::string(Row().type) == "0918") UsePorts({port});
    TParameterImage image{};
    std::memcpy(image.Magic, "PSZ5", 4);
    const QString file = QStringLiteral("Test%1.ps5").arg(QLatin1String(Row().type));
    ASSERT_TRUE(kavex::WriteProjectFile(dir_.path() + QStringLiteral("/Projectfiles/") + file, image));
    if (o.testBoard) {
      // The key test waits for the stop: the board sends no closing frame.
      sim.withModel([](kavex::sim::ConverterModel& m) { m.testBoard()->closingFrame = false; });
    }
  }

  // The gesture of the cell on `window`.
  std::optional<stopmoment::Gesture> GestureOn(kavex::KavexForm& window, QWidget* stop, QWidget* esc) {
    switch (GetParam().means) {
      case WireMeans::StopControl: return stopmoment::Gesture(stopmoment::Means::StopButton, &window, stop, true);
      case WireMeans::EscButton: return stopmoment::Gesture(stopmoment::Means::StopButton, &window, esc);
      case WireMeans::Esc: return stopmoment::Gesture(stopmoment::Means::Esc, &window, nullptr);
      case WireMeans::CloseBox: return stopmoment::Gesture(stopmoment::Means::CloseBox, &window, nullptr);
    }
    return std::nullopt;
  }

  // From now on, the first request beginning with the cell's cut opcode is
  // answered as the cell says, and the stop comes the moment the converter
  // has it.
  void StopAtTheCutRequest(const stopmoment::Gesture& stop) {
    const std::uint8_t cut = Row().cut;
    if (GetParam().answer == Answer::None)
      sim.addFault({.when = Fault::When::Command, .match = cut, .what = Fault::What::NoReply, .times = 1});
    else if (GetParam().answer == Answer::Late && IsPowerStage(Row()))
      // The converter answers every request late from now on, the stop's too.
      sim.addFault({.when = Fault::When::Always, .what = Fault::What::Delay, .value = kLateMs});
    else if (GetParam().answer != Answer::AtOnce)
      sim.addFault(
          {.when = Fault::When::Command, .match = cut, .what = Fault::What::Delay, .value = kLateMs, .times = 1});
    // The stop is the request after the one it cut, and the stop once more
    // the one after it.
    if (LostStopAnswer())
      sim.addFault({.when = Fault::When::NthRequest, .match = 2, .what = Fault::What::NoReply, .times = 1});
    if (GetParam().answer == Answer::LateStopLost)
      sim.addFault({.when = Fault::When::NthRequest, .match = 3, .what = Fault::What::NoReply, .times = 1});
    mark_ = sim.requestCount();
    const std::size_t mark = mark_;
    watch_ = std::make_unique<stopmoment::AtMoment>(
        sim,
        [mark, cut](const Log& log) {
          for (std::size_t i = mark; i < log.size(); ++i)
            if (!log[i].empty() && log[i][0] == cut) return true;
          return false;
        },
        [stop] { stop.Queue(); });
  }

  // The requests from `from` on, with their times, for a failure's message.
  std::string Wire(std::size_t from) const {
    const auto log = sim.requestLogHex();
    const auto times = sim.requestTimes();
    std::string out = "; the wire:";
    for (std::size_t i = from > 3 ? from - 3 : 0; i < log.size() && i < times.size(); ++i)
      out += "\n  " + std::to_string(times[i]) + " ms: " + log[i];
    return out;
  }

  // What the stop's request may come behind: the time of the request before
  // it.
  int TimeOf(const kavex::sim::Bytes& request) const {
    if (IsPowerStage(Row())) return 100;
    return kavex::testmode::TimeoutOf(request.empty() ? 0 : request[0], BoardFamily());
  }

  // A request the link sends as a stop on this converter.
  bool IsStop(const kavex::sim::Bytes& request) const {
    return kavex::StopsSomething(QLatin1String(Row().type), request);
  }

  // Notes how many requests the converter had when the window took the
  // user's stop (its click, Esc, the close): what the program sends after
  // that comes later on the wire.
  class StopTaken : public QObject {
   public:
    StopTaken(kavex::sim::SimulatedConverter& sim, QWidget* window, QWidget* stop, QWidget* esc)
        : sim_(sim), window_(window), stop_(stop), esc_(esc) {
      qApp->installEventFilter(this);
    }
    ~StopTaken() override { qApp->removeEventFilter(this); }
    std::optional<std::size_t> At() const { return at_; }

   protected:
    bool eventFilter(QObject* o, QEvent* e) override {
      if (at_) return false;
      const bool click = e->type() == QEvent::MouseButtonRelease && (o == stop_ || o == esc_);
      const bool close = e->type() == QEvent::Close && o == window_;
      const bool esc = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
                       o->isWidgetType() && static_cast<QWidget*>(o)->window() == window_;
      if (click || close || esc) at_ = sim_.requestCount();
      return false;
    }

   private:
    kavex::sim::SimulatedConverter& sim_;
    QWidget* window_;
    QWidget* stop_;
    QWidget* esc_;
    std::optional<std::size_t> at_;
  };

  // The checks of the wire once the test has ended.
  void ExpectTheStopOnTheWire() {
    ASSERT_TRUE(watch_ && watch_->Came()) << "the moment never came" << Wire(mark_);
    ASSERT_TRUE(taken_ && taken_->At()) << "the window never took the stop" << Wire(mark_);
    sim.waitForRequests(sim.requestCount() + 1, 50);  // what was on its way
    QTest::qWait(kQuietMs);
    const auto log = sim.requestLog();
    const auto times = sim.requestTimes();
    std::size_t cutAt = mark_;
    while (cutAt < log.size() && (log[cutAt].empty() || log[cutAt][0] != Row().cut)) ++cutAt;
    ASSERT_LT(cutAt, log.size());
    // Nothing of the test after the stop: a request the converter has not
    // logged yet when the window took the stop may follow (answered at
    // once, the test may have gone on to it); else only stops, and the
    // reads of the power stage's final cycles after a close.
    const std::size_t from = GetParam().answer == Answer::AtOnce ? *taken_->At() + 1 : cutAt + 1;
    for (std::size_t i = from; i < log.size(); ++i) {
      const bool finalRead = IsPowerStage(Row()) && !log[i].empty() && log[i][0] == 0x0C;
      EXPECT_TRUE(IsStop(log[i]) || finalRead) << "after the stop: " << kavex::sim::toHex(log[i]) << Wire(mark_);
    }
    const std::string want = Row().stopRequest;
    const bool sends = !want.empty() && (GetParam().means == WireMeans::StopControl || Row().closing);
    if (!sends) return;
    std::size_t stopAt = cutAt + 1;
    while (stopAt < log.size() && kavex::sim::toHex(log[stopAt]).rfind(want, 0) != 0) ++stopAt;
    ASSERT_LT(stopAt, log.size()) << "the stop's request " << want << " never went out" << Wire(mark_);
    // Right behind the request it came in (answered at once: the one the
    // test had gone on to), within that request's time.
    const std::size_t before = stopAt - 1;
    EXPECT_LE(times[stopAt] - times[before], TimeOf(log[before]) + kStopSlackMs)
        << "the stop's request waited behind " << kavex::sim::toHex(log[before]) << Wire(mark_);
  }

  void ExpectTheWindow(kavex::KavexForm& w, const QSignalSpy& clicked) {
    if (GetParam().means == WireMeans::StopControl) {
      EXPECT_GE(clicked.count(), 1) << "the click never reached the stop control";
      EXPECT_TRUE(w.isVisible());
    } else {
      EXPECT_FALSE(w.isVisible()) << "ESC, Esc or the close box did not close the window";
    }
    // A board that answered the stop gets no RS232 box after it; one whose
    // answers to the stop were lost gets it.
    const std::string rs232 = "RS232 Fehler, falsche oder keine Antwort vom Umformer !";
    if (GetParam().answer == Answer::LateStopLost) {
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            for (std::size_t i = messagesAtStart_; i < messages.size(); ++i)
              if (messages[i].text.toStdString() == rs232) return true;
            return false;
          },
          5000))
          << "the lost answer of the stop was not reported" << Wire(mark_);
      return;
    }
    for (std::size_t i = messagesAtStart_; i < messages.size(); ++i)
      EXPECT_NE(messages[i].text.toStdString(), rs232) << "an RS232 box after the stop" << Wire(mark_);
  }

  void BoardCell(kavex::TestBoardForm& f) {
    auto* start = f.findChild<QAbstractButton*>(QLatin1String(Row().start));
    auto* stop = f.findChild<QAbstractButton*>(QLatin1String(Row().stop));
    ASSERT_TRUE(start && stop) << Row().start << " or " << Row().stop << " is missing";
    QSignalSpy clicked(stop, &QAbstractButton::clicked);
    const std::optional<stopmoment::Gesture> gesture = GestureOn(f, stop, f.Passoverbtn2);
    ASSERT_TRUE(gesture && gesture->Valid());
    messagesAtStart_ = messages.size();
    taken_ = std::make_unique<StopTaken>(sim, &f, stop, f.Passoverbtn2);
    StopAtTheCutRequest(*gesture);
    // The test runs in the click's handler until the stop has ended it.
    user::Click(start);
    ExpectTheStopOnTheWire();
    // Stopped, and shown so only now that the stop's request is out.
    if (f.isVisible()) {
      EXPECT_TRUE(start->isEnabled()) << "the test does not show stopped";
    }
    ExpectTheWindow(f, clicked);
  }

  void PowerStageCell(TUmformertest74& f) {
    auto* stop = f.findChild<QAbstractButton*>(QLatin1String(Row().stop));
    ASSERT_TRUE(stop);
    QSignalSpy clicked(stop, &QAbstractButton::clicked);
    // The first cycle after the opening has switched everything off.
    ASSERT_TRUE(QTest::qWaitFor([this] { return stopmoment::Count(sim.requestLog(), "2C", true) >= 1; }, 10000));
    if (*Row().start) {
      // Chosen before; out with the next cycle.
      const int pairs = stopmoment::Count(sim.requestLog(), "29", true);
      QTest::mouseClick(f.findChild<QWidget*>(QLatin1String(Row().start)), Qt::LeftButton, {},
                        QPoint(6, stop->height() / 2));
      ASSERT_TRUE(QTest::qWaitFor([&] { return stopmoment::Count(sim.requestLog(), "29", true) > pairs; }, 10000));
    }
    const std::optional<stopmoment::Gesture> gesture = GestureOn(f, stop, f.Passoverbtn2);
    ASSERT_TRUE(gesture && gesture->Valid());
    messagesAtStart_ = messages.size();
    taken_ = std::make_unique<StopTaken>(sim, &f, stop, f.Passoverbtn2);
    StopAtTheCutRequest(*gesture);
    const std::size_t mark = mark_;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const auto log = sim.requestLog();
          for (std::size_t i = mark; i < log.size(); ++i)
            if (!log[i].empty() && log[i][0] == 0x2C) return true;
          return false;
        },
        10000))
        << "no switch-off after the stop" << Wire(mark);
    ExpectTheStopOnTheWire();
    ExpectTheWindow(f, clicked);
    if (f.isVisible()) f.Close();
  }

  QTemporaryDir dir_;
  QString oldDir_;
  QTimer watchdog_;
  std::unique_ptr<stopmoment::AtMoment> watch_;
  std::unique_ptr<StopTaken> taken_;
  std::size_t mark_ = 0;
  std::size_t messagesAtStart_ = 0;
};

TEST_P(StopRequestTable, TheStopsRequestGoesOutAtTheClick) {
  StartConverter();
  if (HasFatalFailure()) return;
  const std::string type = Row().type;
  if (type == "0873") {
    InWindow(Testform0873, Formstart->Test08731, [&] { BoardCell(*Testform0873); });
  } else if (type == "0918") {
    InWindow(Testform0918, Formstart->Test09181, [&] { BoardCell(*Testform0918); });
  } else {
    InWindow(Umformertest74, Formstart->Umformertest_0743, [&] { PowerStageCell(*Umformertest74); });
  }
  EXPECT_EQ(kavex::ModalsOpenedWhileHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, StopRequestTable, testing::ValuesIn(StopRowCells()),
                         [](const testing::TestParamInfo<StopRowCell>& info) {
                           return std::string(info.param.row->name) + info.param.row->type + "_" +
                                  NameOf(info.param.means) + "_" + NameOf(info.param.answer);
                         });

// ---- every stop control has its line ----------------------------------------------------

// The stop controls that the other stop tables cover: the spindle windows'
// (StopTable, SequenceStop), the start/stop panels' and the consoles'
// (test_stop_table_panels.cpp, test_start_stop_race.cpp), and each test
// window's "ESC" (the means EscButton of these tables).
const std::pair<const char*, const char*> kStopControlsOfOtherTables[] = {
    {"Testrun", "LMDSpeedButton3"},   {"FormSpindleAutomatic", "LMDSpeedButton1"},
    {"StartStop", "Panel4"},          {"StartStop", "Button1"},
    {"startform0743", "Panel4"},      {"Form7", "Panel4"},
    {"Formdebug", "Panel4"},          {"Testform0873", "Passoverbtn2"},
    {"Testform0918", "Passoverbtn2"}, {"Umformertest74", "Passoverbtn2"},
};

const char* WindowOfType(const std::string& type) {
  if (type == "0873") return "Testform0873";
  if (type == "0918") return "Testform0918";
  return "Umformertest74";
}

class StopControls : public ProgramTest {};

// Every control of the program's windows that is marked as a user's stop
// has its line in a stop table, every line names such a control, and what a
// control was declared to stop lies in its own window: a new stop control is
// found here, not missed by a list.
TEST_F(StopControls, EveryStopControlHasItsLineInAStopTable) {
  std::set<std::pair<std::string, std::string>> found;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<kavex::KavexForm*>(top);
    if (!window) continue;
    for (QWidget* control : window->findChildren<QWidget*>()) {
      if (!kavex::IsStopControl(control)) continue;
      found.insert({window->objectName().toStdString(), control->objectName().toStdString()});
      for (QWidget* start : kavex::StartsStoppedBy(control))
        EXPECT_EQ(start->window(), window) << control->objectName().toStdString() << " stops "
                                           << start->objectName().toStdString() << " of another window";
    }
  }
  std::set<std::pair<std::string, std::string>> lines;
  for (const StopRow& r : kStopRows) {
    lines.insert({WindowOfType(r.type), r.stop});
    if (!*r.start) continue;
    // The line's start is one of those the control stops.
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QLatin1String(WindowOfType(r.type))) window = top;
    ASSERT_TRUE(window) << WindowOfType(r.type);
    const auto* stop = window->findChild<QWidget*>(QLatin1String(r.stop));
    const auto* start = window->findChild<QWidget*>(QLatin1String(r.start));
    ASSERT_TRUE(stop && start) << r.name << r.type;
    const std::vector<QWidget*> starts = kavex::StartsStoppedBy(stop);
    EXPECT_NE(std::find(starts.begin(), starts.end(), start), starts.end())
        << r.stop << " of " << r.type << " is not declared to stop what " << r.start << " starts";
  }
  for (const auto& [window, control] : kStopControlsOfOtherTables) lines.insert({window, control});
  for (const auto& f : found)
    EXPECT_TRUE(lines.count(f)) << f.first << "." << f.second << " is a stop control without a line in a stop table";
  for (const auto& l : lines)
    EXPECT_TRUE(found.count(l)) << l.first << "." << l.second << " has a line but is no stop control";
}

}  // namespace

}  // namespace stop_table_test
}  // namespace
