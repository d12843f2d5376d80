// The convsim executable: its command line, the path it prints, the memory
// it dumps and the request log it writes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter_model.h"
#include "demo_memory.h"

// Runs the convsim program as a child process and checks it from outside, through its command
// line, the pseudo-terminal path it prints first on stdout, the bytes it answers on that terminal,
// and the dump and log files it leaves behind. Convsim owns one child: start spawns it with
// stdout, and optionally stdin, on pipes, firstLine reads the printed path, and finish signals and
// reaps it. Each test opens the printed path as a raw serial port, exchanges requests through
// talk, then stops the child and compares files in a per-test temporary directory.
extern char** environ;

namespace {
namespace convsim_test {

using namespace kavex::sim;
namespace fs = std::filesystem;

namespace {

// Resolved through /proc/self/exe, so the program must sit in the test binary's own directory
// whatever the working directory is.
fs::path convsimPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "convsim"; }

class Convsim {
 public:
  // Only runs the kill when finish was never reached, for example after a failed ASSERT, so no
  // child or zombie outlives the test.
  ~Convsim() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
  }
  // Starts convsim; returns false when it could not be run.
  bool start(const std::vector<std::string>& args) {
    // The child gets the write end as stdout and closes the read end, so the parent sees end of
    // file once the child exits.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Usage and error text on stderr is discarded, which keeps the test output readable.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int inFds[2] = {-1, -1};
    if (withStdin_) {
      if (::pipe(inFds) != 0) return false;
      posix_spawn_file_actions_adddup2(&actions, inFds[0], STDIN_FILENO);
      posix_spawn_file_actions_addclose(&actions, inFds[1]);
    }
    // posix_spawn does not search PATH, so argv[0] must be the full path.
    std::vector<std::string> all{convsimPath().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers borrow the buffers of all, which stays alive until the spawn has returned.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    if (withStdin_) {
      ::close(inFds[0]);
      in_ = inFds[1];
    }
    // The descriptors are kept even when the spawn failed; the destructor closes them.
    return rc == 0;
  }
  // Gives the program a pipe as its stdin (call before start).
  void pipeStdin() { withStdin_ = true; }
  // Writes a line to its stdin.
  bool writeLine(const std::string& line) {
    const std::string text = line + "\n";
    // Fails when pipeStdin was not called before start, or when the write is short.
    return in_ >= 0 && ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // The first line on stdout (empty when the program ended without one).
  std::string firstLine() {
    std::string line;
    char c;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      // Waits up to 5 s for each byte. A time-out, end of file or error ends the line, so a child
      // that exits silently yields "".
      if (::poll(&p, 1, 5000) <= 0) break;
      // Reads one byte at a time so nothing after the newline is taken from the pipe.
      if (::read(out_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }
  // Sends the signal (if any) and returns the exit status.
  int finish(int signal) {
    // A signal of 0 waits for the child to exit on its own.
    if (signal) ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child killed by a signal gives -1, so an expected 0 shows that convsim caught SIGTERM or
    // SIGINT and exited normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  bool withStdin_ = false;
};

// Writes the request, then collects replies until at least count bytes have arrived or 2 s pass
// with nothing more. It can return fewer than count bytes, or more, because each read takes up to
// 64.
Bytes talk(int fd, const Bytes& request, std::size_t count) {
  EXPECT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  Bytes got;
  while (got.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) break;
    std::uint8_t buf[64];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

int openPort(const std::string& path, speed_t speed) {
  // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal; callers
  // check for -1.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

Bytes readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SimConvsim : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(convsimPath())) GTEST_SKIP() << "convsim is not built beside the tests";
    // The process id and test name keep the directories of parallel runs and of different tests
    // apart.
    dir_ = fs::temp_directory_path() / ("kavex_convsim_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // dir_ stays empty when SetUp skipped the test.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(SimConvsim, ServesLogsAndDumpsOnSigterm) {
  Convsim sim;
  ASSERT_TRUE(
      sim.start({"--type", "0741", "--log", (dir_ / "log.txt").string(), "--dump", (dir_ / "dump.bin").string()}));
  const std::string path = sim.firstLine();
  // rfind with position 0 tests only for the prefix.
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  const int fd = openPort(path, B115200);
  ASSERT_GE(fd, 0);
  const Bytes ident = talk(fd, Bytes{0x06, 0, 0}, 16);
  EXPECT_EQ(std::string(ident.begin(), ident.end()).substr(0, 4), "0741");
  EXPECT_EQ(toHex(talk(fd, Bytes{0x10, kavex::kConfigKeyAlt[0], kavex::kConfigKeyAlt[1]}, 1)), "D0");
  EXPECT_EQ(toHex(talk(fd, Bytes{0x22, 0x00, 0x01}, 1)), "4A");
  const Bytes data(32, 0x5A);
  EXPECT_EQ(toHex(talk(fd, data, 1)), "4A");
  ::close(fd);
  EXPECT_EQ(sim.finish(SIGTERM), 0);

  Bytes expected = demoMemory("0741");
  // The expected dump is the demo memory with the 32 written bytes placed at 256 * 32 = 8192.
  std::copy(data.begin(), data.end(), expected.begin() + 256 * 32);
  EXPECT_EQ(readFile(dir_ / "dump.bin"), expected);
  // The write's 32 data bytes appear on the same log line as its 3 header bytes.
  EXPECT_EQ(lines(dir_ / "log.txt"), (std::vector<std::string>{"06 00 00", "10 41 4C", "22 00 01 " + toHex(data)}));
}

TEST_F(SimConvsim, OlderGenerationAt9600FromAMemoryFile) {
  Bytes memory(kMemorySize, 0x55);
  std::ofstream(dir_ / "mem.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
  Convsim sim;
  ASSERT_TRUE(sim.start({"--old-generation", "--baud", "9600", "--memory", (dir_ / "mem.bin").string()}));
  const std::string path = sim.firstLine();
  const int fd = openPort(path, B9600);
  ASSERT_GE(fd, 0);
  // The reply is not awaited. If this request were answered, its bytes would come before the next
  // reply and the "C1 00 00" check would fail.
  ASSERT_EQ(::write(fd, "\x06\x00\x00", 3), 3);  // not answered by this generation
  EXPECT_EQ(toHex(talk(fd, Bytes{0x01, 0, 0}, 3)), "C1 00 00");
  EXPECT_EQ(toHex(talk(fd, Bytes{0x10, kavex::kConfigKeyGen2004[0], kavex::kConfigKeyGen2004[1]}, 1)), "D0");
  // 33 bytes are one leading 4A byte plus a 32-byte block; memory is filled with 0x55, so any
  // block reads as all 0x55.
  const Bytes block = talk(fd, Bytes{0x23, 0x05, 0x00}, 33);
  EXPECT_EQ(toHex(block), "4A " + toHex(Bytes(32, 0x55)));
  ::close(fd);
  EXPECT_EQ(sim.finish(SIGINT), 0);
}

TEST_F(SimConvsim, ALogicBoardTakesItsKnobsFromStdin) {
  Convsim sim;
  sim.pipeStdin();
  ASSERT_TRUE(sim.start({"--type", "0873", "--old-generation", "--baud", "9600", "--test-board"}));
  const std::string path = sim.firstLine();
  ASSERT_FALSE(path.empty());
  const int fd = openPort(path, B9600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(talk(fd, Bytes{0x01, 0, 0}, 3), (Bytes{0xC1, 0, 0}));
  // Before any knob is set, the reply carries zeros.
  EXPECT_EQ(talk(fd, Bytes{0xEF, 0x1F, 0x0D}, 3), (Bytes{0xEF, 0, 0}));
  ASSERT_TRUE(sim.writeLine("word EF 1234"));
  // The knob is taken within the convsim's stdin poll.
  Bytes reply;
  // Stdin is read on convsim's own schedule, so the test retries up to 50 times, 20 ms apart. The
  // value 1234 comes back low byte first, as 34 12.
  for (int i = 0; i < 50 && reply != Bytes{0xEF, 0x34, 0x12}; ++i) {
    ::usleep(20000);
    reply = talk(fd, Bytes{0xEF, 0x1F, 0x0D}, 3);
  }
  EXPECT_EQ(reply, (Bytes{0xEF, 0x34, 0x12}));
  ::close(fd);
  EXPECT_EQ(sim.finish(SIGTERM), 0);
}

TEST_F(SimConvsim, APowerStageTakesItsKnobsFromStdinAndLogsEachRequest) {
  Convsim sim;
  sim.pipeStdin();
  ASSERT_TRUE(
      sim.start({"--type", "0743", "--old-generation", "--baud", "9600", "--log", (dir_ / "log.txt").string()}));
  const std::string path = sim.firstLine();
  ASSERT_FALSE(path.empty());
  const int fd = openPort(path, B9600);
  ASSERT_GE(fd, 0);
  // A one-byte request gets a three-byte reply.
  EXPECT_EQ(talk(fd, Bytes{0x2E}, 3), (Bytes{0x2E, 0, 0}));
  ASSERT_TRUE(sim.writeLine("invalid 0005"));
  Bytes reply;
  for (int i = 0; i < 50 && reply != Bytes{0x2E, 0x05, 0x00}; ++i) {
    ::usleep(20000);
    reply = talk(fd, Bytes{0x2E}, 3);
  }
  EXPECT_EQ(reply, (Bytes{0x2E, 0x05, 0x00}));
  ASSERT_TRUE(sim.writeLine("selftest 002D 10"));
  for (int i = 0; i < 50 && reply != Bytes{0x2D, 0x2D, 0x00}; ++i) {
    ::usleep(20000);
    reply = talk(fd, Bytes{0x2D, 0, 0}, 3);
  }
  EXPECT_EQ(reply, (Bytes{0x2D, 0x2D, 0x00}));
  // One byte only: the exchange ends at talk's own time-out.
  ASSERT_TRUE(sim.writeLine("selftest-short"));
  // Retries until a reply of a single byte arrives.
  for (int i = 0; i < 50 && reply.size() != 1; ++i) {
    ::usleep(20000);
    reply = talk(fd, Bytes{0x2D, 0, 0}, 3);
  }
  EXPECT_EQ(reply, (Bytes{0x2D}));
  ::close(fd);
  EXPECT_EQ(sim.finish(SIGTERM), 0);
  const auto log = lines(dir_ / "log.txt");
  // The retry loops send a varying number of requests, so only the first and last log lines are
  // checked.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "2E");
  EXPECT_EQ(log.back(), "2D 00 00");
}

TEST_F(SimConvsim, RefusesABadCommandLine) {
  // Each of these command lines must print no path and exit with status 2.
  const std::vector<std::vector<std::string>> bad = {
      {"--baud", "1234"}, {"--baud", "fast"}, {"--type", "087"}, {"--memory"}, {"--bogus"}, {"extra"},
  };
  for (const auto& args : bad) {
    Convsim sim;
    ASSERT_TRUE(sim.start(args));
    EXPECT_EQ(sim.firstLine(), "");
    EXPECT_EQ(sim.finish(0), 2) << args[0];
  }
  Convsim missing;
  ASSERT_TRUE(missing.start({"--memory", (dir_ / "none.bin").string()}));
  // A missing memory file gives status 1, which is distinct from the usage status 2.
  EXPECT_EQ(missing.finish(0), 1);
}

}  // namespace

}  // namespace convsim_test
}  // namespace
