// The simulated converter over a real pseudo-terminal, reached the way the
// program reaches a serial port: open the slave path, set the line, talk.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "simulated_converter.h"

namespace {
namespace pty_transport_test {

using namespace kavex::sim;

namespace {

// One open of the port, like a serial port: raw, 8 data bits, given speed.
class Port {
 public:
  // O_NOCTTY keeps the pty from becoming the test process's controlling terminal, and O_NONBLOCK
  // keeps both the open and later reads from blocking. The speed is set only after a successful
  // open; a failed open leaves fd_ at -1, which isOpen reports.
  Port(const std::string& path, speed_t speed) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) setSpeed(speed);
  }
  ~Port() { close(); }
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // Resetting fd_ to -1 makes a second close, including the one in the destructor, do nothing.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // cfmakeraw turns off echo, line editing and byte translation so requests reach the converter
  // unchanged. CLOCAL ignores modem lines and CREAD enables the receiver.
  void setSpeed(speed_t speed) {
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  void write(const Bytes& bytes) {
    // A short or failed write fails the test, but ASSERT returns only from this helper, so the
    // calling test goes on.
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until `count` bytes came or nothing came for timeoutMs.
  Bytes read(std::size_t count, int timeoutMs = 2000) {
    // Each poll waits the full timeoutMs again, so the total can run longer while bytes keep
    // coming. Up to 256 bytes are taken per read, so the result can be longer than count. It is
    // shorter on time-out, on a hang-up without data, or on a read error.
    Bytes got;
    while (got.size() < count) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) break;
      std::uint8_t buf[256];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      got.insert(got.end(), buf, buf + n);
    }
    return got;
  }
  Bytes ask(const Bytes& request, std::size_t count) {
    write(request);
    return read(count);
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

const Bytes kIdentify{0x06, 0x00, 0x00};

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

template <typename Pred>
bool eventually(Pred pred, int timeoutMs = 2000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class SimPty : public ::testing::Test {
 protected:
  // Each test gets a freshly started converter, and path_ is the slave path that the port opens.
  void SetUp() override { path_ = sim_.start(); }
  SimulatedConverter sim_;
  std::string path_;
};

TEST_F(SimPty, IdentifiesAt115200) {
  Port port(path_, B115200);
  ASSERT_TRUE(port.isOpen());
  EXPECT_EQ(text(port.ask(kIdentify, 16)), "0875 V4.12 2021 ");
  EXPECT_EQ(sim_.requestLogHex(), std::vector<std::string>{"06 00 00"});
}

// At the wrong speed the three bytes are counted as ignored, with no request logged and no answer
// scheduled. Switching the same open port to 115200 then gets a full answer, so the mismatch
// leaves nothing behind.
TEST_F(SimPty, BytesAt9600AreNoiseToIt) {
  Port port(path_, B9600);
  port.write(kIdentify);
  ASSERT_TRUE(eventually([&] { return sim_.withModel([](ConverterModel& m) { return m.ignoredBytes(); }) >= 3; }));
  EXPECT_TRUE(sim_.requestLog().empty());
  // Nothing was scheduled for sending.
  EXPECT_FALSE(sim_.withModel([](ConverterModel& m) { return m.nextDeadline().has_value(); }));
  port.setSpeed(B115200);
  EXPECT_EQ(port.ask(kIdentify, 16).size(), 16u);
}

TEST_F(SimPty, ConverterAt9600AnswersOnlyAt9600) {
  // The fixture's converter is stopped first, because start on a running converter throws (see
  // OptionsReachTheConverter).
  sim_.stop();
  SimOptions options;
  options.baud = 9600;
  path_ = sim_.start(options);
  Port port(path_, B115200);
  port.write(kIdentify);
  ASSERT_TRUE(eventually([&] { return sim_.withModel([](ConverterModel& m) { return m.ignoredBytes(); }) >= 3; }));
  port.setSpeed(B9600);
  EXPECT_EQ(port.ask(kIdentify, 16).size(), 16u);
}

TEST_F(SimPty, SurvivesManyClosesAndReopens) {
  for (int i = 0; i < 40; ++i) {
    // Some opens carry a request, some none, as the program's port search does.
    Port port(path_, i % 2 ? B115200 : B9600);
    ASSERT_TRUE(port.isOpen()) << i;
    if (i % 2) {
      EXPECT_EQ(port.ask(kIdentify, 16).size(), 16u) << i;
    }
  }
  // Only the 20 odd-numbered opens send a request; the 20 silent opens at 9600 leave no entry in
  // the log.
  EXPECT_EQ(sim_.requestLog().size(), 20u);
  EXPECT_TRUE(sim_.running());
}

TEST_F(SimPty, WhatIsSentWhileThePortIsClosedIsLost) {
  // A late answer to a request whose sender closed the port at once.
  sim_.addFault({.when = Fault::When::Command, .match = 0x06, .what = Fault::What::Delay, .value = 300});
  {
    Port port(path_, B115200);
    port.write(kIdentify);
    ASSERT_TRUE(sim_.waitForRequests(1, 2000));
  }
  ASSERT_TRUE(eventually([&] { return sim_.portClosed(); }));
  EXPECT_FALSE(sim_.withModel([](ConverterModel& m) { return m.nextDeadline().has_value(); }));
  Port port(path_, B115200);
  // The next open gets only the answer to its own request, with no identification bytes in front
  // of it.
  EXPECT_EQ(kavex::sim::toHex(port.ask(Bytes{0x01, 0x02, 0x00}, 3)), "01 02 00");
}

TEST_F(SimPty, UnreadAnswersDoNotWaitForTheNextOpen) {
  {
    Port port(path_, B115200);
    port.write(kIdentify);
    // The answer is in the port's input, unread, when the port is closed.
    pollfd p{port.fd(), POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 2000), 0);
  }
  ASSERT_TRUE(eventually([&] { return sim_.portClosed(); }));
  Port port(path_, B115200);
  // The 16 unread identification bytes from the closed open must not appear ahead of this 3-byte
  // answer.
  EXPECT_EQ(kavex::sim::toHex(port.ask(Bytes{0x01, 0x02, 0x00}, 3)), "01 02 00");
}

TEST_F(SimPty, RequestSplitAcrossWritesIsAnswered) {
  Port port(path_, B115200);
  port.write(Bytes{0x06});
  // The 5 ms pause puts the request's bytes into two separate deliveries, which the converter must
  // join into one request.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  port.write(Bytes{0x00, 0x00});
  EXPECT_EQ(port.read(16).size(), 16u);
}

TEST_F(SimPty, SplitAnswerArrivesWhole) {
  sim_.addFault({.what = Fault::What::Split, .value = 5, .pauseMs = 10});
  Port port(path_, B115200);
  EXPECT_EQ(text(port.ask(kIdentify, 16)), "0875 V4.12 2021 ");
}

TEST_F(SimPty, HangUpEndsTheLine) {
  Port port(path_, B115200);
  ASSERT_EQ(port.ask(kIdentify, 16).size(), 16u);
  sim_.hangUp();
  EXPECT_TRUE(sim_.hungUp());
  pollfd p{port.fd(), POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 2000), 0);
  EXPECT_TRUE(p.revents & POLLHUP);
  // Besides POLLHUP on the open port, the slave path itself is removed, so stat fails.
  struct stat st {};
  EXPECT_NE(::stat(path_.c_str(), &st), 0);  // the port is gone
}

TEST_F(SimPty, HangUpAsAFault) {
  // Reads of block 99 are still answered; the read of block 100 makes the converter hang up
  // instead.
  sim_.addFault({.when = Fault::When::Block, .match = 100, .what = Fault::What::HangUp});
  Port port(path_, B115200);
  ASSERT_EQ(kavex::sim::toHex(port.ask(Bytes{0x10, 0x4B, 0x58}, 1)), "D0");
  EXPECT_EQ(port.ask(Bytes{0x23, 99, 0}, 33).size(), 33u);
  port.write(Bytes{0x23, 100, 0});
  ASSERT_TRUE(eventually([&] { return sim_.hungUp(); }));
  pollfd p{port.fd(), POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 2000), 0);
  EXPECT_TRUE(p.revents & POLLHUP);
}

TEST_F(SimPty, ReadAndWriteABlockThroughTheFacade) {
  Block data{};
  // The bytes A0..BF are all distinct, so a shifted or reordered copy would fail the comparison.
  for (int i = 0; i < 32; ++i) data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i);
  Port port(path_, B115200);
  ASSERT_EQ(kavex::sim::toHex(port.ask(Bytes{0x10, 0x4B, 0x58}, 1)), "D0");
  ASSERT_EQ(kavex::sim::toHex(port.ask(Bytes{0x22, 0x00, 0x01}, 1)), "4A");
  ASSERT_EQ(kavex::sim::toHex(port.ask(Bytes(data.begin(), data.end()), 1)), "4A");
  EXPECT_EQ(sim_.block(256), data);
  sim_.setBlock(257, data);
  const Bytes reply = port.ask(Bytes{0x23, 0x01, 0x01}, 33);
  ASSERT_EQ(reply.size(), 33u);
  EXPECT_EQ(Bytes(reply.begin() + 1, reply.end()), Bytes(data.begin(), data.end()));
  // The write header and its 32 data bytes are logged together as one request, at index 1 after
  // the 0x10 request.
  EXPECT_EQ(sim_.requestLogHex().at(1), "22 00 01 " + sim_.blockHex(256));
}

