// "Stop spindle" during the automatic measurement, against the paced 0875 at
// 115,200 baud, the window on a screen of 1280 x 800 pixels: from the
// user's click (put into the window system's queue, where a click from the
// mouse comes) to the first stop the converter receives, in ms, on the
// converter's clock:
// - stop_latency_under_measurement_ms: the converter answers; the click
//   comes 2 s into the measurement;
// - stop_latency_silent_converter_ms: the converter has stopped answering,
//   and the click comes while a read waits for it;
// - stop_latency_beside_box_ms: "Stop !!" of the test run, clicked while the
//   box "no answer" of a start the converter answers 300 ms late is open
//   (the spindle runs up behind it); the box stays open until the stop has
//   reached the converter.
// - stop_after_start_panel_ms, stop_after_start_testrun_ms: the stop
//   clicked 20 ms after START in the start/stop panel and in the test run (a
//   start that has not gone out by then never does), the median of 7 rounds.
// Each fails (the run ends with a failure code) when the button was not
// there to click or the click never reached its handler.
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench.h"
#include "bench_windows.h"
#include "curves/spindleautomatic.h"
#include "curves/spindlecommands.h"
#include "curves/testrun1.h"
#include "link/converterlink.h"
#include "monitor/start_stop.h"
#include "platform/msgbox.h"
#include "services/services.h"

namespace {

// The control's middle, where a user clicks, lands on it: the window is on
// screen without scrolling and nothing covers the control there. Else why not.
std::optional<std::string> NotClickable(QWidget* control) {
  QWidget* window = control->window();
  if (!window->isVisible() || !window->windowHandle()) return "its window is not on screen";
  if (const auto* form = qobject_cast<kavex::KavexForm*>(window); form && form->ScrollArea())
    return "its window is larger than the screen and scrolls";
  if (!control->isVisible() || !control->isEnabled()) return "it is hidden or disabled";
  const QPoint middle = control->mapTo(window, control->rect().center());
  QWidget* under = window->childAt(middle);
  if (!window->rect().contains(middle) || !(under == control || control->isAncestorOf(under)))
    return "a click at its middle lands elsewhere";
  return std::nullopt;
}

// The first stop the converter had from request `from` on, and when.
std::optional<double> FirstStopAt(const kavex::sim::SimulatedConverter& sim, std::size_t from) {
  const auto log = sim.requestLog();
  const auto times = sim.requestTimes();
  for (std::size_t i = from; i < log.size() && i < times.size(); ++i)
    if (!log[i].empty() && log[i][0] == kavex::kCmdStopSpindle) return times[i];
  return std::nullopt;
}

// Runs the measurement with "Stop spindle" clicked when `clickNow` says so
// (asked every millisecond on the program's own thread, also while a
// request waits); reports the time from the click to the first stop the
// converter had.
void MeasureStop(kavex::bench::Bench& bench, kavex::sim::SimulatedConverter& sim, const std::string& figure,
                 const std::function<bool()>& clickNow) {
  TFormSpindleAutomatic* w = FormSpindleAutomatic;
  QCoreApplication::processEvents();
  QWidget* stop = w->LMDSpeedButton1;
  if (const auto why = NotClickable(stop)) {
    bench.Fail(figure, "\"Stop spindle\" cannot be clicked: " + *why);
    return;
  }
  bool handled = false;
  const auto connection = QObject::connect(w->LMDSpeedButton1, &QPushButton::clicked, [&handled] { handled = true; });
  std::optional<double> clickedAt;
  std::size_t from = 0;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!clickNow()) return;
    poll.stop();
    from = sim.requestCount();
    clickedAt = sim.clockMs();
    kavex::bench::QueueClick(stop);
  });
  poll.start(1);
  w->Panel1Click();
  poll.stop();
  QObject::disconnect(connection);
  if (!clickedAt) {
    bench.Fail(figure, "the measurement ended before the moment of the click");
    return;
  }
  if (!handled) {
    bench.Fail(figure, "the click on \"Stop spindle\" never reached its handler");
    return;
  }
  if (const auto stopAt = FirstStopAt(sim, from)) bench.Report(figure, *stopAt - *clickedAt);
  else bench.Fail(figure, "no stop reached the converter after the click");
}

}  // namespace

KAVEX_BENCH(stop_latency) {
  kavex::bench::PrepareMeasurement(bench, 20);
  kavex::sim::SimulatedConverter& sim = bench.Converter();
  // 2 s into the measurement.
  QElapsedTimer clock;
  clock.start();
  MeasureStop(bench, sim, "stop_latency_under_measurement_ms", [&] { return clock.elapsed() >= 2000; });
  kavex::bench::EndMeasurement();
}

KAVEX_BENCH(stop_latency_silent) {
  kavex::bench::PrepareMeasurement(bench, 20);
  kavex::sim::SimulatedConverter& sim = bench.Converter();
  // 1.5 s into the measurement the converter stops answering reads; the
  // click comes as the first of them waits.
  QElapsedTimer clock;
  clock.start();
  std::optional<std::size_t> silentFrom;
  MeasureStop(bench, sim, "stop_latency_silent_converter_ms", [&] {
    if (!silentFrom) {
      if (clock.elapsed() < 1500) return false;
      sim.addFault({.when = kavex::sim::Fault::When::Command, .match = 0x0C, .what = kavex::sim::Fault::What::NoReply});
      silentFrom = sim.requestCount();
      return false;
    }
    const auto log = sim.requestLog();
    for (std::size_t i = *silentFrom; i < log.size(); ++i)
      if (!log[i].empty() && log[i][0] == 0x0C) return true;
    return false;
  });
  kavex::bench::EndMeasurement();
}

