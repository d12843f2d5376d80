// The user's stop in the windows that start or stop something besides the
// spindle windows, as one table over the pty: the start/stop panel's timed
// cycle, the service console, the power-stage test's start/stop panel and
// its own cycle, and the repeated board tests of both families with a
// board that has gone silent; crossed with the moment of the stop (a set
// value's reply pending, a read pending on a converter that does not answer
// or answers it late within its time, the pause between two ticks, a message box open: of a start that went
// unanswered, or of a start the converter carries out but answers late, so
// that the spindle runs up behind the box; a board test's request pending
// after the user has closed its RS232 box) and the means (the stop button,
// the production test windows' "ESC", Esc, Esc typed to whichever window has
// the keyboard right after that box closed, the close box). The stop goes in
// through the window system's queue, as a user's does. In every cell the
// click reaches its control, the stop goes out without waiting for the rest
// of the sequence (a board test ends without its further rounds; in a box,
// at the click, while the box stays open until the user answers it), no
// start follows it, the sequence ends, and nothing runs on behind a closed
// window (the power-stage test's close ends with its final cycles, exactly).
// How soon the stop comes on an
// idle machine is the benchmark's stop_latency lines.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/eventpump.h"
#include "common/paramimage.h"
#include "common/projectfile.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/main.h"
#include "monitor/debug_0875.h"
#include "monitor/serviceconsole.h"
#include "monitor/start_stop.h"
#include "monitor/startform74.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "production/testboard.h"
#include "production/umformertest0743.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"
#include "support/user_input.h"

