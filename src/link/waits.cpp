// The wait that every request of the link uses: a nested event loop that
// wakes on received bytes or on its time-out, runs timers, serial input and
// posted work meanwhile, and holds the user's input back; the seams that
// drive or lengthen it in tests; and the user's stop that cuts it.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "link/linkcore.h"

namespace kavex {

namespace {

// The wait in progress (there is at most one: a second is refused).
struct ActiveWait {
  QEventLoop* loop = nullptr;
  const std::function<bool()>* done = nullptr;
  TComPort* port = nullptr;
  int expect = 1;        // bytes still to come before done() can hold (1: unknown)
  bool cuttable = true;  // a user's stop may end it
  ConverterLink* link = nullptr;
};
ActiveWait* currentWait = nullptr;

// The least time of every wait (see SetLeastWaitMs).
int leastWaitMs = 0;

// Says whether an answer is still on its way when a wait's time is up (see
// SetAnswerGuard), and the most a wait goes on for it, in steps.
ConverterLink::AnswerGuard& TheAnswerGuard() {
  static ConverterLink::AnswerGuard guard;
  return guard;
}
constexpr int kMostOvertimeMs = 5000;
constexpr int kOvertimeStepMs = 5;

}  // namespace

namespace linkcore {

// Runs the waits in place of the event loop (see SetWaitDriver).
ConverterLink::WaitDriver& TheWaitDriver() {
  static ConverterLink::WaitDriver driver;
  return driver;
}

bool AnswerOnItsWay(ConverterLink& f, int withinMs, int gapMs) {
  TComPort* const port = LinkPrivate::Port(f);
  return TheAnswerGuard() && port && !f.PortFailed() && TheAnswerGuard()(*port, withinMs, gapMs);
}

void WakeWait(bool force, int received) {
  if (!currentWait) return;
  if (force || (*currentWait->done)()) {
    currentWait->loop->quit();
    return;
  }
  if (currentWait->expect > 1 && currentWait->port) {
    currentWait->expect = std::max(1, currentWait->expect - received);
    currentWait->port->SetWakeThreshold(currentWait->expect);
  }
}

// Runs timers, serial input and posted work until done() holds, the port
// fails or timeoutMs have passed since `clock` started (and, with an answer
// guard, no answer sent within answerWithinMs of the request, -1: timeoutMs,
// is on its way). The user's input waits until this returns: a click or key
// that came meanwhile runs after it, so nothing the user starts can open a
// window inside the wait. The thread sleeps in between.
//
// A wait for the line rather than for an answer (`forAnswer` false: the
// settling after an unanswered request, a look for bytes behind an answer)
// takes its own time, not the least time of the waits for answers. A look
// for the rest of an answer (`pieceGapMs`) asks the guard only for a byte
// that follows the one before within that time.
void RunWait(ConverterLink& f, const std::function<bool()>& done, int timeoutMs, const QElapsedTimer& clock,
             int expectBytes, int answerWithinMs, bool forAnswer, int pieceGapMs) {
  if (f.PortFailed() || done()) return;
  const int within = answerWithinMs >= 0 ? answerWithinMs : timeoutMs;
  qint64 left = qint64(forAnswer ? std::max(timeoutMs, leastWaitMs) : timeoutMs) - clock.elapsed();
  if (left <= 0 && (TheWaitDriver() || !AnswerOnItsWay(f, within, pieceGapMs))) {
    // The time was up before the wait began (the machine was busy since the
    // request went out): what has arrived meanwhile still counts.
    if (!TheWaitDriver()) LinkPrivate::TakeWaitingInput(f);
    LinkPrivate::ShowPendingReports(f);
    return;
  }
  left = std::max<qint64>(left, 0);
  if (TheWaitDriver()) {
    TheWaitDriver()(done, int(left));
    LinkPrivate::ShowPendingReports(f);
    return;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QElapsedTimer overtime;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    if (!overtime.isValid()) overtime.start();
    if (overtime.elapsed() < kMostOvertimeMs && AnswerOnItsWay(f, within, pieceGapMs)) {
      timer.start(kOvertimeStepMs);
      return;
    }
    loop.quit();
  });
  ActiveWait wait{&loop, &done, LinkPrivate::Port(f), std::max(1, expectBytes), !InUnbrokenStep(), &f};
  ActiveWait* const outer = currentWait;
  currentWait = &wait;
  if (wait.expect > 1 && LinkPrivate::Port(f)) LinkPrivate::Port(f)->SetWakeThreshold(wait.expect);
  timer.start(int(left));
  {
    UserInputHold hold;
    // Where the window kit holds the user's input back itself (and sees a
    // stop arrive), the input reaches it; elsewhere it stays queued.
    loop.exec(Hooks().holdReleased ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  currentWait = outer;
  if (LinkPrivate::Port(f) && LinkPrivate::Port(f)->WakeThreshold() > 1) {
    // What arrived short of the threshold belongs to this exchange: take it
    // in now, as it would have been without the threshold.
    LinkPrivate::Port(f)->SetWakeThreshold(1);
    LinkPrivate::Port(f)->PollInput();
  }
  // A port error during the wait is told now, outside it.
  LinkPrivate::ShowPendingReports(f);
  if (!f.PortFailed() && !done()) {
    // The time is up. Bytes that arrived before the deadline but whose
    // receive event has not run yet (a busy machine) still count: take them
    // in, as the wait would have on its last pass through the messages.
    LinkPrivate::TakeWaitingInput(f);
    UserInputHold hold;
    QCoreApplication::sendPostedEvents();
  }
}

bool InWait() { return currentWait != nullptr; }

bool SendAndWait(ConverterLink& f, const std::uint8_t* data, int count, const std::function<bool()>& earlyEnd,
                 int timeoutMs, int expectBytes, int* elapsedMs) {
  if (!LinkPrivate::Port(f) || !LinkPrivate::Port(f)->Write(data, count) || f.PortFailed()) return false;
  QElapsedTimer clock;
  clock.start();
  RunWait(f, earlyEnd, timeoutMs, clock, expectBytes - f.RxCount());
  if (elapsedMs) *elapsedMs = int(clock.elapsed());
  return !f.PortFailed();
}

}  // namespace linkcore

using namespace linkcore;

void ConverterLink::SetWaitDriver(WaitDriver driver) { TheWaitDriver() = std::move(driver); }

void ConverterLink::SetLeastWaitMs(int ms) { leastWaitMs = std::max(0, ms); }

void ConverterLink::SetAnswerGuard(AnswerGuard guard) { TheAnswerGuard() = std::move(guard); }

bool ConverterLink::WaitFor(const std::function<bool()>& done, int timeoutMs, int expectBytes) {
  LinkClaim claim(*this);
  if (!claim) return false;
  // Nothing comes over a port that is gone (the adapter unplugged, the line
  // lost): the wait ends at once.
  if (ComPort && !ComPort->Connected()) return false;
  QElapsedTimer clock;
  clock.start();
  RunWait(*this, done, timeoutMs, clock, expectBytes);
  return !portFailed_ && done();
}

// A user's stop ends the wait in progress at once, when it may be cut.
bool ConverterLink::CutWaitForStop() {
  if (!currentWait || !currentWait->cuttable || !currentWait->link) return false;
  currentWait->link->waitCut_ = true;
  currentWait->loop->quit();
  return true;
}

}  // namespace kavex
