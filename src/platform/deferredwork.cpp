#include "platform/deferredwork.h"

#include <QTimer>

namespace kavex {

void DeferredWork::Run(const std::function<void()>& f) {
  if (busy_()) {
    queue_.push_back(f);
    return;
  }
  f();
}

void DeferredWork::WaitEnded() {
  if (queue_.empty() || !owner_) return;
  // Not inside the caller of the wait: it takes its reply first.
  QTimer::singleShot(0, owner_.data(), [this, owner = owner_] {
    while (owner && !busy_() && !queue_.empty()) {
      const std::function<void()> f = queue_.front();
      queue_.pop_front();
      f();
    }
  });
}

}  // namespace kavex
