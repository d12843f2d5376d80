#pragma once
// A bare client of the simulated converter: a raw file descriptor, blocking
// waits, no event loop and no windows. What it takes for some traffic is the
// line's floor on this machine at this moment: every request/answer
// turnaround costs some wake-ups (the kernel's pty worker, the converter's
// thread, the client) that no program can avoid.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"

namespace kavex::bench {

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

// Closes the program's port and waits (at most a second) until the
// converter has seen it closed: a bare client opened on `sim` then has the
// line to itself.
inline void TakeLineFromProgram(kavex::sim::SimulatedConverter& sim) {
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  for (int i = 0; i < 1000 && !sim.portClosed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The configuration-mode request [10 k1 k2] with the converter's key.
inline std::array<std::uint8_t, 3> ConfigRequest(kavex::sim::SimulatedConverter& sim) {
  const auto key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
  return {0x10, key[0], key[1]};
}

}  // namespace kavex::bench
