// A stop whose own request is not the spindle's, clicked while a request of
// the running test is answered 60 ms late, against the paced converter or
// board at 9,600 baud: from the user's click (put into the window system's
// queue) to the stop's request at the converter, in ms, on the converter's
// clock:
// - stop_request_relay_light_ms: "Stop Relais- Test" of the first board
//   family's relay running light, a step waiting; the release of every
//   relay (EF 1F 0D);
// - stop_request_bridge_ms: "Stop Outputs", the start of the power-bridge
//   outputs waiting; their stop (DD);
// - stop_request_power_stage_ms: "Aus" of the power-stage test, a read of its
//   cycle waiting; all pairs off (2C).
// Each fails when the stop's request never came after the click.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

#include "bench.h"
#include "bench_windows.h"
#include "link/converterlink.h"
#include "production/test0873.h"
#include "production/umformertest0743.h"

namespace {

constexpr int kLateMs = 60;

bool Begins(const kavex::sim::Bytes& request, std::uint8_t b0, int b1 = -1) {
  return !request.empty() && request[0] == b0 && (b1 < 0 || (request.size() > 1 && request[1] == b1));
}

// Once the converter has a request beginning with `cut` (answered late), the
// click on `stop`; `run` runs the test until it ends. Reports the time from
// the click to the first request beginning with `stopOp` (and `stopB1`).
void MeasureStopRequest(kavex::bench::Bench& bench, const std::string& figure, QWidget* stop, std::uint8_t cut,
                        std::uint8_t stopOp, int stopB1, const std::function<void()>& run) {
  kavex::sim::SimulatedConverter& sim = bench.Converter();
  sim.addFault({.when = kavex::sim::Fault::When::Command,
                .match = cut,
                .what = kavex::sim::Fault::What::Delay,
                .value = kLateMs,
                .times = 1});
  const std::size_t mark = sim.requestCount();
  std::optional<double> clickedAt;
  std::size_t from = 0;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const auto log = sim.requestLog();
    bool cutOut = false;
    for (std::size_t i = mark; i < log.size() && !cutOut; ++i) cutOut = Begins(log[i], cut);
    if (!cutOut) return;
    poll.stop();
    from = sim.requestCount();
    clickedAt = sim.clockMs();
    kavex::bench::QueueClick(stop);
  });
  poll.start(1);
  run();
  poll.stop();
  if (!clickedAt) {
    bench.Fail(figure, "the test ended before the moment of the click");
    return;
  }
  const auto log = sim.requestLog();
  const auto times = sim.requestTimes();
  for (std::size_t i = from; i < log.size() && i < times.size(); ++i)
    if (Begins(log[i], stopOp, stopB1)) {
      bench.Report(figure, times[i] - *clickedAt);
      return;
    }
  bench.Fail(figure, "the stop's request never came after the click");
}

kavex::sim::SimOptions OlderAt9600(const char* type, bool board) {
  kavex::sim::SimOptions o = kavex::bench::Bench::PacedOptions();
  o.typeCode = type;
  o.generation = kavex::sim::Generation::Older;
  o.baud = 9600;
  o.testBoard = board;
  return o;
}

}  // namespace

KAVEX_BENCH(stop_request_board) {
  bench.StartConverter(OlderAt9600("0873", true));
  kavex::Link().SetConverterType(QStringLiteral("0873"));
  TTestform0873& f = *Testform0873;
  f.Show();
  QCoreApplication::processEvents();
  MeasureStopRequest(bench, "stop_request_relay_light_ms", f.Panel3, 0xEF, 0xEF, 0x1F, [&f] { f.Button2Click(); });
  MeasureStopRequest(bench, "stop_request_bridge_ms", f.Panel26, 0xDE, 0xDD, -1, [&f] { f.Panel25Click(); });
  f.Hide();
}

KAVEX_BENCH(stop_request_power_stage) {
  bench.StartConverter(OlderAt9600("0743", false));
  kavex::Link().SetConverterType(QStringLiteral("0743"));
  TUmformertest74& f = *Umformertest74;
  TUmformertest74::CycleIntervalMs = 200;
  f.State = kavex::powerstage::TestState{};
  f.Show();
  f.SetTimer1(true);
  kavex::sim::SimulatedConverter& sim = bench.Converter();
  MeasureStopRequest(bench, "stop_request_power_stage_ms", f.Button12, 0x0C, 0x2C, -1, [&] {
    // The cycle runs by its timer until "all off" has gone out after the click.
    const std::size_t mark = sim.requestCount();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      const auto log = sim.requestLog();
      for (std::size_t i = mark; i < log.size(); ++i)
        if (Begins(log[i], 0x2C)) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
  });
  f.SetTimer1(false);
  f.Hide();
}