namespace {
namespace stop_table_panels_test {

namespace {

using kavex::sim::Fault;

enum class Sequence {
  PanelCycle,       // "Start/Stop Platform", its timed on/off cycle running
  Console,          // the service console of the newer map
  PowerStagePanel,  // "Start/Stop Platform_74", as the power-stage test shows it
  PowerStageCycle,  // the power-stage test's own cycle (DC link, pairs, self-test)
  FieldPlate0873,   // first family: the field plate's "circle Test"
  PdpInt0873,       // first family: the PDP Int "circle Test"
  Chopper0918,      // second family: the brake chopper's "circle Test"
  FieldPlate0918,   // second family: the field plate's "circle Test"
};
// StartThenStop: a tick waits for the late reply of a read the converter left
// unanswered; meanwhile the user clicks START, then STOP.
// LateRead: a read of the tick or cycle is answered 60 ms late, within its
// wait, and the stop comes while it waits.
enum class Moment { SetValuePending, SilentRead, Pause, BoxOpen, LateStartBox, BetweenBoxes, StartThenStop, LateRead };
// EscTyped: Esc typed as the window system routes it, to the window that
// has the keyboard at that moment (Esc goes to the test window's control).
enum class Means { StopButton, CycleStop, EscButton, Esc, EscTyped, CloseBox };

struct Cell {
  Sequence sequence;
  Moment moment;
  Means means;
};

const char* Name(Sequence s) {
  switch (s) {
    case Sequence::PanelCycle: return "PanelCycle";
    case Sequence::Console: return "Console";
    case Sequence::PowerStagePanel: return "PowerStagePanel";
    case Sequence::PowerStageCycle: return "PowerStageCycle";
    case Sequence::FieldPlate0873: return "FieldPlate0873";
    case Sequence::PdpInt0873: return "PdpInt0873";
    case Sequence::Chopper0918: return "Chopper0918";
    case Sequence::FieldPlate0918: return "FieldPlate0918";
  }
  return "?";
}
const char* Name(Moment m) {
  switch (m) {
    case Moment::SetValuePending: return "SetValuePending";
    case Moment::SilentRead: return "SilentRead";
    case Moment::Pause: return "Pause";
    case Moment::BoxOpen: return "BoxOpen";
    case Moment::LateStartBox: return "LateStartBox";
    case Moment::BetweenBoxes: return "BetweenBoxes";
    case Moment::StartThenStop: return "StartThenStop";
    case Moment::LateRead: return "LateRead";
  }
  return "?";
}
const char* Name(Means m) {
  switch (m) {
    case Means::StopButton: return "StopButton";
    case Means::CycleStop: return "CycleStop";
    case Means::EscButton: return "EscButton";
    case Means::Esc: return "Esc";
    case Means::EscTyped: return "EscTyped";
    case Means::CloseBox: return "CloseBox";
  }
  return "?";
}

bool IsBoard(Sequence s) { return s >= Sequence::FieldPlate0873; }
bool IsBox(Moment m) { return m == Moment::BoxOpen || m == Moment::LateStartBox; }
// The means that close the window.
bool Closes(Means m) {
  return m == Means::EscButton || m == Means::Esc || m == Means::EscTyped || m == Means::CloseBox;
}

std::vector<Cell> AllCells() {
  std::vector<Cell> cells;
  for (Sequence s : {Sequence::PanelCycle, Sequence::Console, Sequence::PowerStagePanel, Sequence::PowerStageCycle,
                     Sequence::FieldPlate0873, Sequence::PdpInt0873, Sequence::Chopper0918, Sequence::FieldPlate0918})
    for (Moment m : {Moment::SetValuePending, Moment::SilentRead, Moment::Pause, Moment::BoxOpen, Moment::LateStartBox,
                     Moment::BetweenBoxes, Moment::StartThenStop, Moment::LateRead})
      for (Means means :
           {Means::StopButton, Means::CycleStop, Means::EscButton, Means::Esc, Means::EscTyped, Means::CloseBox}) {
        // "Stop Zyklus" belongs to the start/stop panel's cycle alone.
        if (means == Means::CycleStop && s != Sequence::PanelCycle) continue;
        // Esc while a message box is open answers the box; it never reaches
        // the window beneath.
        if (IsBox(m) && means == Means::Esc) continue;
        // The power-stage test's cycle opens no message box: a request
        // without answer turns its indicator red.
        if (s == Sequence::PowerStageCycle && IsBox(m)) continue;
        // Only the spindle panels start the spindle.
        if ((m == Moment::LateStartBox || m == Moment::StartThenStop) && (s == Sequence::PowerStageCycle || IsBoard(s)))
          continue;
        if (m == Moment::LateRead && IsBoard(s)) continue;
        // START of the panel, not of its cycle.
        if (m == Moment::StartThenStop && means == Means::CycleStop) continue;
        // The board tests send no set value, and their loops have no pause:
        // between two steps they pass through the window messages once, so
        // a click lands in a wait or in a box.
        if (IsBoard(s) && (m == Moment::SetValuePending || m == Moment::Pause)) continue;
        // Between two of its RS232 boxes: a board test on a silent board.
        if (m == Moment::BetweenBoxes && !IsBoard(s)) continue;
        // Right after the user has closed a board test's RS232 box, Esc goes
        // to whichever window has the keyboard then: the test window must
        // have it back at once.
        if (means == Means::EscTyped && m != Moment::BetweenBoxes) continue;
        // The "ESC" control of the production test windows.
        if (means == Means::EscButton && s != Sequence::PowerStageCycle && !IsBoard(s)) continue;
        cells.push_back({s, m, means});
      }
  return cells;
}

constexpr const char* kRs232 = "RS232 Fehler, falsche oder keine Antwort vom Umformer !";
// One request's time: the spindle windows' requests wait 100 ms; "all off"
// after a request that went unanswered first waits up to that long for the
// line to fall quiet. On top, what a busy machine may add: a sanitized
// build beside busy cores delays a send by hundreds of ms. The bound stays
// far below the power-stage self-test's 10 s wait for a silent converter.
constexpr qint64 kRequestMs = 100;
constexpr qint64 kSlackMs = 2500;
// A stop that cuts a read goes out within that read's time and this much.
constexpr qint64 kCutReadSlackMs = 20;
// The board tests' requests wait up to 1 s.
constexpr qint64 kBoardRequestMs = 1000;
// How long the tests look for anything that still goes out.
constexpr int kQuietMs = 400;
// A start the converter carries out but answers this late, after its wait.
constexpr int kLateStartMs = 300;
// STOP this long after START: both while the tick waits.
constexpr int kStartToStopMs = 200;

struct Write {
  qint64 at = 0;
  std::vector<std::uint8_t> bytes;
};

class StopTablePanelsTest : public SimulatedConverterTest<road::RoadTest>, public ::testing::WithParamInterface<Cell> {
 protected:
  void SetUp() override {
    road::RoadTest::SetUp();
    oldDir_ = QDir::currentPath();
    ASSERT_TRUE(dir_.isValid());
    Form1->ProgramDir = dir_.path();
    QDir(dir_.path()).mkpath(QStringLiteral("Projectfiles"));
    QDir(dir_.path()).mkpath(QStringLiteral("Debug"));
    kavex::TestBoardForm::TimeScale = 0.05;
    // Pauses between two ticks or cycles well beyond one request time: a
    // stop that waits for the next tick cannot pass for one that went out
    // at once.
    kavex::StartStopPanel::TickIntervalMs = 400;
    kavex::ServiceConsole::TickIntervalMs = 400;
    TUmformertest74::CycleIntervalMs = 1000;
    // Curve slot 3 is active: 3,000 .. 60,000 rpm.
    ParamImage.General.Options.CurrentCurveIndex = 2;
    ParamImage.Curve(3).MinSpeed = 300;
    ParamImage.Curve(3).MaxSpeed = 6000;
    clock_.start();
    onMessage = [this] {
      messageTimes_.push_back(clock_.elapsed());
      if (boxArmed_) {
        boxArmed_ = false;
        RealBox(messages.back().text);
      }
    };
    // A stop that never ends its sequence fails the cell instead of hanging it.
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the sequence did not end; requests: " << Joined(Log());
      for (kavex::KavexForm* w : std::initializer_list<kavex::KavexForm*>{StartStop, Form7, startform0743,
                                                                          Umformertest74, Testform0873, Testform0918})
        if (w && w->isVisible()) w->Close();
    });
    watchdog_.start(30000);
  }
  void TearDown() override {
    watchdog_.stop();
    if (kavex::HasLink() && kavex::TestSeam(kavex::Link()).ComPort) {
      kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite = linkWrite_;
      kavex::TestSeam(kavex::Link()).ComPort->Close();
    }
    CloseAndStop();
    kavex::TestBoardForm::TimeScale = 1.0;
    kavex::StartStopPanel::TickIntervalMs = 100;
    kavex::ServiceConsole::TickIntervalMs = 100;
    TUmformertest74::CycleIntervalMs = 200;
    QDir::setCurrent(oldDir_);
    SimulatedConverterTest::TearDown();
  }

