// The logic-board tests' request rate: 200 output requests (EF 1F 0D, three
// bytes each way) against a paced board at 9,600 baud 8N1, against the time
// the bytes take on the wire. Each request is a short exchange the machine's
// scheduling can hold up: the figure is the median of five rounds.
#include <string>
#include <vector>

#include "bench.h"
#include "production/testlink.h"

KAVEX_BENCH(testmode_exchange) {
  kavex::sim::SimOptions options = kavex::bench::Bench::PacedOptions();
  options.typeCode = "0873";
  options.generation = kavex::sim::Generation::Older;
  options.baud = 9600;
  options.testBoard = true;
  bench.StartConverter(options);
  constexpr int kExchanges = 200;
  constexpr int kRounds = 5;
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    int good = 0;
    rounds.push_back(bench
                         .Measure([&] {
                           for (int i = 0; i < kExchanges; ++i) {
                             const auto r = kavex::testlink::Frame3(
                                 kavex::testmode::TestModeFrame(kavex::testmode::TestCmdSetOutputs, 0x1F),
                                 kavex::testmode::kTimeoutShort);
                             if (kavex::testmode::EchoOk(r.answered, r.bytes, kavex::testmode::TestCmdSetOutputs))
                               ++good;
                           }
                         })
                         .elapsedS);
    if (good != kExchanges) {
      bench.Fail("testmode_exchange", std::to_string(kExchanges - good) + " requests failed");
      break;
    }
  }
  bench.Report("testmode_exchange_wire_ratio",
               kavex::bench::Median(rounds) / kavex::bench::WireSeconds(kExchanges * 6L, 9600));
}
