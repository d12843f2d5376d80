// The main window's search on its first showing, with the converter alone on
// the only port (paced, 115,200 baud): the probes at 9,600 baud go
// unanswered, the one at 115,200 finds it, and the full read follows. How
// long from the converter's first answered request to the end of the read,
// and to the read's first request, is what the program adds to the read once
// the converter is found; the whole search with its unanswered probes is
// shown beside it. Each figure is the
// median of a few searches.
#include <vector>

#include "bench.h"
#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "support/core/linkseam.h"

namespace {
constexpr int kSearchRounds = 3;
}  // namespace

using kavex::bench::Median;

KAVEX_BENCH(search_alone) {
  auto& sim = bench.StartConverter();
  kavex::TestSeam(kavex::Link()).SetComPorts({QString::fromStdString(sim.path())});
  std::vector<double> whole, foundToRead, read, foundToReadStart;
  for (int round = 0; round < kSearchRounds; ++round) {
    kavex::Link().SetSearch(kavex::SearchOptions{});
    Formstart->ActivatedOnce = 0;
    DataPresent = 0;
    sim.clearRequestLog();
    bench.messages.clear();
    const auto m = bench.Measure([] {
      Formstart->FormActivate();
      // The search runs as a command of its own; it has ended with the read.
      while (kavex::Link().TurnHeld() || kavex::Link().CommandQueued()) QCoreApplication::processEvents();
    });
    const double endMs = sim.clockMs();
    const auto times = sim.requestTimes();
    const auto log = sim.requestLogHex();
    if (DataPresent != 1 || times.empty() || log.front() != "06 00 00") {
      bench.Fail("search_alone", "the search did not find the converter and read it");
      return;
    }
    whole.push_back(m.elapsedS);
    foundToRead.push_back((endMs - times.front()) / 1000.0);
    // The read's own requests: from the configuration request on.
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].rfind("10 ", 0) == 0) {
        read.push_back((endMs - times[i]) / 1000.0);
        foundToReadStart.push_back(times[i] - times.front());
        break;
      }
    }
  }
  bench.Report("search_alone_seconds", Median(whole));
  bench.Report("search_alone_found_to_read_end_seconds", Median(foundToRead));
  if (read.empty()) return;
  bench.Report("search_alone_read_seconds", Median(read));
  // From the identification the converter answered to the read's first
  // request (the probe's set speed 0 lies between).
  bench.Report("search_alone_found_to_read_start_ms", Median(foundToReadStart));
}
