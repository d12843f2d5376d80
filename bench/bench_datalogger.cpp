// The data logger against the paced 0875 at 115,200 baud with eight rows in
// use, recording to a file for 10 s: its samples per second against the
// wire limit of eight read-word exchanges (8 x 6 bytes), and against a bare
// loop of the same eight reads in the same run. Then the log viewer opening
// and drawing a full data-log file (3,401 records, 33,980 samples). Last,
// what the logger's window costs in memory and in samples a second.
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <vector>

#include "bench.h"
#include "bench_windows.h"
#include "link/converterlink.h"
#include "monitor/consoleaddress.h"
#include "monitor/datalogfile.h"
#include "monitor/unit8.h"
#include "monitor/unit9.h"
#include "platform/filedialog.h"
#include "platform/slscope.h"

namespace {

// Eight rows of the newer map (page x 256 + address).
kavex::varset::SetTexts EightRows() {
  kavex::varset::SetTexts t;
  const char* adr[8] = {"60", "5C", "90", "92", "94", "96", "98", "9A"};
  for (int i = 0; i < 8; ++i)
    t[std::size_t(i)] = {QStringLiteral("Row%1").arg(i + 1), QStringLiteral("8"), QString::fromLatin1(adr[i]),
                         QStringLiteral("1"), QString()};
  return t;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

KAVEX_BENCH(datalogger) {
  bench.StartConverter();
  QTemporaryDir dir;
  const kavex::varset::SetTexts texts = EightRows();
  const kavex::varset::VariableAddresses rows = kavex::varset::ParseAddresses(texts);

  // The bare loop: the same eight reads back to back for 3 s.
  long rounds = 0;
  QElapsedTimer clock;
  clock.start();
  {
    kavex::LinkTurn turn = kavex::Link().TryTurn();
    while (clock.elapsed() < 3000) {
      std::uint16_t w = 0;
      for (const auto& a : rows) kavex::Link().ReadWord(kavex::console::RowAddress(a.Page, a.Adr, true), w);
      ++rounds;
    }
  }
  const double bareRate = rounds / (clock.elapsed() / 1000.0);

  // The logger, recording.
  kavex::bench::StartRecording(texts, dir.filePath(QStringLiteral("bench")));
  const QString file = Form8->DataFileName;
  QElapsedTimer run;
  run.start();
  RunFor(10000);
  Form8->Stopdatalog();
  const double seconds = run.elapsed() / 1000.0;
  const qint64 blocks = (QFile(file).size() - kavex::dtl::kFirstBlockOffset) / kavex::dtl::kRecordSize;
  const double rate = (blocks * kavex::dtl::kSamplesPerBlock + Form8->SampleIndex) / seconds;
  if (file.isEmpty() || blocks <= 0) {
    bench.Fail("datalogger", "the logger recorded nothing");
    return;
  }
  bench.Report("datalogger_wire_ratio", rate / (1.0 / kavex::bench::WireSeconds(8 * 6)));
  bench.Report("datalogger_link_ratio", rate / bareRate);

  // A full file for the viewer.
  QByteArray bytes(kavex::dtl::kFirstBlockOffset, ' ');
  kavex::varset::TVariableSetRecord header{};
  kavex::varset::StoreTexts(header, texts);
  std::memcpy(bytes.data(), &header, sizeof header);
  kavex::dtl::TDataLogBlock block{};
  for (int b = 0; b < kavex::dtl::kRolloverRecords - 3; ++b) {
    for (int k = 0; k < 10; ++k) {
      kavex::dtl::TDataLogSample& s = block.Samples[k];
      for (int r = 0; r < 8; ++r) s.Values[r] = static_cast<std::uint16_t>((b * 10 + k) * (r + 1));
      s.DeltaMs = 5;
      s.Valid = 1;
    }
    bytes.append(reinterpret_cast<const char*>(&block), sizeof block);
  }
  const QString full = dir.filePath(QStringLiteral("full.dtl"));
  QFile out(full);
  out.open(QIODevice::WriteOnly);
  out.write(bytes);
  out.close();
  kavex::SetFileDialogHandler([&](const kavex::FileDialogRequest&) { return std::optional<QString>(full); });
  QElapsedTimer view;
  view.start();
  Form9->KonfigLaden1Click();
  Form9->SLScope1->repaint();
  const double viewS = view.elapsed() / 1000.0;
  kavex::SetFileDialogHandler([](const kavex::FileDialogRequest&) { return std::optional<QString>(); });
  if (Form9->ViewerSampleCount != 33980) bench.Fail("viewer", "the viewer did not take the whole file");
  bench.Report("viewer_full_file_seconds", viewS);
}

namespace {

// Resident memory of the process in bytes.
double ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Samples the logger has taken into its current file so far.
long SamplesTaken(const QString& file) {
  const qint64 blocks = (QFile(file).size() - kavex::dtl::kFirstBlockOffset) / kavex::dtl::kRecordSize;
  return long(blocks) * kavex::dtl::kSamplesPerBlock + Form8->SampleIndex;
}

}  // namespace

// What the logger's window costs: the plot's memory with every channel at
// its cap of points (the resident memory it adds, in MiB), and the samples a
// second while the window is shown against hidden, recording from the
// converter as fast as the pseudo-terminal answers (phases of 3 s taken in
// turn, four of each).
KAVEX_BENCH(datalogger_display) {
  {
    kavex::TSLScope* scope = Form8->SLScope1;
    scope->ClearAll();
    const double before = ResidentBytes();
    // As the logger adds them: one x for all six channels per sample, 1 ms apart.
    for (int n = 0; n < kavex::TSLScope::kMaxPoints; ++n)
      for (int k = 0; k < kavex::TSLScope::kChannels; ++k) scope->AddPoint(k, n * 0.001, (n % 1000) * (k + 1) * 0.5);
    const double after = ResidentBytes();
    for (int k = 0; k < kavex::TSLScope::kChannels; ++k)
      if (scope->PointCount(k) != kavex::TSLScope::kMaxPoints)
        bench.Fail("datalogger_full_plot", "a channel is not at its cap");
    bench.Report("datalogger_full_plot_mb", (after - before) / (1024.0 * 1024.0));
    scope->ClearAll();
  }

  kavex::sim::SimOptions options;
  options.pace = false;
  bench.StartConverter(options);
  QTemporaryDir dir;
  const kavex::varset::SetTexts texts = EightRows();
  kavex::varset::StoreTexts(Form8->VariableSet, texts);
  Form8->Fillvariablen();
  Form8->Getvariablen();
  Form8->VariablesLoaded = true;
  Form8->NewFileRequested = true;
  const QString base = dir.filePath(QStringLiteral("display"));
  kavex::SetFileDialogHandler([&](const kavex::FileDialogRequest&) { return std::optional<QString>(base); });
  Form8->hide();
  if (Form8->SpeedButton1->isChecked()) Form8->Stopdatalog();
  Form8->SpeedButton1->click();
  kavex::SetFileDialogHandler([](const kavex::FileDialogRequest&) { return std::optional<QString>(); });
  const QString file = Form8->DataFileName;
  if (file.isEmpty()) {
    bench.Fail("datalogger_display", "the logger has no data file");
    return;
  }
  RunFor(500);
  double hiddenSamples = 0, hiddenS = 0, shownSamples = 0, shownS = 0;
  double hiddenGuiCpuS = 0, shownGuiCpuS = 0;
  std::vector<double> roundRatios;  // shown over hidden rate, per round
  for (int round = 0; round < 4; ++round) {
    double rate[2] = {0, 0};
    for (const bool shown : {false, true}) {
      Form8->setVisible(shown);
      RunFor(200);  // the window settles: shown and painted, or hidden
      const long first = SamplesTaken(file);
      const kavex::bench::Measurement m = kavex::bench::Measure([] { RunFor(3000); });
      const double samples = double(SamplesTaken(file) - first);
      (shown ? shownSamples : hiddenSamples) += samples;
      (shown ? shownS : hiddenS) += m.elapsedS;
      (shown ? shownGuiCpuS : hiddenGuiCpuS) += m.guiCpuS;
      rate[shown ? 1 : 0] = samples / m.elapsedS;
    }
    if (rate[0] > 0) roundRatios.push_back(rate[1] / rate[0]);
  }
  Form8->Stopdatalog();
  Form8->hide();
  const double hiddenRate = hiddenSamples / hiddenS, shownRate = shownSamples / shownS;
  if (hiddenRate <= 0 || shownSamples <= 0 || roundRatios.empty()) {
    bench.Fail("datalogger_display", "the logger took no sample while hidden or shown");
    return;
  }
  std::sort(roundRatios.begin(), roundRatios.end());
  bench.Report("datalogger_hidden_samples_per_s", hiddenRate);
  bench.Report("datalogger_shown_samples_per_s", shownRate);
  // Samples a second shown over hidden, the median of four rounds: the
  // machine's scheduling decides it as much as the program.
  bench.Report("datalogger_shown_over_hidden_ratio",
               (roundRatios[(roundRatios.size() - 1) / 2] + roundRatios[roundRatios.size() / 2]) / 2);
  // The target: the program's own time per sample on its thread, shown over
  // hidden (what showing the samples costs, whatever the machine does).
  if (hiddenGuiCpuS > 0)
    bench.Report("datalogger_shown_over_hidden_gui_cpu_per_sample_ratio",
                 (shownGuiCpuS / shownSamples) / (hiddenGuiCpuS / hiddenSamples));
}
