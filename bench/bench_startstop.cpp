// The start/stop panel's poll tick over 10 s against the paced 0875 at
// 115,200 baud with nothing pending: the mean interval between tick starts
// against 100 ms plus the wire time of its seven reads (7 x 6 bytes), and
// the program's CPU share meanwhile.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "bench.h"
#include "monitor/start_stop.h"

KAVEX_BENCH(startstop) {
  bench.StartConverter();
  kavex::StartStopPanel::TickIntervalMs = 100;
  StartStop->Show();
  StartStop->SetPointPending = false;
  StartStop->StartPending = false;
  StartStop->StopPending = false;
  std::vector<qint64> starts;
  QElapsedTimer clock;
  clock.start();
  const auto counter = QObject::connect(StartStop->Timer11, &QTimer::timeout, [&] { starts.push_back(clock.nsecsElapsed()); });
  const auto m = bench.Measure([&] {
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
  });
  QObject::disconnect(counter);
  StartStop->Hide();
  StartStop->SetTimer11(false);
  if (starts.size() < 2) {
    bench.Fail("startstop", "the panel did not tick");
    return;
  }
  const double meanS = double(starts.back() - starts.front()) / 1e9 / double(starts.size() - 1);
  const double floorS = 0.100 + kavex::bench::WireSeconds(7 * 6);
  bench.Report("startstop_period_ratio", meanS / floorS);
  bench.Report("startstop_cpu_ratio", m.cpuS / m.elapsedS);
}
