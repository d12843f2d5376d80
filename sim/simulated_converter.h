#pragma once
// A simulated converter on a pseudo-terminal, for tests of the program.
//
//   kavex::sim::SimulatedConverter sim;
//   std::string port = sim.start();              // type 0875, 115200 baud, demo memory
//   sim.setPortsEnvironment();                   // KAVEX_PORTS := port
//   ... run the program's code against the port ...
//   EXPECT_EQ(sim.requestLogHex().front(), "06 00 00");
//   EXPECT_EQ(sim.block(265)[14], 7);
//
// Everything here may be called from any thread; the converter itself runs
// on the transport's thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "converter_model.h"
#include "pty_transport.h"

namespace kavex::sim {

struct SimOptions {
  std::string typeCode = kDefaultTypeCode;
  Generation generation = Generation::Newer;
  int baud = 115200;                   // the only speed the converter understands
  bool parity = false;                 // even parity: counts for pacing only (a pty has none)
  bool pace = false;                   // every byte takes its wire time
  std::optional<ConfigKey> configKey;  // default: the key of the type and generation
  std::string memoryFile;              // memory image of 9,824 bytes to start from
  bool demoMemory = true;              // without a memory file: demonstration content, else zeros
  bool testBoard = false;              // a logic board's test firmware (family by the type code)
  bool bootLoader = false;             // start in the boot loader (as after 11 k1 k2)
  std::string flashFile;               // row loader's flash in dump order (147,456 bytes) to start from
  bool silentCurveHeaders = false;     // accepted curve-block headers get no answer of their own
  bool dropsDataBeforeHeaderAnswer = false;  // data before a header's (late) answer are lost
  LineDelivery delivery;                     // how the answers reach the port (pieces, stray bytes)
  double timeScale = 1.0;                    // the spindle's clock runs this many times faster
  // When set, the spindle's time in milliseconds (then timeScale does not
  // count): a test's clock that moves in steps of the program's own.
  std::function<double()> spindleClock;
  // The port is a link of this converter's own to its pseudo-terminal,
  // removed when the converter stops or hangs up. The kernel gives a freed
  // terminal number to the next one who asks: a program still holding the
  // old name then finds nothing, not another converter.
  bool portLink = true;
};

// The logic-board family of a type code (converter_types.h).
BoardFamily boardFamilyOf(const std::string& typeCode);

class SimulatedConverter {
 public:
  SimulatedConverter() = default;
  ~SimulatedConverter();
  SimulatedConverter(const SimulatedConverter&) = delete;
  SimulatedConverter& operator=(const SimulatedConverter&) = delete;

  // Builds the converter and serves it; returns the port path (the port
  // link, or /dev/pts/N without it).
  // Throws std::runtime_error (bad memory file, already running) or
  // std::system_error (no pseudo-terminal).
  std::string start(const SimOptions& options = {});
  void stop();
  bool running() const;
  const std::string& path() const { return path_; }
  // Sets the environment variable KAVEX_PORTS to this converter's port.
  void setPortsEnvironment() const;

  // Runs f on the model under the lock and returns what f returns:
  //   sim.withModel([](ConverterModel& m) { m.spindle().errorWord = 0x200; });
  //   int speed = sim.withModel([](ConverterModel& m) { return m.spindle().setSpeed; });
  template <typename F>
  decltype(auto) withModel(F&& f) {
    std::lock_guard lock(mutex_);
    return f(model_);
  }

  // Memory.
  Block block(int number) const;
  void setBlock(int number, const Block& data);
  std::string blockHex(int number) const;
  Bytes memory() const;
  void setMemory(const Bytes& bytes);

  // Requests received. A block write is one entry: header and data.
  std::vector<Bytes> requestLog() const;
  std::vector<std::string> requestLogHex() const;  // "23 05 01"
  std::size_t requestCount() const;
  // When each request of the log was complete (ms, the converter's clock).
  std::vector<double> requestTimes() const;
  // The converter's clock now, on which requestTimes() are given (0 while
  // it does not run): a test notes when it did something.
  double clockMs() const;
  void clearRequestLog();
  // Waits until at least `count` requests have been received; false after
  // timeoutMs without them.
  bool waitForRequests(std::size_t count, int timeoutMs) const;

  // Faults (see Fault in converter_model.h).
  void addFault(const Fault& fault);
  void clearFaults();

  // True once the program has closed the port, until it opens it again
  // (as the transport last saw it; false before the first open).
  bool portClosed() const;

  // The converter vanishes from the line (an unplugged USB adapter).
  void hangUp();
  bool hungUp() const;

  // For the tests' link: whether an answer of the running converter on
  // `device` (its port, the port link or the pseudo-terminal it names) is
  // still on its way, for a wait that ends (see
  // PtyTransport::answerOnItsWay). False when no converter of this process
  // serves `device`.
  static bool answerOnItsWay(const std::string& device, std::uint64_t farWritten, std::uint64_t farArrived,
                             double withinMs, double gapMs = 0);

 private:
  mutable std::mutex mutex_;
  ConverterModel model_;
  std::unique_ptr<PtyTransport> transport_;
  std::string path_;
  std::string linkDir_;  // the port link's folder, while there is one
  void removeLink();
};

}  // namespace kavex::sim
