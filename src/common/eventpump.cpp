#include "common/eventpump.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>
#include <vector>

namespace kavex {
namespace {
int holdDepth = 0;
int sequenceDepth = 0;
// The runs of the outermost sequences and transactions, counted.
int sequenceRuns = 0;
int noLendRuns = 0;
// Sequences that need the line to themselves, and steps that must not be
// split, open now.
int exclusiveDepth = 0;
int noLendDepth = 0;
int unbrokenDepth = 0;
// Message boxes (and modal windows) waiting for the user now.
int answerDepth = 0;
int modalsWhileHeld = 0;
int boxesHoldingLink = 0;
// Work waiting for the running sequence to lend the link.
std::vector<std::function<void()>>& WaitingForLend() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}
// No box waits for the user, no wait runs and no poller holds the link.
bool FreeForWaitingWork() {
  return answerDepth == 0 && !UserInputHeld() && !(Hooks().pollerHoldsTurn && Hooks().pollerHoldsTurn());
}
void RunWaitingForLend() {
  std::vector<std::function<void()>> now;
  now.swap(WaitingForLend());
  for (auto& f : now) f();
}

// Lends the link for its lifetime when the running sequence shares it.
class LendPoint {
 public:
  LendPoint() : lending_(SequenceLends() && !UserInputHeld() && Hooks().lend) {
    if (!lending_) return;
    Hooks().lend(true);
    if (answerDepth == 0) RunWaitingForLend();
  }
  ~LendPoint() {
    if (lending_ && Hooks().lend) Hooks().lend(false);
  }
  LendPoint(const LendPoint&) = delete;
  LendPoint& operator=(const LendPoint&) = delete;

 private:
  bool lending_;
};
}  // namespace

EventPumpHooks& Hooks() {
  static EventPumpHooks hooks;
  return hooks;
}

UserInputHold::UserInputHold() { ++holdDepth; }
UserInputHold::~UserInputHold() {
  if (--holdDepth == 0 && Hooks().holdReleased) Hooks().holdReleased();
}
bool UserInputHeld() { return holdDepth > 0; }
bool UserInputWaits() { return !UserInputHeld() && Hooks().userInputQueued && Hooks().userInputQueued(); }

SequenceScope::SequenceScope(Sharing sharing) : exclusive_(sharing == Sharing::Exclusive) {
  if (sequenceDepth++ == 0) ++sequenceRuns;
  if (exclusive_) ++exclusiveDepth;
}
SequenceScope::~SequenceScope() {
  --sequenceDepth;
  if (exclusive_) --exclusiveDepth;
  // The command that ran the sequence still holds the link until it
  // returns: what waits runs once it has.
  if (sequenceDepth == 0 && !WaitingForLend().empty())
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
      if (!InSequence() && FreeForWaitingWork()) RunWaitingForLend();
    });
}
bool InSequence() { return sequenceDepth > 0; }
int SequenceRun() { return sequenceDepth > 0 ? sequenceRuns : 0; }
bool SequenceLends() { return sequenceDepth > 0 && exclusiveDepth == 0 && noLendDepth == 0 && unbrokenDepth == 0; }

NoLendScope::NoLendScope() {
  if (noLendDepth++ == 0) ++noLendRuns;
}
NoLendScope::~NoLendScope() { --noLendDepth; }
int NoLendRun() { return noLendDepth > 0 ? noLendRuns : 0; }

UnbrokenStep::UnbrokenStep() { ++unbrokenDepth; }
UnbrokenStep::~UnbrokenStep() { --unbrokenDepth; }
bool InUnbrokenStep() { return unbrokenDepth > 0; }

QEventLoop::ProcessEventsFlags PumpFlags() {
  return UserInputHeld() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

void RunPendingMessages() { QCoreApplication::processEvents(PumpFlags()); }

namespace {
void RunFor(int ms, QEventLoop::ProcessEventsFlags flags) {
  if (ms <= 0) {
    QCoreApplication::processEvents(flags);
    return;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec(flags);
}

QEventLoop::ProcessEventsFlags SequenceFlags() {
  return InSequence() && !UserInputHeld() && !InUnbrokenStep() ? QEventLoop::AllEvents
                                                               : QEventLoop::ExcludeUserInputEvents;
}
}  // namespace

void RunMessagesFor(int ms) { RunFor(ms, PumpFlags()); }

void TakeInUserStops(bool fromPlatform) {
  if (!UserInputHeld() && Hooks().takeInStops) Hooks().takeInStops(fromPlatform);
}

void LetUserAct() {
  if (!InSequence() || UserInputHeld() || InUnbrokenStep()) return;
  const LendPoint lend;
  // A stop first: the window's own work waiting to be run (a chart to be
  // drawn) comes after it. What the platform still holds comes with the
  // pass below.
  TakeInUserStops(false);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PauseBetweenRequests(int ms) {
  const LendPoint lend;
  RunFor(ms, SequenceFlags());
}

UserAnswerScope::UserAnswerScope() : lending_(SequenceLends() && !UserInputHeld() && Hooks().lend) {
  if (lending_) {
    Hooks().lend(true);
    // What waited for the link to be lent (a box of the sequence's own)
    // comes before this one, unless another box is still open.
    if (answerDepth == 0) RunWaitingForLend();
  }
  ++answerDepth;
}

UserAnswerScope::~UserAnswerScope() {
  --answerDepth;
  // What waited for the box to close (the message of a stop pressed beside
  // it) comes now, where the link may be lent.
  if ((lending_ || !InSequence()) && FreeForWaitingWork()) RunWaitingForLend();
  if (lending_ && Hooks().lend) Hooks().lend(false);
}

void WhenLinkCanBeLent(std::function<void()> f) {
  if (!f) return;
  if (Hooks().pollerHoldsTurn && Hooks().pollerHoldsTurn()) {
    // Called at the end of a poller's exchange (a stop delivered there):
    // the poller still holds the link until it returns.
    QTimer::singleShot(1, QCoreApplication::instance(), [f = std::move(f)] { WhenLinkCanBeLent(f); });
    return;
  }
  if (answerDepth == 0 && (!InSequence() || (SequenceLends() && !UserInputHeld()))) {
    f();
    return;
  }
  WaitingForLend().push_back(std::move(f));
}

void NoteModalOpened() {
  if (!UserInputHeld()) return;
  ++modalsWhileHeld;
  qWarning("kavex: a modal window or message box opened inside a wait on the converter link");
}
int ModalsOpenedWhileHeld() { return modalsWhileHeld; }
void ResetModalsOpenedWhileHeld() { modalsWhileHeld = 0; }

void NoteBoxOpened() {
  const bool held = Hooks().linkHeldUnlent && Hooks().linkHeldUnlent();
  const bool paused = Hooks().recordingPaused && Hooks().recordingPaused();
  if (!held && !paused) return;
  ++boxesHoldingLink;
  qWarning("kavex: a message box waits for the user while %s",
           held ? "the converter link is held" : "the recording is paused");
}
int BoxesHoldingTheLink() { return boxesHoldingLink; }
void ResetBoxesHoldingTheLink() { boxesHoldingLink = 0; }

void DeliverStops() {
  if (!UserInputHeld() && Hooks().deliverStops) Hooks().deliverStops();
}

bool CutWaitForStop() { return Hooks().cutWaitForStop && Hooks().cutWaitForStop(); }

}  // namespace kavex
