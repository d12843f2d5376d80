#pragma once
// Work that a click starts while its window waits for the converter: it
// runs when the wait has ended, at the next pass through the window
// messages after it, in the order of the clicks. Nothing then runs inside
// the wait of another exchange.
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>

namespace kavex {

class DeferredWork {
 public:
  // `busy` tells whether the window waits now; the queue runs in the
  // context of `owner` and not at all once it is gone.
  DeferredWork(QObject* owner, std::function<bool()> busy) : owner_(owner), busy_(std::move(busy)) {}

  // Runs f now, or after the wait when the window waits.
  void Run(const std::function<void()>& f);
  // Queues f for after the wait.
  void Add(const std::function<void()>& f) { queue_.push_back(f); }
  // The wait has ended: the queue runs at the next pass through the messages.
  void WaitEnded();

 private:
  QPointer<QObject> owner_;
  std::function<bool()> busy_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace kavex
