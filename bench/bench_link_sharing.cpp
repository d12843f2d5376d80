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
// - the logger recording in the background during a test run: its longest
//   run of other requests on the wire between two samples, over the test
//   run's requests of one poll group (its reads of one pass).
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "bench.h"
#include "bench_windows.h"
#include "common/configkeys.h"
#include "common/curverecord.h"
#include "curves/spindlecommands.h"
#include "curves/testrun1.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "monitor/start_stop.h"
#include "monitor/unit8.h"
#include "services/services.h"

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
std::size_t MaxRequestsBetween(const kavex::sim::SimulatedConverter& sim, const std::string& request,
                               std::size_t from) {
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

// The longest interval between two times in each of `windows` equal spans,
// their median: one hiccup of the machine decides a single span's longest
// gap, not the median of five.
double MedianWindowMaxInterval(const std::vector<double>& t, int windows) {
  if (t.size() < 2 || windows < 1) return 0;
  const double span = (t.back() - t.front()) / windows;
  std::vector<double> most(std::size_t(windows), 0.0);
  for (std::size_t i = 1; i < t.size(); ++i) {
    const int w = std::min(windows - 1, int((t[i - 1] - t.front()) / span));
    most[std::size_t(w)] = std::max(most[std::size_t(w)], t[i] - t[i - 1]);
  }
  std::sort(most.begin(), most.end());
  return most[most.size() / 2];
}

}  // namespace

KAVEX_BENCH(link_sharing) {
  auto& sim = bench.StartConverter();
  kavex::Link().SetConverterType(QStringLiteral("0875"));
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
  RunEventsFor(5000);
  const std::vector<double> alone = TimesOf(sim, firstRow, from);
  const std::size_t requestsInGapAlone = MaxRequestsBetween(sim, firstRow, from);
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
    // The longest gap between two samples in time, over the mean interval
    // of the logger alone: what the machine's wake-ups decide as much as the
    // program. The median of five spans' longest gaps, and beside it the
    // longest of the whole run.
    bench.Report("logger_max_gap_ratio_with_panel", MedianWindowMaxInterval(samples, 5) / sampleMs);
    bench.Report("logger_max_gap_ratio_with_panel_longest", MaxInterval(samples) / sampleMs);
    bench.Report("logger_max_gap_ratio_alone", MedianWindowMaxInterval(alone, 5) / sampleMs);
    bench.Report("logger_max_gap_ratio_alone_longest", MaxInterval(alone) / sampleMs);
    // The target: the longest gap in requests on the wire, over the eight of
    // one sample, which only the program's sharing of the link decides.
    bench.Report("logger_max_gap_requests_ratio_with_panel", double(requestsInGap) / 8.0);
    bench.Report("logger_max_gap_requests_ratio_alone", double(requestsInGapAlone) / 8.0);
  }
}

KAVEX_BENCH(logger_testrun) {
  kavex::sim::SimOptions options = kavex::bench::Bench::PacedOptions();
  options.timeScale = 20;
  auto& sim = bench.StartConverter(options);
  kavex::curves::SetTimeScale(20);
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  kavex::bench::PrepareTestRunCurve();
  QTemporaryDir dir;
  // Two rows of page 8 that the test run does not read.
  kavex::varset::SetTexts texts;
  texts[0] = {QStringLiteral("Row1"), QStringLiteral("8"), QStringLiteral("90"), QStringLiteral("1"), QString()};
  texts[1] = {QStringLiteral("Row2"), QStringLiteral("8"), QStringLiteral("92"), QStringLiteral("1"), QString()};
  const std::string rows[2] = {"0C 90 08", "0C 92 08"};
  kavex::bench::StartRecording(texts, dir.filePath(QStringLiteral("bench")));
  RunEventsFor(300);

  Testrun->Show();
  const std::size_t from = sim.requestLogHex().size();
  Testrun->LMDSpeedButton2Click();
  const auto log = sim.requestLogHex();
  Testrun->Hide();
  Form8->Stopdatalog();
  kavex::services::AutomaticActive() = 0;
  kavex::curves::SetTimeScale(1);

  // The run's requests, its passes (each asks for the status word once),
  // and the longest run of them between two samples.
  std::size_t others = 0, passes = 0, run = 0, longest = 0, samples = 0;
  for (std::size_t i = from; i < log.size(); ++i) {
    if (log[i] == rows[0] || log[i] == rows[1]) {
      if (log[i] == rows[0]) ++samples;
      run = 0;
      continue;
    }
    ++others;
    if (log[i] == "0C 60 08") ++passes;
    longest = std::max(longest, ++run);
  }
  if (passes == 0 || samples < 2) {
    bench.Fail("logger_testrun", "the test run or the logger did not run");
    return;
  }
  bench.Report("logger_max_gap_requests_during_testrun", double(longest) / (double(others) / double(passes)));
}
