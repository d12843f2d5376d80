// What a word read costs, against the paced 0875 at 115,200 and at 9,600
// baud: the median of one ReadWord (its exchange, then the look for a byte
// that would make the answer doubtful, until a further byte of it could no
// longer come), the median of the bare exchange of the same request (its
// three bytes back, nothing judged), and their difference, which is what
// judging a word's answer whole costs each read. Figures in milliseconds,
// each the median of 100 reads.
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "bench.h"
#include "link/converterlink.h"
#include "link/requests.h"

KAVEX_BENCH(word_read) {
  constexpr int kReads = 100;
  constexpr std::uint16_t kAddress = 0x860;  // the 0875's status word
  for (int baud : {115200, 9600}) {
    const std::string suffix = baud == 115200 ? "" : "_9600";
    kavex::sim::SimOptions options = kavex::bench::Bench::PacedOptions();
    options.baud = baud;
    bench.StartConverter(options);
    std::vector<double> judged, bare;
    int failed = 0;
    {
      kavex::LinkTurn turn = kavex::Link().TryTurn();
      QElapsedTimer clock;
      for (int i = 0; i < kReads; ++i) {
        std::uint16_t w = 0;
        clock.start();
        if (!kavex::Link().ReadWord(kAddress, w)) ++failed;
        judged.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        if (!kavex::Link().Exchange(kavex::req::ReadWord(kAddress))) ++failed;
        bare.push_back(double(clock.nsecsElapsed()) / 1e6);
      }
    }
    if (failed) bench.Fail("word_read" + suffix, std::to_string(failed) + " reads failed");
    const double judgedMs = kavex::bench::Median(judged);
    const double bareMs = kavex::bench::Median(bare);
    bench.Report("word_read_ms" + suffix, judgedMs);
    bench.Report("word_read_exchange_ms" + suffix, bareMs);
    bench.Report("word_read_judgement_ms" + suffix, judgedMs - bareMs);
  }
}
