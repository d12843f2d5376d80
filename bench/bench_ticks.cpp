/*
 * Runs an event loop for `ms` milliseconds while recording each time the given QTimer fires, then
 * reports what the wait cost and the mean spacing between its first and last tick.
 */
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "bench.h"

namespace kavex::bench {

TickPeriod MeasureTicks(QTimer* timer, int ms) {
  std::vector<qint64> starts;
  QElapsedTimer clock;
  clock.start();
  const auto counter = QObject::connect(timer, &QTimer::timeout, [&] { starts.push_back(clock.nsecsElapsed()); });
  TickPeriod out;
  out.cost = Measure([&] {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  });
  QObject::disconnect(counter);
  // With fewer than two ticks there is no spacing to take, so meanS keeps its default.
  if (starts.size() >= 2) out.meanS = double(starts.back() - starts.front()) / 1e9 / double(starts.size() - 1);
  return out;
}

}  // namespace kavex::bench
