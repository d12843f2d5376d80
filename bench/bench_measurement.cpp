// A whole automatic curve measurement against the paced converter, its
// spindle and the program's clock 20 times faster: the GUI thread's CPU over
// the elapsed time. The waits of the sequence sleep; they must not spin.
#include <QCoreApplication>

#include "bench.h"
#include "common/configkeys.h"
#include "common/curverecord.h"
#include "common/linkstate.h"
#include "curves/spindleautomatic.h"
#include "curves/spindlecommands.h"
#include "link/converterlink.h"
#include "mainwindow/services.h"

KAVEX_BENCH(measurement) {
  constexpr double kScale = 20;
  kavex::sim::SimOptions options = kavex::bench::Bench::PacedOptions();
  options.timeScale = kScale;
  bench.StartConverter(options);
  spindle::SetTimeScale(kScale);
  ConfigKey1 = kavex::kConfigKeyDefault[0];
  ConfigKey2 = kavex::kConfigKeyDefault[1];
  kavex::Link().TypeCode = QStringLiteral("0875");
  mainwin::AutomaticActive() = 1;
  CurrentCurveNo = 1;
  WorkCurve = TCurveRecord{};
  TFormSpindleAutomatic* w = FormSpindleAutomatic;
  w->Edit1->setText(QStringLiteral("Bench"));
  w->Edit7->setText(QStringLiteral("3000"));
  w->Edit8->setText(QStringLiteral("30000"));
  w->Edit2->setText(QStringLiteral("30000"));
  w->Edit5->setText(QStringLiteral("7"));
  w->Edit3->setText(QStringLiteral("5"));
  w->Edit4->setText(QStringLiteral("6"));
  w->Edit6->setText(QStringLiteral("230"));
  w->Edit9->setText(QStringLiteral("115"));
  w->Pol_2->setChecked(true);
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
  mainwin::AutomaticActive() = 0;
  spindle::SetTimeScale(1);
}
