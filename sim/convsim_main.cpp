// convsim: a simulated spindle frequency converter on a pseudo-terminal.
//
//   convsim [--type CODE] [--old-generation] [--baud N] [--pace] [--silent-curve-headers]
//           [--memory FILE] [--dump FILE] [--log FILE]
//
// The first line on stdout is the port path. The converter serves until
// SIGINT or SIGTERM, then writes its memory to the --dump file. With --log
// every request received becomes one line of hex bytes ("23 05 01").
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sim_commands.h"
#include "pty_transport.h"
#include "simulated_converter.h"

namespace {

using kavex::sim::ConverterModel;
using kavex::sim::SimOptions;
using kavex::sim::SimulatedConverter;

const char kUsage[] =
    "usage: convsim [--type CODE] [--old-generation] [--baud N] [--pace] [--silent-curve-headers]\n"
    "               [--time-scale N] [--memory FILE] [--dump FILE] [--log FILE]\n"
    "  --type CODE       four-character type code (default 0875)\n"
    "  --old-generation  the older generation: no identification, answers the probe with C1\n"
    "  --baud N          the converter's line speed (default 115200)\n"
    "  --pace            every byte takes its time on the wire\n"
    "  --silent-curve-headers  answer a curve block's header only with its data\n"
    "  --time-scale N    the spindle's clock (ramps) runs N times faster (default 1)\n"
    "  --memory FILE     start from this memory image (9824 bytes); default: demonstration content\n"
    "  --dump FILE       write the memory here when stopped\n"
    "  --log FILE        write every request received here, one line of hex bytes each\n"
    "While it runs it takes lines on its standard input (numbers in hex):\n"
    "  reg ADDR VALUE    the register reads VALUE      unreg ADDR   its live value again\n"
    "  error VALUE       the spindle's error word      noreply ADDR reads of it go unanswered\n";

int usage(const std::string& problem) {
  std::cerr << "convsim: " << problem << "\n" << kUsage;
  return 2;
}

bool isBaudRate(long n) {
  static const long rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
  for (long r : rates)
    if (n == r) return true;
  return false;
}

// Writes the log entries that will not grow any more, from `written` on.
void writeLog(SimulatedConverter& sim, std::ofstream& log, std::size_t& written, bool all) {
  std::vector<std::string> lines = sim.withModel([&](ConverterModel& m) {
    std::vector<std::string> out;
    const auto& entries = m.requestLog();
    const std::size_t end = all ? entries.size() : m.settledLogSize();
    for (std::size_t i = written; i < end; ++i) out.push_back(kavex::sim::toHex(entries[i]));
    written = std::max(written, end);
    return out;
  });
  for (const std::string& line : lines) log << line << '\n';
  log.flush();
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string dumpFile;
  std::string logFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--type") {
      if (!value(options.typeCode) || options.typeCode.size() != 4)
        return usage("--type needs a code of four characters");
    } else if (arg == "--old-generation") {
      options.generation = kavex::sim::Generation::Older;
    } else if (arg == "--baud") {
      std::string text;
      if (!value(text)) return usage("--baud needs a number");
      char* end = nullptr;
      const long n = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || !isBaudRate(n)) return usage("unsupported baud rate: " + text);
      options.baud = static_cast<int>(n);
    } else if (arg == "--pace") {
      options.pace = true;
    } else if (arg == "--silent-curve-headers") {
      options.silentCurveHeaders = true;
    } else if (arg == "--time-scale") {
      std::string text;
      if (!value(text)) return usage("--time-scale needs a number");
      char* end = nullptr;
      const double n = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0' || !(n > 0 && n <= 1000)) return usage("unsupported time scale: " + text);
      options.timeScale = n;
    } else if (arg == "--memory") {
      if (!value(options.memoryFile)) return usage("--memory needs a file");
    } else if (arg == "--dump") {
      if (!value(dumpFile)) return usage("--dump needs a file");
    } else if (arg == "--log") {
      if (!value(logFile)) return usage("--log needs a file");
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      return usage("unknown argument: " + arg);
    }
  }

  // The signals are taken synchronously below; every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::ofstream log;
  if (!logFile.empty()) {
    log.open(logFile, std::ios::out | std::ios::trunc);
    if (!log) {
      std::cerr << "convsim: cannot write " << logFile << "\n";
      return 1;
    }
  }

  SimulatedConverter sim;
  try {
    std::cout << sim.start(options) << std::endl;  // endl flushes: scripts wait for this line
  } catch (const std::exception& e) {
    std::cerr << "convsim: " << e.what() << "\n";
    return 1;
  }

  // Lines on the standard input change the converter while it runs.
  std::thread([&sim] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      std::string error;
      if (!sim.withModel([&](ConverterModel& m) { return kavex::sim::applyCommandLine(m, line, &error); }))
        std::cerr << "convsim: " << error << std::endl;
    }
  }).detach();

  std::size_t written = 0;
  for (;;) {
    timespec tick{0, 200 * 1000 * 1000};
    const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
    if (sig == SIGINT || sig == SIGTERM) break;
    if (log.is_open()) writeLog(sim, log, written, false);
  }

  sim.stop();
  if (log.is_open()) writeLog(sim, log, written, true);
  int rc = 0;
  if (!dumpFile.empty()) {
    std::string error;
    const bool ok = sim.withModel([&](ConverterModel& m) { return m.dumpMemoryFile(dumpFile, &error); });
    if (!ok) {
      std::cerr << "convsim: " << error << "\n";
      rc = 1;
    }
  }
  return rc;
}