  // ---- the converter ----------------------------------------------------------------

  void StartConverter(const char* type, bool older, int baud, bool board = false) {
    kavex::sim::SimOptions o;
    o.typeCode = type;
    o.generation = older ? kavex::sim::Generation::Older : kavex::sim::Generation::Newer;
    o.baud = baud;
    o.testBoard = board;
    path_ = StartSim(sim, o);
    kavex::Link().SetConverterType(QString::fromLatin1(type));
    const auto key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
    kavex::SetActiveConfigKey({key[0], key[1]});
    OpenLinkPort(path_, baud);
    // Every write to the line, with its time.
    linkWrite_ = kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite;
    kavex::TestSeam(kavex::Link()).ComPort->BeforeWrite = [this](const std::uint8_t* data, int count) {
      if (linkWrite_) linkWrite_(data, count);
      writes_.push_back({clock_.elapsed(), std::vector<std::uint8_t>(data, data + count)});
    };
  }
  void WriteTestFile(const char* name) {
    TParameterImage image{};
    std::memcpy(image.Magic, "PSZ5", 4);
    ASSERT_TRUE(kavex::WriteProjectFile(dir_.path() + QStringLiteral("/Projectfiles/") + QLatin1String(name), image));
  }
  void AddFault(Fault f) { sim.addFault(f); }
  void Silence() { AddFault({.when = Fault::When::Always, .what = Fault::What::NoReply}); }
  std::vector<std::string> Log() const { return sim.requestLogHex(); }
  // The last requests of the log (enough to see what happened).
  static std::string Joined(const std::vector<std::string>& log) {
    std::string s;
    for (std::size_t i = log.size() > 40 ? log.size() - 40 : 0; i < log.size(); ++i) s += log[i] + "; ";
    return s;
  }
  // A request starting with `head` came after the first `mark`.
  bool SentSince(std::size_t mark, std::uint8_t head) const {
    const auto log = sim.requestLog();
    for (std::size_t i = mark; i < log.size(); ++i)
      if (!log[i].empty() && log[i][0] == head) return true;
    return false;
  }
  bool SpindleRunning() {
    return sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().running; });
  }
  static bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > limitMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  static void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // ---- the user's stop -----------------------------------------------------------------

  // The stop as the cell's means gives it, queued as the window system does.
  void Stop(QWidget* window, QWidget* button) {
    switch (GetParam().means) {
      case Means::StopButton:
      case Means::CycleStop: user::ClickQueued(button); break;
      case Means::EscButton: user::ClickQueued(escButton_); break;
      case Means::Esc: user::KeyQueued(window, Qt::Key_Escape); break;
      case Means::EscTyped:
        if (QWidget* keyboard = QApplication::activeWindow()) user::KeyQueued(keyboard, Qt::Key_Escape);
        else ADD_FAILURE() << "no window has the keyboard: the Esc goes nowhere";
        break;
      case Means::CloseBox: user::CloseQueued(window); break;
    }
  }
  // Once `moment()` holds (checked every millisecond, also while the link
  // waits), the stop goes in; clickAt_ is then its time.
  void StopWhen(std::function<bool()> moment, QWidget* window, QWidget* button) {
    auto* poll = new QTimer(window);
    poll->setTimerType(Qt::PreciseTimer);
    QObject::connect(poll, &QTimer::timeout, window, [this, poll, moment, window, button] {
      if (!moment()) return;
      poll->stop();
      poll->deleteLater();
      clickAt_ = clock_.elapsed();
      logAtClick_ = sim.requestLog().size();
      Stop(window, button);
    });
    poll->start(1);
  }
  // Once `moment()` holds, the user clicks `start`, and STOP (as the cell's
  // means gives it) kStartToStopMs later; clickAt_ is then the time of STOP.
  void StartThenStopWhen(std::function<bool()> moment, QWidget* window, QWidget* start, QWidget* button) {
    auto* poll = new QTimer(window);
    poll->setTimerType(Qt::PreciseTimer);
    QObject::connect(poll, &QTimer::timeout, window, [this, poll, moment, window, start, button] {
      if (!moment()) return;
      poll->stop();
      poll->deleteLater();
      user::ClickQueued(start);
      QTimer::singleShot(kStartToStopMs, window, [this, window, button] {
        clickAt_ = clock_.elapsed();
        logAtClick_ = sim.requestLog().size();
        Stop(window, button);
      });
    });
    poll->start(1);
  }
  // The next message box is a real one: while it is open the stop goes in
  // (on the window it blocks); clickAt_ is then its time. The user presses
  // the box's OK once `taken` holds (the stop has acted), or after far
  // longer than a request takes.
  void StopInTheNextBox(QWidget* window, QWidget* button, std::function<bool()> taken) {
    boxArmed_ = true;
    boxWindow_ = window;
    boxButton_ = button;
    boxStopTaken_ = std::move(taken);
  }
  void RealBox(const QString& text) {
    // Between two boxes the user answers this one at once, and the stop
    // comes while the next request waits.
    const bool stopInBox = IsBox(GetParam().moment);
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    boxMessages_ = messages.size();
    auto* poll = new QTimer(&box);
    QObject::connect(poll, &QTimer::timeout, &box, [this, poll, &box, stopInBox] {
      if (!box.isVisible()) return;
      if (stopInBox && !boxStopQueued_) {
        boxStopQueued_ = true;
        clickAt_ = clock_.elapsed();
        logAtClick_ = sim.requestLog().size();
        Stop(boxWindow_, boxButton_);
        return;
      }
      if (stopInBox && !boxStopTaken_() && clock_.elapsed() - clickAt_ < kRequestMs + kSlackMs) return;
      poll->stop();
      if (stopInBox) {
        boxOpenAtStop_ = boxStopTaken_();
        boxMessagesInBox_ = messages.size() - boxMessages_;
      }
      user::ClickQueued(box.button(QMessageBox::Ok));
    });
    poll->start(5);
    box.exec();
    if (stopInBox) return;
    // The user has closed the box; the stop comes while the next request waits.
    const std::size_t mark = sim.requestLog().size();
    StopWhen([this, mark] { return sim.requestLog().size() > mark; }, boxWindow_, boxButton_);
  }

  // ---- what the cells check ---------------------------------------------------------------

  // The click reached its control and its handler ran: a stop button's
  // window stays open, Esc and the close box have closed theirs.
  void ExpectTheStopWasTaken(QWidget* window, const QSignalSpy& clicked) {
    if (IsBox(GetParam().moment)) {
      EXPECT_TRUE(boxStopQueued_) << "the box never opened";
      // The stop acted at the click, while the box stayed open; nothing
      // opened another box over it.
      EXPECT_TRUE(boxOpenAtStop_) << "the stop waited for the box to be answered";
      EXPECT_EQ(boxMessagesInBox_, 0u) << "a box opened over the open box";
    }
    switch (GetParam().means) {
      case Means::StopButton:
      case Means::CycleStop:
        EXPECT_GE(clicked.count(), 1) << "the click never reached the stop button";
        EXPECT_TRUE(window->isVisible());
        break;
      case Means::EscButton:
      case Means::Esc:
      case Means::EscTyped:
      case Means::CloseBox:
        EXPECT_FALSE(window->isVisible()) << "ESC, Esc or the close box did not close the window";
        break;
    }
  }
  // The first write of `stop` after the click, within `bound`, and none of
  // `starts` after it (on the line and at the converter).
  void ExpectStopFirst(std::uint8_t stop, const std::vector<std::uint8_t>& starts, qint64 bound) {
    ASSERT_GE(clickAt_, 0) << "the moment never came; requests: " << Joined(Log());
    const auto first = std::find_if(writes_.begin(), writes_.end(), [&](const Write& w) {
      return w.at >= clickAt_ && !w.bytes.empty() && w.bytes[0] == stop;
    });
    ASSERT_NE(first, writes_.end()) << "no stop after the click; requests: " << Joined(Log());
    EXPECT_LE(first->at - clickAt_, bound) << "the stop waited; requests: " << Joined(Log());
    for (auto w = first; w != writes_.end(); ++w)
      EXPECT_EQ(std::count(starts.begin(), starts.end(), w->bytes[0]), 0)
          << "a start after the stop; requests: " << Joined(Log());
    const auto log = sim.requestLog();
    const auto stopped = std::find_if(log.begin() + std::ptrdiff_t(std::min(logAtClick_, log.size())), log.end(),
                                      [&](const kavex::sim::Bytes& r) { return !r.empty() && r[0] == stop; });
    ASSERT_NE(stopped, log.end());
    for (auto r = stopped; r != log.end(); ++r)
      EXPECT_EQ(std::count(starts.begin(), starts.end(), (*r)[0]), 0) << "the converter got a start after the stop";
  }
  // A closed window sends nothing more.
  void ExpectNothingRunsHidden(const QTimer* timer) {
    if (!Closes(GetParam().means)) return;
    if (timer) {
      EXPECT_FALSE(timer->isActive());
    }
    sim.waitForRequests(sim.requestLog().size() + 1, 50);  // what was on its way
    const std::size_t closed = sim.requestLog().size();
    Pump(kQuietMs);
    EXPECT_EQ(sim.requestLog().size(), closed) << "requests after the close: " << Joined(Log());
  }

  // ---- the spindle windows ---------------------------------------------------------------------

  // A cell of a window that starts the spindle: `start` is the user's start,
  // `setValue` sends a set value after it (when the start alone sends
  // none), `button` the cell's stop control, `startButton` the window's
  // START.
  void SpindleCell(kavex::KavexForm* window, QWidget* button, const QTimer* timer, const std::function<void()>& start,
                   const std::function<void()>& setValue, QWidget* startButton) {
    QSignalSpy clicked(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked);
    const Moment moment = GetParam().moment;
    const auto started = [this] { return SpindleRunning(); };
    // The first tick has run (it sends the set value the activation chose).
    ASSERT_TRUE(WaitUntil([this] { return SentSince(0, 0x0C) && !kavex::Link().TurnHeld(); }));
    const Fault slowSetValue{
        .when = Fault::When::Command, .match = 0x01, .what = Fault::What::Delay, .value = 60, .times = 1};
    std::size_t mark = 0;
    switch (moment) {
      case Moment::SetValuePending:
        // The set value is answered after 60 ms; the stop comes meanwhile.
        if (!setValue) AddFault(slowSetValue);
        mark = sim.requestLog().size();
        start();
        if (setValue) {
          ASSERT_TRUE(WaitUntil(started));
          AddFault(slowSetValue);
          mark = sim.requestLog().size();
          setValue();
        }
        StopWhen([this, mark] { return SentSince(mark, 0x01); }, window, button);
        break;
      case Moment::SilentRead:
        start();
        ASSERT_TRUE(WaitUntil(started));
        Silence();
        mark = sim.requestLog().size();
        StopWhen([this, mark] { return SentSince(mark, 0x0C) && kavex::Link().LinkBusy(); }, window, button);
        break;
      case Moment::LateRead:
        start();
        ASSERT_TRUE(WaitUntil(started));
        AddFault({.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::Delay, .value = 60, .times = 1});
        mark = sim.requestLog().size();
        StopWhen([this, mark] { return SentSince(mark, 0x0C) && kavex::Link().LinkBusy(); }, window, button);
        break;
      case Moment::Pause:
        start();
        ASSERT_TRUE(WaitUntil(started));
        mark = sim.requestLog().size();
        StopWhen(
            [this, mark] {
              return sim.requestLog().size() > mark + 1 && !kavex::Link().LinkBusy() && !kavex::Link().TurnHeld();
            },
            window, button);
        break;
      case Moment::BoxOpen:
      case Moment::LateStartBox:
        // START goes unanswered, or is answered after its wait while the
        // spindle runs up: the no-answer box opens.
        if (moment == Moment::BoxOpen)
          AddFault({.when = Fault::When::Command, .match = 0x24, .what = Fault::What::NoReply, .times = 1});
        else
          AddFault({.when = Fault::When::Command,
                    .match = 0x24,
                    .what = Fault::What::Delay,
                    .value = kLateStartMs,
                    .times = 1});
        StopInTheNextBox(window, button, [this] { return SentSince(logAtClick_, 0x25); });
        start();
        break;
      case Moment::StartThenStop:
        // The spindle stands. The next read goes unanswered: the tick waits
        // for its late reply before its next request, and START, then STOP
        // come meanwhile.
        AddFault({.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::NoReply, .times = 1});
        mark = sim.requestLog().size();
        StartThenStopWhen([this, mark] { return SentSince(mark, 0x0C) && kavex::Link().LinkBusy(); }, window,
                          startButton, button);
        break;
      case Moment::BetweenBoxes: FAIL() << "no such cell";
    }
    EXPECT_TRUE(WaitUntil([&] {
      return clickAt_ >= 0 && SentSince(0, 0x25) && (clicked.count() > 0 || !window->isVisible());
    })) << "requests: "
        << Joined(Log());
    Pump(kQuietMs);
    ExpectTheStopWasTaken(window, clicked);
    // START and the set speed it sends: neither after the stop that
    // followed the click.
    if (moment == Moment::StartThenStop) ExpectStopFirst(0x25, {0x24, 0x01}, kRequestMs + kSlackMs);
    else ExpectStopFirst(0x25, {0x24}, kRequestMs + kSlackMs);
    // Within the read's own time, and a little more.
    if (moment == Moment::SilentRead || moment == Moment::LateRead)
      ExpectStopWithinTheCutRead(0x25, double(kRequestMs + kCutReadSlackMs));
    // A converter that answers (late) gets no error box after the stop.
    for (std::size_t i = 0; i < messages.size() && IsBox(moment); ++i)
      if (messageTimes_[i] >= clickAt_) {
        EXPECT_NE(messages[i].text, Formstart->MsgNoResponse) << "an error box after the stop";
      }
    EXPECT_TRUE(kavex::Link().StopLatched());
    EXPECT_FALSE(SpindleRunning());
    ExpectNothingRunsHidden(timer);
    sim.clearFaults();
    if (window->isVisible()) window->Close();
  }

  // The stop (or switch-off) reached the converter right behind the read it
  // cut short, within `limitMs` of it on the converter's clock: it waited
  // neither for the read's answer nor for a late one behind it.
  void ExpectStopWithinTheCutRead(std::uint8_t stop, double limitMs) {
    const auto log = sim.requestLog();
    const auto times = sim.requestTimes();
    std::size_t at = logAtClick_;
    while (at < log.size() && (log[at].empty() || log[at][0] != stop)) ++at;
    ASSERT_LT(at, log.size()) << "no stop after the click; requests: " << Joined(Log());
    ASSERT_GT(at, 0u);
    EXPECT_EQ(log[at - 1][0], 0x0C) << "the stop did not follow the read it cut; requests: " << Joined(Log());
    EXPECT_LE(times[at] - times[at - 1], limitMs) << "the stop waited; requests: " << Joined(Log());
  }

  // ---- the power-stage test's cycle ------------------------------------------------------------

  void PowerStageCell(TUmformertest74& f) {
    QWidget* button = f.Button12;  // "Aus"
    escButton_ = f.Passoverbtn2;
    QSignalSpy clicked(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked);
    // The first cycle after the activation has switched everything off.
    ASSERT_TRUE(WaitUntil([this] { return SentSince(0, 0x2C) && !kavex::Link().TurnHeld(); }));
    // The DC link on first.
    const auto switchedOn = [this] { return SentSince(0, 0x05) && !kavex::Link().LinkBusy(); };
    std::size_t mark = 0;
    switch (GetParam().moment) {
      case Moment::SetValuePending:
        AddFault({.when = Fault::When::Command, .match = 0x05, .what = Fault::What::Delay, .value = 60, .times = 1});
        mark = sim.requestLog().size();
        QTest::mouseClick(f.Button1, Qt::LeftButton);  // "EIN"
        StopWhen([this, mark] { return SentSince(mark, 0x05); }, &f, button);
        break;
      case Moment::SilentRead:
        // The self-test waits up to 10 s for a converter that has gone silent.
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil(switchedOn));
        Silence();
        mark = sim.requestLog().size();
        QTest::mouseClick(f.Button11, Qt::LeftButton);  // "Start Test"
        StopWhen([this, mark] { return SentSince(mark, 0x2D); }, &f, button);
        break;
      case Moment::Pause:
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil(switchedOn));
        mark = sim.requestLog().size();
        StopWhen(
            [this, mark] {
              return sim.requestLog().size() > mark + 1 && !kavex::Link().LinkBusy() && !kavex::Link().TurnHeld();
            },
            &f, button);
        break;
      case Moment::LateRead:
        // A read of the cycle is answered 60 ms late, within its wait; the
        // stop cuts that wait.
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil(switchedOn));
        AddFault({.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::Delay, .value = 60, .times = 1});
        mark = sim.requestLog().size();
        StopWhen([this, mark] { return SentSince(mark, 0x0C) && kavex::Link().LinkBusy(); }, &f, button);
        break;
      case Moment::BoxOpen:
      case Moment::LateStartBox:
      case Moment::BetweenBoxes:
      case Moment::StartThenStop: FAIL() << "no such cell";
    }
    EXPECT_TRUE(WaitUntil([&] {
      return clickAt_ >= 0 && SentSince(mark, 0x2C) && (clicked.count() > 0 || !f.isVisible());
    })) << "requests: "
        << Joined(Log());
    Pump(kQuietMs);
    ExpectTheStopWasTaken(&f, clicked);
    // "All off" first; no DC-link value, pair or self-test after it.
    // After the self-test that the stop cut short, "all off" waits up to one
    // request time for the line to fall quiet (a late answer is not taken
    // for its own).
    const qint64 settle = GetParam().moment == Moment::SilentRead ? kRequestMs : 0;
    ExpectStopFirst(0x2C, {0x05, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2D}, kRequestMs + settle + kSlackMs);
    EXPECT_FALSE(f.State.DcLinkOn);
    // Within the cut read's own time, and a little more.
    if (GetParam().moment == Moment::LateRead) ExpectStopWithinTheCutRead(0x2C, double(kRequestMs + kCutReadSlackMs));
    if (Closes(GetParam().means)) ExpectFinalCycles(GetParam().means == Means::EscButton ? 2 : 1);
    ExpectNothingRunsHidden(f.Timer1);
    sim.clearFaults();
    if (f.isVisible()) f.Close();
  }

  // A close of the power-stage test: after the switch-off at the click,
  // `cycles` whole cycles with everything off (the three read-outs, then
  // "all off" with the bytes the last read left behind), then nothing. Before
  // the switch-off only the read that the stop cut short.
  void ExpectFinalCycles(int cycles) {
    const std::vector<std::string> finalCycle = {"0C 9B 02", "0C 29 02", "0C 85 02", "2C 85 02"};
    const auto switchedOff = [this] {
      const auto log = Log();
      for (std::size_t i = logAtClick_; i < log.size(); ++i)
        if (log[i].rfind("2C", 0) == 0) return i;
      return log.size();
    };
    EXPECT_TRUE(WaitUntil([&] { return Log().size() >= switchedOff() + 1 + finalCycle.size() * std::size_t(cycles); }))
        << "requests: " << Joined(Log());
    Pump(kQuietMs);
    const auto log = Log();
    const std::size_t at = switchedOff();
    ASSERT_LT(at, log.size()) << "no switch-off after the click; requests: " << Joined(log);
    for (std::size_t i = logAtClick_; i < at; ++i)
      EXPECT_EQ(log[i].rfind("0C", 0), 0u) << "before the switch-off: " << log[i];
    std::vector<std::string> expected;
    for (int n = 0; n < cycles; ++n) expected.insert(expected.end(), finalCycle.begin(), finalCycle.end());
    EXPECT_EQ(std::vector<std::string>(log.begin() + std::ptrdiff_t(at) + 1, log.end()), expected)
        << "requests: " << Joined(log);
  }

  // ---- the repeated board tests -------------------------------------------------------------------

  // The board has gone silent; `circle` starts the repeated test, `stopPanel`
  // stops it (these tests' stops send no request of their own: the wire
  // shows the stop as the end of the test's requests).
  void BoardCell(kavex::TestBoardForm& f, QWidget* circle, QWidget* stopPanel) {
    QSignalSpy clicked(static_cast<QAbstractButton*>(stopPanel), &QAbstractButton::clicked);
    Silence();
    messages.clear();
    messageTimes_.clear();
    const std::size_t mark = sim.requestLog().size();
    escButton_ = f.Passoverbtn2;
    // In a box, the user answers it once the stop has reached the window.
    QSignalSpy escClicked(static_cast<QAbstractButton*>(escButton_), &QAbstractButton::clicked);
    if (GetParam().moment == Moment::BoxOpen || GetParam().moment == Moment::BetweenBoxes)
      StopInTheNextBox(&f, stopPanel, [&f, &clicked, &escClicked] {
        return clicked.count() > 0 || escClicked.count() > 0 || !f.isVisible();
      });
    else StopWhen([this, mark] { return sim.requestLog().size() > mark; }, &f, stopPanel);
    // The test runs in the click's handler until it ends.
    QTest::mouseClick(circle, Qt::LeftButton);
    const qint64 endedAt = clock_.elapsed();
    ASSERT_GE(clickAt_, 0) << "the moment never came; requests: " << Joined(Log());
    ExpectTheStopWasTaken(&f, clicked);
    EXPECT_LE(endedAt - clickAt_, kBoardRequestMs + kSlackMs) << "the test ran on after the stop";
    // No RS232 box after the stop.
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (messageTimes_[i] >= clickAt_) {
        EXPECT_NE(messages[i].text, QLatin1String(kRs232)) << "a box after the stop";
      }
    }
    if (f.isVisible()) {
      EXPECT_TRUE(circle->isEnabled());
    }
    // Nothing of the test went out after the stop (the request it cut had
    // reached the board before it), nor goes out any more.
    sim.waitForRequests(sim.requestLog().size() + 1, 50);
    Pump(kQuietMs);
    EXPECT_EQ(sim.requestLog().size(), logAtClick_) << "requests after the stop: " << Joined(Log());
    sim.clearFaults();
    if (f.isVisible()) f.Close();
  }

  QTemporaryDir dir_;
  QString oldDir_;
  QString path_;
  QElapsedTimer clock_;
  QTimer watchdog_;
  std::function<void(const std::uint8_t*, int)> linkWrite_;
  std::vector<Write> writes_;
  std::vector<qint64> messageTimes_;
  qint64 clickAt_ = -1;
  std::size_t logAtClick_ = 0;
  bool boxArmed_ = false;
  bool boxStopQueued_ = false;
  bool boxOpenAtStop_ = false;
  std::size_t boxMessages_ = 0;
  std::size_t boxMessagesInBox_ = 0;
  std::function<bool()> boxStopTaken_;
  QWidget* boxWindow_ = nullptr;
  QWidget* boxButton_ = nullptr;
  QWidget* escButton_ = nullptr;  // the window's "ESC"
};