KAVEX_BENCH(stop_latency_beside_box) {
  const std::string figure = "stop_latency_beside_box_ms";
  kavex::sim::SimulatedConverter& sim = bench.StartConverter();
  kavex::bench::PrepareTestRunCurve();
  Testrun->Show();
  QCoreApplication::processEvents();
  QWidget* stop = Testrun->LMDSpeedButton3;
  if (const auto why = NotClickable(stop)) {
    bench.Fail(figure, "\"Stop !!\" cannot be clicked: " + *why);
    Testrun->Hide();
    return;
  }
  sim.addFault({.when = kavex::sim::Fault::When::Command,
                .match = kavex::kCmdStartSpindle,
                .what = kavex::sim::Fault::What::Delay,
                .value = 300,
                .times = 1});
  bool boxShown = false;
  std::optional<double> latency;
  kavex::SetMessageBoxHandler([&](const QString& text, const QString&, int) {
    bench.messages.push_back(text.toStdString());
    if (boxShown) return int(kavex::IDOK);
    boxShown = true;
    // The box on screen, covering the window; the user clicks "Stop !!"
    // and answers the box once the stop has gone out (or after 5 s).
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    const std::size_t from = sim.requestCount();
    const double clickedAt = sim.clockMs();
    kavex::bench::QueueClick(stop);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (const auto stopAt = FirstStopAt(sim, from)) latency = *stopAt - clickedAt;
      if (latency) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    box.hide();
    return int(kavex::IDOK);
  });
  Testrun->LMDSpeedButton2Click();
  kavex::SetMessageBoxHandler(kavex::bench::AnsweringMessageBoxes());
  Testrun->Hide();
  kavex::services::AutomaticActive() = 0;
  if (!boxShown) bench.Fail(figure, "the late start opened no box");
  else if (!latency) bench.Fail(figure, "no stop reached the converter while the box was open");
  else bench.Report(figure, *latency);
}

namespace {

// START, and 20 ms later the stop, both clicked as a user's clicks come, from
// a thread of the user's own; the time from the stop's click to the first
// stop the converter had. `settled`: the window has done with the START
// (a run has ended) before the next round.
std::optional<double> StopAfterStart(kavex::sim::SimulatedConverter& sim, QWidget* start, QWidget* stop,
                                     const std::function<bool()>& settled) {
  constexpr int kGapMs = 20;
  const std::function<void()> clickStart = kavex::bench::ClickOn(start);
  const std::function<void()> clickStop = kavex::bench::ClickOn(stop);
  std::atomic<bool> clicked{false};
  std::atomic<std::size_t> from{0};
  std::atomic<double> clickedAt{0};
  std::thread user([&] {
    clickStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(kGapMs));
    from = sim.requestCount();
    clickedAt = sim.clockMs();
    clicked = true;
    clickStop();
  });
  std::optional<double> stopAt;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 3000 && !stopAt) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (clicked) stopAt = FirstStopAt(sim, from);
  }
  user.join();
  while (clock.elapsed() < 10000 && !settled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QElapsedTimer rest;
  rest.start();
  while (rest.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!stopAt) return std::nullopt;
  return *stopAt - clickedAt;
}

void ReportStopAfterStart(
    kavex::bench::Bench& bench, const std::string& figure, QWidget* start, QWidget* stop,
    const std::function<bool()>& settled = [] { return true; }) {
  for (QWidget* control : {start, stop}) {
    if (const auto why = NotClickable(control)) {
      bench.Fail(figure, control->objectName().toStdString() + " cannot be clicked: " + *why);
      return;
    }
  }
  constexpr int kRounds = 7;
  std::vector<double> latencies;
  for (int i = 0; i < kRounds; ++i) {
    const std::optional<double> latency = StopAfterStart(bench.Converter(), start, stop, settled);
    if (!latency) {
      bench.Fail(figure, "no stop reached the converter after the click");
      return;
    }
    latencies.push_back(*latency);
  }
  bench.Report(figure, kavex::bench::Median(latencies));
}

}  // namespace

KAVEX_BENCH(stop_after_start) {
  bench.StartConverter();
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  StartStop->Show();
  QCoreApplication::processEvents();
  ReportStopAfterStart(bench, "stop_after_start_panel_ms", StartStop->Panel5, StartStop->Panel4);
  StartStop->Hide();
  StartStop->SetTimer11(false);

  kavex::bench::PrepareTestRunCurve();
  Testrun->Show();
  QCoreApplication::processEvents();
  ReportStopAfterStart(bench, "stop_after_start_testrun_ms", Testrun->LMDSpeedButton1, Testrun->LMDSpeedButton3,
                       [] { return !Testrun->Running(); });
  Testrun->Hide();
  kavex::services::AutomaticActive() = 0;
}
