// What the line costs without the program: the traffic of read_traffic and
// full_write, run by a bare client (a raw file descriptor, blocking waits,
// no event loop, no windows) against the same paced converter on the same
// kind of pseudo-terminal. Every request/answer turnaround costs the machine
// some wake-ups (the kernel's pty worker, the converter's thread, the
// client); this floor shows how much on this machine at this moment, so the
// program's own share of a wire ratio is its excess over the floor.
#include <QElapsedTimer>
#include <cstdint>
#include <vector>

#include "bare_client.h"
#include "bench.h"
#include "mainwindow/main.h"

namespace {

constexpr int kBlocks = 307;

}  // namespace

using kavex::bench::BareClient;

KAVEX_BENCH(link_floor) {
  auto& sim = bench.StartConverter();
  // The bare client has the port to itself.
  kavex::bench::TakeLineFromProgram(sim);
  BareClient client(sim.path());
  if (!client.ok()) {
    bench.Fail("link_floor", "cannot open " + sim.path());
    return;
  }
  const auto config = kavex::bench::ConfigRequest(sim);
  const auto memory = sim.memory();

  bool readOk = true;
  const auto read = bench.Measure([&] {
    readOk = client.exchange(config.data(), 3, 1) == 0xD0;
    for (int b = 0; b < kBlocks && readOk; ++b) {
      const std::uint8_t request[3] = {0x23, std::uint8_t(b & 0xFF), std::uint8_t(b >> 8)};
      readOk = client.exchange(request, 3, 33) == 'J';
    }
  });
  bool writeOk = true;
  const auto write = bench.Measure([&] {
    writeOk = client.exchange(config.data(), 3, 1) == 0xD0;
    for (int b = 0; b < kBlocks && writeOk; ++b) {
      const std::uint8_t header[3] = {0x22, std::uint8_t(b & 0xFF), std::uint8_t(b >> 8)};
      writeOk = client.exchange(header, 3, 1) == 'J' && client.exchange(memory.data() + 32 * b, 32, 1) == 'J';
    }
  });
  if (!readOk) bench.Fail("link_floor", "the bare block reads failed");
  if (!writeOk) bench.Fail("link_floor", "the bare block writes failed");
  if (sim.memory() != memory) bench.Fail("link_floor", "the converter's memory changed");
  // The same bytes on the wire as read_traffic and full_write.
  bench.Report("link_floor_read_wire_ratio", read.elapsedS / kavex::bench::WireSeconds(4 + long(kBlocks) * 36));
  bench.Report("link_floor_write_wire_ratio", write.elapsedS / kavex::bench::WireSeconds(4 + long(kBlocks) * 37));
}
