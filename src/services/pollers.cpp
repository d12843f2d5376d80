#include "services/pollers.h"

#include <QTimer>
#include <algorithm>
#include <vector>

#include "common/eventpump.h"
#include "link/converterlink.h"

namespace kavex::services {

using kavex::ConverterLink;
using kavex::Link;

PollTick::PollTick(QObject* window, const QString& timerName, const int& intervalMs, std::function<void()> tick,
                   Watch watch, WhenFree whenFree)
    : QObject(window),
      timer_(new QTimer(window)),
      intervalMs_(intervalMs),
      tick_(std::move(tick)),
      watch_(watch),
      whenFree_(whenFree) {
  timer_->setObjectName(timerName);
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setSingleShot(true);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { tick_(); });
}

void PollTick::Start(bool arm) {
  on_ = true;
  if (arm) timer_->start(intervalMs_);
}

void PollTick::Stop() {
  on_ = false;
  Halt();
}

void PollTick::Restart() {
  if (on_) timer_->start(intervalMs_);
}

void PollTick::Halt() {
  timer_->stop();
  waitingTurn_ = false;
}

void PollTick::Hold() { timer_->stop(); }

void PollTick::Resume() { timer_->start(); }

void PollTick::Watching() {
  connect(&Link(), &ConverterLink::turnFree, this, &PollTick::OnTurnFree,
          Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

bool PollTick::RunInTurn(const std::function<void()>& body) {
  if (watch_ == Watch::EveryTick) Watching();
  if (LetUserInputFirst()) {
    waitingTurn_ = true;
    return false;
  }
  kavex::LinkTurn turn = Link().TryTurn();
  if (!turn) {
    waitingTurn_ = true;
    Watching();
    return false;
  }
  waitingTurn_ = false;
  running_ = true;
  cut_ = false;
  body();
  running_ = false;
  turn.Release();
  return true;
}

bool PollTick::LetUserInputFirst() {
  // Each wait of the tick would hold the input back, and a poller beside
  // takes the link as this tick gives it back: a click would wait as long
  // as they poll. The window system delivers it as this handler returns;
  // the tick runs after it. Only a loop that takes no user input leaves it
  // waiting: then the tick goes on after a short while.
  constexpr qint64 kMostYieldMs = 50;
  if (!kavex::UserInputWaits() || (yielding_.isValid() && yielding_.elapsed() > kMostYieldMs)) {
    yielding_.invalidate();
    return false;
  }
  if (!yielding_.isValid()) yielding_.start();
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!waitingTurn_ || !on_) return;
        waitingTurn_ = false;
        tick_();
      },
      Qt::QueuedConnection);
  return true;
}

void PollTick::OnTurnFree() {
  if (stopWaiting_ && whenFree_ == WhenFree::StopFirst) {
    StopAfterOperation();
    return;
  }
  if (waitingTurn_ && on_) {
    waitingTurn_ = false;
    tick_();
  }
  if (stopWaiting_) StopAfterOperation();
}

void PollTick::StopNow(const std::function<void()>& stop, std::function<void()> later) {
  stopLater_ = later ? std::move(later) : stop;
  // Inside the wait of another operation: as soon as it has ended.
  if (Link().LinkBusy()) {
    StopAfterOperation();
    return;
  }
  Link().InTurn(stop);
}

void PollTick::StopAfterOperation() {
  Watching();
  stopWaiting_ = false;
  // Another command holds the link: the stop goes out when it has ended.
  if (Link().StartCommand(stopLater_) == ConverterLink::Start::Refused) stopWaiting_ = true;
}

void NoAnswerBox::Tell() {
  if (pending_) return;
  pending_ = true;
  Link().WhenTurnEnds([this] {
    kavex::WhenLinkCanBeLent([this] {
      show_();
      pending_ = false;
    });
  });
}

TickWords::TickWords() {
  // The words before (the tick before's) judged by the quiet since.
  Link().LetAnswersBeJudged();
  batch_.emplace(Link());
}

TickWord TickWords::Read(std::uint16_t address) {
  TickWord w;
  w.read = true;
  w.taken = Link().ReadWord(address, w.value);
  w.cut = !w.taken && Link().WaitCutByStop();
  return w;
}

void TickWords::Judge() {
  if (!batch_) return;
  answers_ = batch_->Taken();
  batch_.reset();
  judged_ = true;
  if (answers_.cut) verdict_ = kavex::Verdict::Doubtful;
}

bool TickWords::Final() {
  if (!judged_) return false;
  if (verdict_ == kavex::Verdict::Pending) verdict_ = Link().Judge(answers_);
  return verdict_ != kavex::Verdict::Pending;
}

void TickWords::Decide() {
  if (!judged_ || Final()) return;
  verdict_ = Link().JudgeAfterLook(answers_);
  // Inside another wait the look cannot be made: nothing of it is known.
  if (verdict_ == kavex::Verdict::Pending) verdict_ = kavex::Verdict::Doubtful;
}

WordShown TickWords::Shown(const TickWord& w) const {
  if (!w.read || w.cut || (w.taken && answers_.cut)) return WordShown::AsItWas;
  if (!w.taken) return WordShown::NoAnswer;
  return judged_ && verdict_ == kavex::Verdict::Sound ? WordShown::Value : WordShown::NoAnswer;
}

namespace {

std::vector<Poller*>& Pollers() {
  static std::vector<Poller*> pollers;
  return pollers;
}

int pauseDepth = 0;

}  // namespace

Poller::Poller(PollerKind kind) : kind_(kind) { Pollers().push_back(this); }

Poller::~Poller() { std::erase(Pollers(), this); }

bool StopPollers(PollerKind kind) {
  bool shown = false;
  for (Poller* p : Pollers()) {
    if (p->Kind() != kind) continue;
    shown = shown || p->PollerShown();
    p->StopPolling();
  }
  return shown;
}

void ResumePollers(PollerKind kind) {
  for (Poller* p : Pollers())
    if (p->Kind() == kind && p->PollerShown()) p->ResumePolling();
}

RecordingPause::RecordingPause() {
  // A message box shown while the pause holds keeps the recording waiting
  // (common/eventpump.h).
  kavex::Hooks().recordingPaused = [] {
    return pauseDepth > 0 && std::any_of(Pollers().begin(), Pollers().end(), [](Poller* p) {
             return p->Kind() == PollerKind::DataLogger && p->Recording();
           });
  };
  for (Poller* p : Pollers())
    if (p->Kind() == PollerKind::DataLogger && p->Recording()) pausedRecording_ = true;
  if (++pauseDepth > 1) return;
  for (Poller* p : Pollers())
    if (p->Kind() == PollerKind::DataLogger) p->PauseRecording(true);
}

RecordingPause::~RecordingPause() {
  if (--pauseDepth > 0) return;
  for (Poller* p : Pollers())
    if (p->Kind() == PollerKind::DataLogger) p->PauseRecording(false);
}

bool RecordingPaused() { return pauseDepth > 0; }

}  // namespace kavex::services
