#pragma once
// Benchmarks of the program against the simulated converter.
//
// Each benchmark is a function registered under a name; it runs real program
// code (all windows exist, message boxes and dialogs are answered by doubles)
// against a simulated converter on a pseudo-terminal and reports figures,
// printed as lines "name: value". Add one in a file of its own:
//
//   #include "bench.h"
//   KAVEX_BENCH(full_read) {
//     auto& sim = bench.StartConverter();              // paced, 115,200 baud
//     const auto m = bench.Measure([&] { Formstart->Panel1Click(); });
//     bench.Report("full_read_wire_ratio", m.elapsedS / kavex::bench::WireSeconds(307 * 36 + 4));
//   }
//
// `kavex_bench` runs every benchmark; `kavex_bench NAME...` only those named.
// Benchmarks are not pass/fail tests: they print what they measure.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "simulated_converter.h"

class QTimer;

namespace kavex::bench {

struct Measurement {
  double elapsedS = 0;  // wall clock
  // CPU (user + system) of the program: the process without the simulator's
  // threads, as if the converter were a device of its own.
  double cpuS = 0;
  double simulatorCpuS = 0;  // CPU of the simulator's threads
  double guiCpuS = 0;        // CPU of the GUI thread alone (where all of the program's code runs)
};

// What a benchmark uses: the converter and the report.
class Bench {
 public:
  ~Bench();
  // Starts a simulated converter (default: type 0875, demonstration memory,
  // paced at 115,200 baud 8N1) and opens the program's port on it at the
  // converter's baud rate, 8N1. The converter lives until the benchmark ends.
  kavex::sim::SimulatedConverter& StartConverter(const kavex::sim::SimOptions& options = PacedOptions());
  static kavex::sim::SimOptions PacedOptions();
  // The converter StartConverter started (it must have been started).
  kavex::sim::SimulatedConverter& Converter() { return *sim_; }

  // Prints "name: value".
  void Report(const std::string& name, double value);
  // Notes a problem (printed as "name_error: text"); the run ends with a failure code.
  void Fail(const std::string& name, const std::string& text);
  bool Failed() const { return failed_; }

  // Wall-clock and CPU time of a piece of work (see Measurement).
  Measurement Measure(const std::function<void()>& work);

  // Texts of the message boxes the program showed since the benchmark began.
  std::vector<std::string> messages;

 private:
  std::unique_ptr<kavex::sim::SimulatedConverter> sim_;
  std::vector<int> simThreads_;  // thread ids of the simulator (it runs in this process)
  bool failed_ = false;
};

// The same for the benchmark that runs now.
Measurement Measure(const std::function<void()>& work);

// The benchmarks' message boxes: each is noted in the running benchmark's
// messages and answered at once (Yes, else OK). A benchmark that puts a box
// of its own on screen installs this one again when it is done.
kavex::MessageBoxHandler AnsweringMessageBoxes();

// Runs the event loop for `ms` and records when each tick of a poll timer
// starts: the mean interval between tick starts (0 with fewer than two
// ticks) and what the run cost.
struct TickPeriod {
  double meanS = 0;
  Measurement cost;
};
TickPeriod MeasureTicks(QTimer* timer, int ms = 10000);

// The median of the values (of the two middle ones for an even count): a
// figure timed on short work is the median of several rounds, so one hiccup
// of the machine does not decide it.
double Median(std::vector<double> values);

// Seconds that `bytes` take on the wire (10 bits a byte for 8N1, 11 with parity).
double WireSeconds(long bytes, int baud = 115200, int bitsPerByte = 10);

using BenchFunction = std::function<void(Bench&)>;
bool Register(const char* name, BenchFunction function);

}  // namespace kavex::bench

#define KAVEX_BENCH(name)                                            \
  static void kavex_bench_##name(kavex::bench::Bench& bench);        \
  [[maybe_unused]] static const bool kavex_bench_registered_##name = \
      kavex::bench::Register(#name, kavex_bench_##name);             \
  static void kavex_bench_##name(kavex::bench::Bench& bench)
