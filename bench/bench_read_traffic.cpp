// The traffic of a full read through the request primitives: the
// configuration request, then 307 block requests, each acknowledged and
// completed to 33 bytes, at 115,200 baud against the paced converter.
#include "bench.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/main.h"
#include "support/core/linkseam.h"

KAVEX_BENCH(read_traffic) {
  bench.StartConverter();
  constexpr int kBlocks = 307;
  int failedBlocks = 0;
  int receiveEvents = 0;
  // Counts receive signals from the port for the whole measurement, to report them per request at
  // the end.
  const auto counter =
      QObject::connect(kavex::TestSeam(kavex::Link()).ComPort, &kavex::TComPort::RxChar, [&] { ++receiveEvents; });
  bool configOk = false;
  const auto m = bench.Measure([&] {
    kavex::TestSeam(kavex::Link()).SetRequest(0x10, kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]);
    configOk = kavex::TestSeam(kavex::Link()).SendWaitAck() && kavex::TestSeam(kavex::Link()).ReplyFrame[0] == 0xD0;
    // The configuration request must be acknowledged and answered with 0xD0; otherwise no block is
    // requested.
    if (!configOk) return;
    for (int b = 0; b < kBlocks; ++b) {
      // Cleared before each request, so the wait below cannot take the previous block's completion
      // for this one's.
      kavex::TestSeam(kavex::Link()).SetReplyComplete(0);
      kavex::TestSeam(kavex::Link())
          .SetRequest(0x23, static_cast<std::uint8_t>(b & 0xFF), static_cast<std::uint8_t>(b >> 8));
      kavex::TestSeam(kavex::Link()).SendWaitAck();
      const bool complete = kavex::Link().WaitFor([] { return kavex::TestSeam(kavex::Link()).ReplyComplete() == 1; },
                                                  1000, 33 - kavex::Link().RxCount());
      // A block counts as failed when it is not complete within the wait or its reply does not
      // begin with 'J'.
      if (!complete || kavex::TestSeam(kavex::Link()).ReplyFrame[0] != 'J') ++failedBlocks;
    }
  });
  QObject::disconnect(counter);
  if (!configOk) bench.Fail("read_traffic", "configuration mode refused");
  if (failedBlocks) bench.Fail("read_traffic", std::to_string(failedBlocks) + " blocks failed");
  // Request and reply bytes on the wire: 3 + 1 for the configuration request,
  // 3 + 33 for each block.
  const double wire = kavex::bench::WireSeconds(4 + long(kBlocks) * 36);
  bench.Report("read_traffic_seconds", m.elapsedS);
  bench.Report("read_traffic_wire_seconds", wire);
  bench.Report("read_traffic_wire_ratio", m.elapsedS / wire);
  bench.Report("read_traffic_cpu_ratio", m.cpuS / m.elapsedS);
  bench.Report("read_traffic_gui_thread_cpu_ratio", m.guiCpuS / m.elapsedS);
  bench.Report("read_traffic_simulator_cpu_ratio", m.simulatorCpuS / m.elapsedS);
  // Divided by 308 requests: the configuration request and the 307 blocks.
  bench.Report("read_traffic_receive_events_per_block", double(receiveEvents) / (kBlocks + 1));
}
