// What the line costs without the program: the traffic of read_traffic and
// full_write, run by a bare client (a raw file descriptor, blocking waits,
// no event loop, no windows) against the same paced converter on the same
// kind of pseudo-terminal. Every request/answer turnaround costs the machine
// some wake-ups (the kernel's pty worker, the converter's thread, the
// client); this floor shows how much on this machine at this moment, so the
// program's own share of a wire ratio is its excess over the floor.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench.h"
#include "mainwindow/main.h"
#include "support/core/linkseam.h"

namespace {

constexpr int kBlocks = 307;

class BareClient {
 public:
  explicit BareClient(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, B115200);
    ::cfsetospeed(&t, B115200);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  ~BareClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  BareClient(const BareClient&) = delete;
  BareClient& operator=(const BareClient&) = delete;
  bool ok() const { return fd_ >= 0; }

  // Sends the request and waits for `replyBytes`; the first of them is returned
  // (-1 when they did not all come within a second).
  int exchange(const std::uint8_t* request, int count, int replyBytes) {
    while (count > 0) {
      const ssize_t n = ::write(fd_, request, std::size_t(count));
      if (n <= 0) return -1;
      request += n;
      count -= int(n);
    }
    int got = 0;
    int first = -1;
    std::uint8_t buffer[64];
    while (got < replyBytes) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) return -1;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) continue;
      if (got == 0) first = buffer[0];
      got += int(n);
    }
    return first;
  }

 private:
  int fd_ = -1;
};

}  // namespace

KAVEX_BENCH(link_floor) {
  auto& sim = bench.StartConverter();
  // The bare client has the port to itself.
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  for (int i = 0; i < 1000 && !sim.portClosed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  BareClient client(sim.path());
  if (!client.ok()) {
    bench.Fail("link_floor", "cannot open " + sim.path());
    return;
  }
  const auto key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
  const std::uint8_t config[3] = {0x10, key[0], key[1]};
  const auto memory = sim.memory();

  bool readOk = true;
  const auto read = bench.Measure([&] {
    readOk = client.exchange(config, 3, 1) == 0xD0;
    for (int b = 0; b < kBlocks && readOk; ++b) {
      const std::uint8_t request[3] = {0x23, std::uint8_t(b & 0xFF), std::uint8_t(b >> 8)};
      readOk = client.exchange(request, 3, 33) == 'J';
    }
  });
  bool writeOk = true;
  const auto write = bench.Measure([&] {
    writeOk = client.exchange(config, 3, 1) == 0xD0;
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
