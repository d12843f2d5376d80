// The newer-map service console's poll tick over 10 s against the paced 0875
// at 115,200 baud with eight rows in use and nothing pending: the mean
// interval between tick starts against 100 ms plus the wire time of its
// fifteen reads (speed, eight rows, six I/O words, 6 bytes each), and the
// program's CPU share meanwhile.
#include "bench.h"
#include "monitor/debug_0875.h"

KAVEX_BENCH(console) {
  bench.StartConverter();
  kavex::ServiceConsole::TickIntervalMs = 100;
  Form7->Show();
  // Eight rows: status, error and six further words of page 8.
  static const char* const kAdr[] = {"60", "5C", "10", "12", "14", "16", "18", "1A"};
  for (int i = 0; i < kavex::varset::kRows; ++i) {
    const auto& row = Form7->Rows[std::size_t(i)];
    row.name->setText(QStringLiteral("Word %1").arg(i + 1));
    row.page->setText(QStringLiteral("8"));
    row.adr->setText(QString::fromLatin1(kAdr[i]));
    row.factor->setText(QStringLiteral("1"));
  }
  Form7->Getvariablen();
  int used = 0;
  for (const auto& a : Form7->VariableAddresses) used += a.Page != 0 ? 1 : 0;
  if (used != kavex::varset::kRows) {
    bench.Fail("console", "the rows are not all in use");
    Form7->Close();
    return;
  }
  Form7->SetPointPending = false;
  Form7->StartPending = false;
  Form7->StopPending = false;
  const kavex::bench::TickPeriod t = kavex::bench::MeasureTicks(Form7->Timer1);
  Form7->Close();
  if (t.meanS == 0) {
    bench.Fail("console", "the console did not tick");
    return;
  }
  const double floorS = 0.100 + kavex::bench::WireSeconds(15 * 6);
  bench.Report("console_period_ratio", t.meanS / floorS);
  bench.Report("console_cpu_ratio", t.cost.cpuS / t.cost.elapsedS);
}
