// Windows sharing the link, against the paced 0875 at 115,200 baud:
// - the start/stop panel's tick while the data logger records in the
//   background: the mean interval between the panel's ticks over its
//   wire-limited period (100 ms plus its seven reads);
// - the logger (a full set of eight rows) beside the open panel: the
//   longest gap between two of its samples over the time of one sample with
//   the logger alone (and the same for the logger alone, which shows what
//   the machine's own hiccups add), and the same gap counted in requests on
//   the wire over the eight of one sample, which no wake-up of the machine
//   changes;
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "bench.h"
#include "bench_windows.h"
#include "link/converterlink.h"
#include "monitor/start_stop.h"
#include "monitor/unit8.h"

namespace {

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The converter's times (ms) of the requests equal to `request` since `from`.
std::vector<double> TimesOf(const kavex::sim::SimulatedConverter& sim, const std::string& request, std::size_t from) {
  const auto log = sim.requestLogHex();
  const auto times = sim.requestTimes();
  std::vector<double> out;
  for (std::size_t i = from; i < log.size() && i < times.size(); ++i)
    if (log[i] == request) out.push_back(times[i]);
  return out;
}

// The most requests on the wire from one request equal to `request` to the
// next one, since `from`.
std::size_t MaxRequestsBetween(const kavex::sim::SimulatedConverter& sim, const std::string& request, std::size_t from) {
  const auto log = sim.requestLogHex();
  std::size_t most = 0;
  std::optional<std::size_t> last;
  for (std::size_t i = from; i < log.size(); ++i) {
    if (log[i] != request) continue;
    if (last) most = std::max(most, i - *last);
    last = i;
  }
  return most;
}

double MeanInterval(const std::vector<double>& t) {
  return t.size() < 2 ? 0.0 : (t.back() - t.front()) / double(t.size() - 1);
}

double MaxInterval(const std::vector<double>& t) {
  double gap = 0;
  for (std::size_t i = 1; i < t.size(); ++i) gap = std::max(gap, t[i] - t[i - 1]);
  return gap;
}

}  // namespace

KAVEX_BENCH(link_sharing) {
  auto& sim = bench.StartConverter();
  kavex::Link().TypeCode = QStringLiteral("0875");
  QTemporaryDir dir;

  // The logger records eight rows of page 8 (a full variable set, none of
  // which the panel reads).
  kavex::varset::SetTexts texts;
  const char* adr[8] = {"90", "92", "94", "96", "98", "9A", "9C", "9E"};
  for (int i = 0; i < 8; ++i)
    texts[std::size_t(i)] = {QStringLiteral("Row%1").arg(i + 1), QStringLiteral("8"), QString::fromLatin1(adr[i]),
                             QStringLiteral("1"), QString()};
  const std::string firstRow = "0C 90 08";
  kavex::bench::StartRecording(texts, dir.filePath(QStringLiteral("bench")));

  // The logger alone.
  std::size_t from = sim.requestLogHex().size();
  RunEventsFor(3000);
  const std::vector<double> alone = TimesOf(sim, firstRow, from);
  const double sampleMs = MeanInterval(alone);

  // The panel opened beside it.
  kavex::StartStopPanel::TickIntervalMs = 100;
  StartStop->Show();
  StartStop->SetPointPending = false;
  StartStop->StartPending = false;
  StartStop->StopPending = false;
  RunEventsFor(500);
  from = sim.requestLogHex().size();
  RunEventsFor(10000);
  const std::vector<double> panelTicks = TimesOf(sim, "0C D4 0B", from);
  const std::vector<double> samples = TimesOf(sim, firstRow, from);
  const std::size_t requestsInGap = MaxRequestsBetween(sim, firstRow, from);
  StartStop->Hide();
  StartStop->SetTimer11(false);
  Form8->Stopdatalog();
  const double panelFloorMs = 100.0 + 1000.0 * kavex::bench::WireSeconds(7 * 6);
  if (panelTicks.size() < 2 || samples.size() < 2 || sampleMs <= 0) {
    bench.Fail("link_sharing", "the panel or the logger did not run");
  } else {
    bench.Report("panel_period_ratio_under_logger", MeanInterval(panelTicks) / panelFloorMs);
    bench.Report("logger_max_gap_ratio_with_panel", MaxInterval(samples) / sampleMs);
    // The same measure with the logger alone: how much of the longest gap
    // the machine's own hiccups make.
    bench.Report("logger_max_gap_ratio_alone", MaxInterval(alone) / sampleMs);
    // The longest gap in requests on the wire, over the eight of one sample:
    // what the sharing of the link alone makes of it, whatever the machine's
    // wake-ups add.
    bench.Report("logger_max_gap_requests_ratio_with_panel", double(requestsInGap) / 8.0);
  }
}
