/*
 * Keeps queued hand-overs in a list behind a mutex, so any thread may queue one and wake the
 * program's dispatcher. Install connects the dispatcher's awake signal to TakeIn on the program's
 * thread. TakeIn then empties the list and runs each hand-over in that pass.
 */
#include "support/platform_input.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <mutex>
#include <utility>
#include <vector>

namespace platforminput {

namespace {
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Pending() {
  static std::vector<std::function<void()>> pending;
  return pending;
}
bool installed = false;

// The dispatcher's pass has begun: what waits goes into the queue of
// window-system events, which the same pass delivers.
void TakeIn() {
  std::vector<std::function<void()>> now;
  {
    const std::lock_guard<std::mutex> lock(Lock());
    // The list is swapped out under the lock and run after the lock is released. A hand-over that
    // queues more therefore takes the lock without deadlock, and what it queues waits for the next
    // pass.
    now.swap(Pending());
  }
  for (auto& f : now) f();
}
}  // namespace

void Install() {
  if (installed) return;
  auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
  if (!dispatcher) return;
  installed = true;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, &TakeIn, Qt::DirectConnection);
}

void Queue(std::function<void()> handOver) {
  {
    const std::lock_guard<std::mutex> lock(Lock());
    Pending().push_back(std::move(handOver));
  }
  if (auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
    dispatcher->wakeUp();
}

int Waiting() {
  const std::lock_guard<std::mutex> lock(Lock());
  return static_cast<int>(Pending().size());
}

}  // namespace platforminput
