// The test run at 30,000 rpm against the paced converter (its chart drawn
// offscreen): the GUI thread's CPU over the elapsed time. And the
// automatic-mode row write against the wire time of its bytes: a write lasts
// some 4 ms, so one hiccup of the machine would decide a single figure; the
// figure is the median of fifteen writes.
#include <vector>

#include <QCoreApplication>
#include <QtCharts/QChartView>

#include "bench.h"
#include "bench_windows.h"
#include "common/configkeys.h"
#include "common/curverecord.h"
#include "curves/spindleautomatic.h"
#include "curves/testrun1.h"
#include "curves/testrunplot.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "services/services.h"

KAVEX_BENCH(spindle) {
  auto& sim = bench.StartConverter();
  kavex::bench::PrepareTestRunCurve();
  Testrun->Show();
  QCoreApplication::processEvents();
  const auto run = kavex::bench::Measure([] {
    Testrun->LMDSpeedButton2Click();
    QCoreApplication::processEvents();
    Testrun->Chart1->grab();
  });
  Testrun->Hide();
  if (Testrun->Plot().Points(kavex::curves::TestRunPlot::RunUp).isEmpty() ||
      Testrun->Plot().Points(kavex::curves::TestRunPlot::RunDown).isEmpty())
    bench.Fail("testrun", "the run plotted no run-up or no run-down");
  bench.Report("testrun_seconds", run.elapsedS);
  bench.Report("testrun_gui_cpu_ratio", run.guiCpuS / run.elapsedS);

  bool automatic = false;
  kavex::Link().StartCommand([&] { automatic = FormSpindleAutomatic->CmdAutomaticMode(); });
  if (!automatic) bench.Fail("auto_row_write", "automatic mode was not granted");
  constexpr int kRowWrites = 15;
  std::vector<double> rowWrites;
  for (int i = 0; i < kRowWrites; ++i) {
    rowWrites.push_back(kavex::bench::Measure([] {
                          kavex::Link().StartCommand([] { FormSpindleAutomatic->writeDrehzahlpunkt(); });
                        }).elapsedS);
    if (FormSpindleAutomatic->Spindle.ReplyOk != 1) {
      bench.Fail("auto_row_write", "the row write failed");
      break;
    }
  }
  if (sim.withModel([](auto& m) { return m.automaticRow(0); }).size() != 32)
    bench.Fail("auto_row_write", "the row did not reach the converter");
  // Open 3 + 1, header 3 + 1, data 32 + 1, close 3 + 3.
  bench.Report("auto_row_write_wire_ratio", kavex::bench::Median(rowWrites) / kavex::bench::WireSeconds(47));
  kavex::services::AutomaticActive() = 0;
}
