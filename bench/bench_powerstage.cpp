// The power-stage test's cycle against the paced older-generation 0743 at
// 9,600 baud 8N1 with nothing pending: the mean period of 50 cycles against
// 200 ms plus the wire time of its three reads (3 x 6 bytes).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "bench.h"
#include "link/converterlink.h"
#include "production/umformertest0743.h"

KAVEX_BENCH(power_stage) {
  kavex::sim::SimOptions o = kavex::bench::Bench::PacedOptions();
  o.typeCode = "0743";
  o.generation = kavex::sim::Generation::Older;
  o.baud = 9600;
  bench.StartConverter(o);
  kavex::Link().SetConverterType(QStringLiteral("0743"));
  TUmformertest74& f = *Umformertest74;
  TUmformertest74::CycleIntervalMs = 200;
  f.State = kavex::powerstage::TestState{};
  f.Show();
  constexpr int kCycles = 50;
  std::vector<qint64> starts;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  const auto counter = QObject::connect(f.Timer1, &QTimer::timeout, [&] {
    starts.push_back(clock.nsecsElapsed());
    if (int(starts.size()) > kCycles) loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  f.SetTimer1(true);
  loop.exec();
  QObject::disconnect(counter);
  f.SetTimer1(false);
  f.Hide();
  if (int(starts.size()) <= kCycles) {
    bench.Fail("power_stage", "the test did not cycle");
    return;
  }
  const double meanS = double(starts.back() - starts.front()) / 1e9 / double(starts.size() - 1);
  const double floorS = 0.200 + kavex::bench::WireSeconds(3 * (3 + 3), 9600);
  bench.Report("power_stage_cycle_ratio", meanS / floorS);
}
