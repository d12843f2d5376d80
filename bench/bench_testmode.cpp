// The logic-board tests' request rate: 200 output requests (EF 1F 0D, three
// bytes each way) against a paced board at 9,600 baud 8N1, against the time
// the bytes take on the wire.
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
  int good = 0;
  const auto m = bench.Measure([&] {
    for (int i = 0; i < kExchanges; ++i) {
      const auto r = kavex::testlink::Frame3(kavex::testmode::TestModeFrame(kavex::testmode::TestCmdSetOutputs, 0x1F),
                                             kavex::testmode::kTimeoutShort);
      if (kavex::testmode::EchoOk(r.answered, r.bytes, kavex::testmode::TestCmdSetOutputs)) ++good;
    }
  });
  if (good != kExchanges) bench.Fail("testmode_exchange", std::to_string(kExchanges - good) + " requests failed");
  bench.Report("testmode_exchange_wire_ratio", m.elapsedS / kavex::bench::WireSeconds(kExchanges * 6L, 9600));
}
