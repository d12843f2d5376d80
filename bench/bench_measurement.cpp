// A whole automatic curve measurement against the paced converter, its
// spindle and the program's clock 20 times faster: the GUI thread's CPU over
// the elapsed time. The waits of the sequence sleep; they must not spin.
#include <QCoreApplication>

#include "bench.h"
#include "bench_windows.h"
#include "curves/spindleautomatic.h"

KAVEX_BENCH(measurement) {
  TFormSpindleAutomatic* w = kavex::bench::PrepareMeasurement(bench, 20);
  QCoreApplication::processEvents();
  bench.messages.clear();
  const auto run = kavex::bench::Measure([w] { w->Panel1Click(); });
  if (w->DiagramFinished != 1) {
    std::string texts;
    for (const std::string& m : bench.messages) texts += m + "|";
    bench.Fail("measurement", "the measurement did not finish: " + texts);
  }
  bench.Report("measurement_seconds", run.elapsedS);
  bench.Report("measurement_gui_cpu_ratio", run.guiCpuS / run.elapsedS);
  kavex::bench::EndMeasurement();
}