TEST_P(StopTablePanelsTest, TheStopWins) {
  const Cell cell = GetParam();
  bool ran = false;
  switch (cell.sequence) {
    case Sequence::PanelCycle: {
      StartConverter("0875", false, 115200);
      onModal = [&](kavex::KavexForm* w) {
        ASSERT_EQ(w, StartStop);
        ran = true;
        TStartStop& p = *StartStop;
        // On phases of 30 s: the spindle runs while the cell plays.
        p.SpinEdit1->setValue(30);
        SpindleCell(
            &p, cell.means == Means::CycleStop ? static_cast<QWidget*>(p.Button1) : p.Panel4, p.Timer11,
            [&p] { QTest::mouseClick(p.Button4, Qt::LeftButton); },
            [&p] { p.TrackBar1->setValue(p.TrackBar1->value() + 1000); }, p.Panel5);
        EXPECT_FALSE(p.Cycle.CycleActive) << "the cycle goes on";
      };
      StartStop->ShowModal();
      break;
    }
    case Sequence::Console: {
      StartConverter("0875", false, 115200);
      onModal = [&](kavex::KavexForm* w) {
        ASSERT_EQ(w, Form7);
        ran = true;
        SpindleCell(
            Form7, Form7->Panel4, Form7->Timer1, [] { QTest::mouseClick(Form7->Panel5, Qt::LeftButton); }, {},
            Form7->Panel5);
      };
      Form7->ShowModal();
      break;
    }
    case Sequence::PowerStagePanel: {
      StartConverter("0743", false, 115200);
      onModal = [&](kavex::KavexForm* w) {
        ASSERT_EQ(w, startform0743);
        ran = true;
        Tstartform0743& p = *startform0743;
        p.SpinEdit2->setValue(20000);
        SpindleCell(
            &p, p.Panel4, p.Timer11, [&p] { QTest::mouseClick(p.Panel5, Qt::LeftButton); }, {}, p.Panel5);
      };
      startform0743->ShowForPowerStageTest();
      break;
    }
    case Sequence::PowerStageCycle: {
      StartConverter("0743", true, 9600);
      WriteTestFile("Test0743.ps5");
      onModal = [&](kavex::KavexForm* w) {
        ASSERT_EQ(w, Umformertest74);
        ran = true;
        ASSERT_TRUE(Umformertest74->Timer1On());
        PowerStageCell(*Umformertest74);
      };
      Formstart->Umformertest_0743->trigger();
      break;
    }
    case Sequence::FieldPlate0873:
    case Sequence::PdpInt0873: {
      StartConverter("0873", true, 9600, true);
      WriteTestFile("Test0873.ps5");
      onModal = [&](kavex::KavexForm* w) {
        ASSERT_EQ(w, Testform0873);
        ran = true;
        TTestform0873& f = *Testform0873;
        if (cell.sequence == Sequence::FieldPlate0873) BoardCell(f, f.Panel8, f.Panel9);
        else BoardCell(f, f.Panel20, f.Panel21);
      };
      Formstart->Test08731->trigger();
      break;
    }
    case Sequence::Chopper0918:
    case Sequence::FieldPlate0918: {
      StartConverter("0918", true, 9600, true);
      UsePorts({path_});
      WriteTestFile("Test0918.ps5");
      onModal = [&](kavex::KavexForm* w) {
        ASSERT_EQ(w, Testform0918);
        ran = true;
        TTestform0918& f = *Testform0918;
        if (cell.sequence == Sequence::Chopper0918) BoardCell(f, f.Panel24, f.Panel23);
        else BoardCell(f, f.Panel8, f.Panel9);
      };
      Formstart->Test09181->trigger();
      break;
    }
  }
  EXPECT_TRUE(ran) << "the window never opened";
  EXPECT_EQ(kavex::ModalsOpenedWhileHeld(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, StopTablePanelsTest, ::testing::ValuesIn(AllCells()),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                           return std::string(Name(info.param.sequence)) + "_" + Name(info.param.moment) + "_" +
                                  Name(info.param.means);
                         });

}  // namespace

}  // namespace stop_table_panels_test
}  // namespace