TEST(SimPtyPacing, PacedConverterStillAnswersWhole) {
  SimulatedConverter sim;
  SimOptions options;
  options.baud = 9600;
  // With pacing on, the bytes are sent at the 9600 line rate; read still collects all 16.
  options.pace = true;
  const std::string path = sim.start(options);
  Port port(path, B9600);
  ASSERT_TRUE(port.isOpen());
  EXPECT_EQ(text(port.ask(kIdentify, 16)), "0875 V4.12 2021 ");
}

TEST(SimPtyStart, OptionsReachTheConverter) {
  SimulatedConverter sim;
  SimOptions options;
  options.typeCode = "0741";
  options.demoMemory = false;
  options.dropsDataBeforeHeaderAnswer = true;
  options.delivery = {.pieces = kavex::sim::LineDelivery::Pieces::Split, .gapMinMs = 3, .gapMaxMs = 4};
  sim.start(options);
  // Type 0741 gives the alternate config key, and demoMemory false leaves the memory all zero.
  EXPECT_EQ(sim.withModel([](ConverterModel& m) { return m.configKey(); }), kavex::kConfigKeyAlt);
  EXPECT_TRUE(sim.withModel([](ConverterModel& m) { return m.dropsDataBeforeHeaderAnswer(); }));
  EXPECT_EQ(sim.withModel([](ConverterModel& m) { return m.delivery().gapMaxMs; }), 4);
  EXPECT_EQ(sim.memory(), Bytes(kMemorySize, 0));
  sim.setPortsEnvironment();
  EXPECT_EQ(std::string(::getenv("KAVEX_PORTS")), sim.path());
  // A second start while running throws, and so does a start whose memory file does not exist.
  EXPECT_THROW(sim.start(options), std::runtime_error);
  sim.stop();
  SimOptions bad;
  bad.memoryFile = "/nonexistent/memory.bin";
  EXPECT_THROW(sim.start(bad), std::runtime_error);
}

}  // namespace

}  // namespace pty_transport_test
}  // namespace
