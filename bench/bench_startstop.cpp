// The start/stop panel's poll tick over 10 s against the paced 0875 at
// 115,200 baud with nothing pending: the mean interval between tick starts
// against 100 ms plus the wire time of its seven reads (7 x 6 bytes), and
// the program's CPU share meanwhile.
#include "bench.h"
#include "monitor/start_stop.h"

KAVEX_BENCH(startstop) {
  bench.StartConverter();
  kavex::StartStopPanel::TickIntervalMs = 100;
  StartStop->Show();
  StartStop->SetPointPending = false;
  StartStop->StartPending = false;
  StartStop->StopPending = false;
  const kavex::bench::TickPeriod t = kavex::bench::MeasureTicks(StartStop->Timer11);
  StartStop->Hide();
  StartStop->SetTimer11(false);
  if (t.meanS == 0) {
    bench.Fail("startstop", "the panel did not tick");
    return;
  }
  const double floorS = 0.100 + kavex::bench::WireSeconds(7 * 6);
  bench.Report("startstop_period_ratio", t.meanS / floorS);
  bench.Report("startstop_cpu_ratio", t.cost.cpuS / t.cost.elapsedS);
}
