#include "support/stop_moments.h"

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QCoreApplication>
#include <QInputDevice>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>

#include "support/platform_input.h"

namespace stopmoment {

namespace {
using Queue = QWindowSystemInterface;
constexpr std::uint8_t kStop = 0x25, kStart = 0x24, kSetSpeed = 0x01;
constexpr int kStopRepeats = 4;
bool AllStops(const kavex::sim::Bytes& request) {
  return !request.empty() && std::all_of(request.begin(), request.end(), [](std::uint8_t b) { return b == kStop; });
}

// The stop bytes the converter received from request `from` on, up to the
// first request that is not a stop.
int StopBytesFrom(const kavex::sim::SimulatedConverter& sim, std::size_t from) {
  const auto log = sim.requestLog();
  int n = 0;
  for (std::size_t i = from; i < log.size(); ++i) {
    if (!AllStops(log[i])) break;
    n += static_cast<int>(log[i].size());
  }
  return n;
}
}  // namespace

const char* NameOf(Means means) {
  switch (means) {
    case Means::StopButton: return "StopButton";
    case Means::Esc: return "Esc";
    case Means::CloseBox: return "CloseBox";
  }
  return "?";
}

Gesture::Gesture(Means means, QWidget* window, QWidget* stopButton, bool enabledLater) : means_(means) {
  QWidget* top = window ? window->window() : nullptr;
  if (!top || !top->isVisible() || !top->windowHandle()) {
    ADD_FAILURE() << "the window is not on screen, a user could not stop it";
    return;
  }
  // Where a control of a window just shown stands is known after its layout pass.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  window_ = top->windowHandle();
  platforminput::Install();
  // The devices the queued input comes from exist before another thread asks
  // for them (a thread of its own would own them, and nothing deletes them).
  QPointingDevice::primaryPointingDevice();
  QInputDevice::primaryKeyboard();
  if (means == Means::StopButton) {
    if (!stopButton || !stopButton->isVisible() || (!stopButton->isEnabled() && !enabledLater)) {
      ADD_FAILURE() << "the stop button is missing, hidden or disabled";
      return;
    }
    const QPoint middle = stopButton->mapTo(top, stopButton->rect().center());
    QWidget* under = top->childAt(middle);
    const bool lands =
        top->rect().contains(middle) && under && (under == stopButton || stopButton->isAncestorOf(under));
    // A control in a scroll area is clipped by its viewport: only the part
    // that shows takes a click.
    const bool shows = stopButton->visibleRegion().contains(stopButton->rect().center());
    if (!lands || !shows) {
      ADD_FAILURE() << stopButton->objectName().toStdString() << ": a click at its middle (" << middle.x() << ","
                    << middle.y() << " in its window) would not land on it";
      return;
    }
    local_ = window_->mapFromGlobal(top->mapToGlobal(middle).toPointF());
    global_ = top->mapToGlobal(QPointF(middle));
  }
  valid_ = true;
}

Gesture ClickOn(QWidget* control) { return Gesture(Means::StopButton, control ? control->window() : nullptr, control); }

void Gesture::Queue(Delivery delivery) const {
  if (delivery == Delivery::Platform) {
    platforminput::Queue([g = *this] { g.Queue(Delivery::WindowSystem); });
    return;
  }
  QWindow* w = window_.data();
  if (!valid_ || !w) return;
  switch (means_) {
    case Means::StopButton:
      Queue::handleMouseEvent<Queue::AsynchronousDelivery>(w, local_, global_, Qt::LeftButton, Qt::LeftButton,
                                                           QEvent::MouseButtonPress);
      Queue::handleMouseEvent<Queue::AsynchronousDelivery>(w, local_, global_, Qt::NoButton, Qt::LeftButton,
                                                           QEvent::MouseButtonRelease);
      break;
    case Means::Esc:
      Queue::handleKeyEvent<Queue::AsynchronousDelivery>(w, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      Queue::handleKeyEvent<Queue::AsynchronousDelivery>(w, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      break;
    case Means::CloseBox: Queue::handleCloseEvent<Queue::AsynchronousDelivery>(w); break;
  }
}

bool TakeQueuedInput(int timeoutMs) {
  const bool taken = QTest::qWaitFor([] { return QWindowSystemInterface::windowSystemEventsQueued() == 0; }, timeoutMs);
  QCoreApplication::processEvents();
  return taken;
}

int Count(const Log& log, const std::string& hex, bool prefix) {
  int n = 0;
  for (const kavex::sim::Bytes& r : log) {
    const std::string h = kavex::sim::toHex(r);
    if (prefix ? h.rfind(hex, 0) == 0 : h == hex) ++n;
  }
  return n;
}

AtMoment::AtMoment(kavex::sim::SimulatedConverter& sim, std::function<bool(const Log&)> when, std::function<void()> act,
                   int delayMs) {
  watcher_ = std::thread([this, &sim, when = std::move(when), act = std::move(act), delayMs] {
    // The converter's log is looked at only when it has grown: the watch
    // holds the converter's lock as little as it can.
    std::optional<std::size_t> seen;
    while (!quit_) {
      const std::size_t count = sim.requestCount();
      if (count != seen) {
        seen = count;
        if (when(sim.requestLog())) {
          if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
          logSize_ = sim.requestCount();
          momentMs_ = sim.clockMs();
          // Before the act: what it starts may end the test before this
          // thread runs again.
          came_ = true;
          act();
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
}

AtMoment::~AtMoment() {
  quit_ = true;
  if (watcher_.joinable()) watcher_.join();
}

std::optional<FirstStop> FirstStopFrom(const kavex::sim::SimulatedConverter& sim, std::size_t from) {
  const auto log = sim.requestLog();
  const auto times = sim.requestTimes();
  for (std::size_t i = from; i < log.size() && i < times.size(); ++i)
    if (AllStops(log[i])) return FirstStop{i, times[i]};
  return std::nullopt;
}

std::optional<std::size_t> ExpectStoppedWithin(kavex::sim::SimulatedConverter& sim, std::size_t from, double momentMs,
                                               double limitMs) {
  sim.waitForRequests(from + 1, 5000);
  std::optional<FirstStop> first = FirstStopFrom(sim, from);
  if (!first) {
    // The stop may still be on its way.
    for (int i = 0; i < 250 && !first; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      first = FirstStopFrom(sim, from);
    }
  }
  if (!first) {
    ADD_FAILURE() << "no stop reached the converter after the user's stop";
    return std::nullopt;
  }
  // (The converter may still be taking the last of them in.)
  for (int i = 0; i < 250 && StopBytesFrom(sim, first->index) < kStopRepeats; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto log = sim.requestLog();
  const auto times = sim.requestTimes();
  // The wire around the stop, for a failure's message.
  std::string wire;
  for (std::size_t i = from > 2 ? from - 2 : 0; i < log.size() && i < times.size() && i < first->index + 6; ++i)
    wire += "\n  " + std::to_string(times[i] - momentMs) + " ms: " + kavex::sim::toHex(log[i]);
  EXPECT_LE(first->atMs - momentMs, limitMs)
      << "the first stop came " << first->atMs - momentMs << " ms after the user's stop; the wire:" << wire;
  // Four stop bytes in a row. Two that come hard on each other (a stop
  // whose wait a late answer ended) the converter may take as one request:
  // it stops on the first and ignores what follows it.
  int stops = 0;
  for (std::size_t i = first->index; i < log.size() && stops < kStopRepeats; ++i) {
    const bool allStops = AllStops(log[i]);
    EXPECT_TRUE(allStops) << "request " << i << " came among the four stops; the wire:" << wire;
    if (!allStops) break;
    stops += static_cast<int>(log[i].size());
  }
  EXPECT_GE(stops, kStopRepeats) << "fewer than four stops; the wire:" << wire;
  for (std::size_t i = first->index; i < log.size(); ++i) {
    EXPECT_FALSE(log[i].size() == 1 && log[i][0] == kStart)
        << "a start went out after the user's stop (request " << i << ")";
    EXPECT_FALSE(log[i].size() == 3 && log[i][0] == kSetSpeed)
        << "a set speed went out after the user's stop: " << kavex::sim::toHex(log[i]);
  }
  return first->index;
}

}  // namespace stopmoment
