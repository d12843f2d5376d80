#pragma once
// A user's stop at a chosen moment of a sequence that talks to the simulated
// converter, and what the wire shows after it.
//
//   const stopmoment::Gesture stop(stopmoment::Means::StopButton, window, window->StopButton);
//   stopmoment::AtMoment at(sim, [](const stopmoment::Log& log) { return stopmoment::Count(log, "24") == 1; },
//                           [stop] { stop.Queue(); });
//   user::Click(window->StartButton);   // the sequence runs; the stop comes as the start goes out
//   stopmoment::ExpectStoppedWithin(sim, at.LogSize(), at.MomentMs(), 3000);
//
// The gesture goes into the queue the window system fills, as a user's click,
// key or close comes, from a thread of its own that watches the converter's
// requests: it comes at its moment however busy the program's thread is,
// while a request waits for its answer, during a pause, whenever.
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QPointF>
#include <QPointer>
#include <QWindow>

#include "simulated_converter.h"

class QWidget;

namespace stopmoment {

// How the user stops: the window's stop button, Esc in the window, its close box.
enum class Means { StopButton, Esc, CloseBox };
const char* NameOf(Means means);

// A stop gesture on a window on screen, prepared on the program's thread and
// queued from any thread.
class Gesture {
 public:
  // Fails the test (and stays invalid) when the window is not on screen, or
  // for the stop button when a click at its middle would not land on it: it
  // is hidden, disabled, covered, or outside the part of its window that
  // shows (scrolled away or beyond the window's edge). `enabledLater`: a
  // stop button that the sequence enables as it starts may be disabled now.
  Gesture(Means means, QWidget* window, QWidget* stopButton, bool enabledLater = false);
  bool Valid() const { return valid_; }
  Means Kind() const { return means_; }
  // Where the gesture goes: into the queue of window-system events, or
  // first into the platform's own (support/platform_input.h), from where
  // the program takes it in at its next pass through its dispatcher.
  enum class Delivery { WindowSystem, Platform };
  // Puts the gesture into the window system's queue (press and release, or
  // the close request). Any thread.
  void Queue(Delivery delivery = Delivery::WindowSystem) const;

 private:
  Means means_;
  QPointer<QWindow> window_;
  QPointF local_;
  QPointF global_;
  bool valid_ = false;
};

// A click at the middle of `control` (a start button, any button), with the
// checks of the stop button's gesture.
Gesture ClickOn(QWidget* control);

// Runs the program's messages until the input queued so far has been handed
// to it (bounded); false when it was not.
bool TakeQueuedInput(int timeoutMs = 5000);

// The converter's requests as they came.
using Log = std::vector<kavex::sim::Bytes>;
// How many requests of the log read `hex` ("24", "01 B8 0B"), or begin with
// it when `prefix`.
int Count(const Log& log, const std::string& hex, bool prefix = false);

// Watches the converter's requests from a thread of its own. The first time
// `when` holds for them it waits `delayMs`, runs `act` (queues a gesture, or
// adds a fault to the converter), notes the moment (the converter's clock,
// and how many requests it had received) and stops watching. `when` and
// `act` run on that thread.
class AtMoment {
 public:
  AtMoment(kavex::sim::SimulatedConverter& sim, std::function<bool(const Log&)> when, std::function<void()> act,
           int delayMs = 0);
  ~AtMoment();
  AtMoment(const AtMoment&) = delete;
  AtMoment& operator=(const AtMoment&) = delete;

  bool Came() const { return came_; }
  double MomentMs() const { return momentMs_; }
  std::size_t LogSize() const { return logSize_; }

 private:
  std::atomic<bool> quit_{false};
  std::atomic<bool> came_{false};
  std::atomic<double> momentMs_{0};
  std::atomic<std::size_t> logSize_{0};
  std::thread watcher_;
};

// The first stop (the single byte 25, or stop bytes that reached the
// converter together) among the requests from number `from` on, and when
// the converter had it.
struct FirstStop {
  std::size_t index = 0;
  double atMs = 0;
};
std::optional<FirstStop> FirstStopFrom(const kavex::sim::SimulatedConverter& sim, std::size_t from);

// From the moment on (the converter's clock `momentMs`, its log then `from`
// requests long): the first stop came within `limitMs` (a bound for a stop
// that waited for the rest of its sequence, not a measure of how soon it
// came: a loaded machine alone may take hundreds of ms), four stop bytes in
// a row (two sent hard on each other may reach the converter as one
// request), and after them no start and no set speed. Waits (bounded) for the
// converter to take in the four stops. Returns the first stop's index.
std::optional<std::size_t> ExpectStoppedWithin(kavex::sim::SimulatedConverter& sim, std::size_t from, double momentMs,
                                               double limitMs);

}  // namespace stopmoment
