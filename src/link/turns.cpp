// The turns of the link: the operation that holds it (a poll cycle, a
// user's command, a sequence that lends it between its requests), a command
// that waits for a running poll, and what waits for the link to be given
// back.
#include <QTimer>

#include "link/linkcore.h"

namespace kavex {

LinkTurn::LinkTurn(LinkTurn&& other) noexcept : link_(other.link_), borrowed_(other.borrowed_) {
  other.link_ = nullptr;
}

LinkTurn& LinkTurn::operator=(LinkTurn&& other) noexcept {
  if (this != &other) {
    Release();
    link_ = other.link_;
    borrowed_ = other.borrowed_;
    other.link_ = nullptr;
  }
  return *this;
}

LinkTurn::~LinkTurn() { Release(); }

void LinkTurn::Release() {
  if (link_) {
    // A lent turn goes back to the sequence that lent it.
    if (borrowed_) link_->borrowed_ = false;
    else link_->ReleaseTurn();
  }
  link_ = nullptr;
}

bool ConverterLink::Take(Holder holder) {
  if (holder_ != Holder::None) return false;
  holder_ = holder;
  return true;
}

void ConverterLink::ReleaseTurn() {
  holder_ = Holder::None;
  if (queued_) QTimer::singleShot(0, this, &ConverterLink::RunQueued);
  else emit turnFree();
  RunAfterTurn();
}

void ConverterLink::WhenTurnEnds(std::function<void()> f) {
  if (!f) return;
  afterTurn_.push_back(std::move(f));
  if (!TurnHeld()) RunAfterTurn();
}

void ConverterLink::RunAfterTurn() {
  if (afterTurn_.empty() || TurnHeld()) return;
  if (UserInputHeld()) {
    // Ended inside a wait (a turn a timer took during it): what waits for
    // the user comes once the wait has returned.
    QTimer::singleShot(1, this, &ConverterLink::RunAfterTurn);
    return;
  }
  std::vector<std::function<void()>> now;
  now.swap(afterTurn_);
  for (auto& f : now) f();
}

void ConverterLink::RunQueued() {
  if (!queued_ || holder_ != Holder::None) return;
  std::function<void()> command = std::move(queued_);
  queued_ = nullptr;
  holder_ = Holder::Command;
  LinkTurn turn(this, false);
  command();
}

void ConverterLink::InTurn(const std::function<void()>& f) {
  if (!f) return;
  if (TurnHeld()) {
    f();
    return;
  }
  holder_ = Holder::Command;
  LinkTurn turn(this, false);
  f();
}

LinkTurn ConverterLink::TryTurn() {
  // A command waiting for its turn goes first.
  if (queued_) return {};
  if (Take(Holder::Poll)) return LinkTurn(this, false);
  // A sequence between two of its requests lends its turn, one poller at a
  // time, never into a request of its own.
  if (lendDepth_ > 0 && holder_ == Holder::Command && !borrowed_ && !linkBusy_) {
    borrowed_ = true;
    return LinkTurn(this, true);
  }
  return {};
}

void ConverterLink::Lend(bool begin) {
  if (!begin) {
    if (lendDepth_ > 0) --lendDepth_;
    return;
  }
  // Pollers that skipped a tick while the sequence held the link run now.
  if (++lendDepth_ == 1 && holder_ == Holder::Command && !borrowed_) emit turnFree();
}

ConverterLink::Start ConverterLink::StartCommand(std::function<void()> command) {
  if (!command) return Start::Refused;
  if (holder_ == Holder::Poll) {
    // A periodic operation is waiting for the converter: this command runs
    // when it ends. One command waits at most.
    if (queued_) return Start::Refused;
    queued_ = std::move(command);
    return Start::Queued;
  }
  if (!Take(Holder::Command)) return Start::Refused;
  LinkTurn turn(this, false);
  command();
  return Start::Now;
}

}  // namespace kavex
