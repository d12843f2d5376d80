// convsim: a simulated spindle frequency converter on a pseudo-terminal.
//
//   convsim [--type CODE] [--old-generation] [--baud N] [--pace] [--silent-curve-headers]
//           [--drops-early-data] [--memory FILE] [--dump FILE] [--log FILE] [--test-board]
//           [--boot-loader] [--flash FILE] [--flash-dump FILE] [--boot-fault NAME=VALUE]...
//
// The first line on stdout is the port path. The converter serves until
// SIGINT or SIGTERM, then writes its memory to the --dump file. With --log
// every request received becomes one line of hex bytes ("23 05 01").
// Lines on stdin, one a line, while it runs: for 0714, 0743 and 0767 the
// power stage's knobs (see powerstage_model.h), with --test-board the knobs
// of the logic board's test firmware (see testmode_model.h), else boot-loader
// faults (the names of BootFaults, and flashWord=INDEX:VALUE).
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "pty_transport.h"
#include "sim_commands.h"
#include "simulated_converter.h"

namespace {

using kavex::sim::ConverterModel;
using kavex::sim::SimOptions;
using kavex::sim::SimulatedConverter;

const char kUsage[] =
    "usage: convsim [--type CODE] [--old-generation] [--baud N] [--pace] [--silent-curve-headers]\n"
    "               [--drops-early-data] [--time-scale N] [--memory FILE] [--dump FILE] [--log FILE] [--test-board]\n"
    "               [--boot-loader] [--flash FILE] [--flash-dump FILE] [--boot-fault NAME=VALUE]...\n"
    "  --type CODE       four-character type code (default 0875)\n"
    "  --old-generation  the older generation: no identification, answers the probe with C1\n"
    "  --baud N          the converter's line speed (default 115200)\n"
    "  --pace            every byte takes its time on the wire\n"
    "  --silent-curve-headers  answer a curve block's header only with its data\n"
    "  --drops-early-data      lose a block's data that come before its header is answered\n"
    "  --time-scale N    the spindle's clock (ramps) runs N times faster (default 1)\n"
    "  --memory FILE     start from this memory image (9824 bytes); default: demonstration content\n"
    "  --dump FILE       write the memory here when stopped\n"
    "  --log FILE        write every request received here, one line of hex bytes each\n"
    "  --test-board      a logic board's test firmware (family by --type: 0873 first, 0918 second);\n"
    "                    knobs from stdin, one a line: silence OP | short OP | byte0 OP XX |\n"
    "                    word OP XXXX | delay OP MS | script OP W... | offset CH VOLTS |\n"
    "                    adc N VOLTS | keys START SEEN | closing MS [split] | closing never | clear\n"
    "  --boot-loader     start in the boot loader (as after 11 k1 k2)\n"
    "  --flash FILE      the row loader's flash to start from (147456 bytes, dump order)\n"
    "  --flash-dump FILE write the row loader's flash here when stopped\n"
    "  --boot-fault N=V  a boot-loader fault (see bootloader_model.h)\n"
    "While it runs it takes lines on its standard input (numbers in hex):\n"
    "  reg ADDR VALUE    the register reads VALUE      unreg ADDR   its live value again\n"
    "  error VALUE       the spindle's error word      noreply ADDR reads of it go unanswered\n"
    "  noise BYTE MS     BYTE on the line every MS milliseconds (decimal; 0: a quiet line again)\n"
    "  delivery as-sent | bytes | split [MIN MAX]   how the answers reach the port: as sent,\n"
    "                    byte by byte, or each cut once with a pause of MIN..MAX ms (1..20)\n"
    "  stray before|behind BYTE [EVERY [MS]] | stray off   BYTE before or behind every\n"
    "                    EVERY-th answer (decimal, 1), MS milliseconds apart from it\n"
    "  types 0714, 0743, 0767: the power stage's knobs: selftest WORD [MS] | invalid WORD |\n"
    "                    script ADDR W... | silence-at N | silence OP | short OP [N] |\n"
    "                    selftest-short | selftest-late | powerstage-clear\n"
    "  with --test-board: the test firmware's knobs; else NAME=VALUE: a boot-loader fault\n";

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

// What the command line asks for.
struct Arguments {
  SimOptions options;
  std::string dumpFile;
  std::string logFile;
  std::string flashDumpFile;
  std::vector<std::string> bootFaults;
};

// One option of the command line. An option with a `missing` text takes the
// next argument as its value and says that text when there is none; `apply`
// takes the value (empty for a flag) and returns what is wrong with it, or
// nothing.
struct Option {
  const char* name;
  const char* missing;
  std::string (*apply)(Arguments& a, const std::string& value);
};

// What most options do: switch a flag on, or keep the value.
template <bool SimOptions::*flag>
std::string switchOn(Arguments& a, const std::string&) {
  a.options.*flag = true;
  return {};
}
template <std::string SimOptions::*field>
std::string keepOption(Arguments& a, const std::string& v) {
  a.options.*field = v;
  return {};
}
template <std::string Arguments::*field>
std::string keepFile(Arguments& a, const std::string& v) {
  a.*field = v;
  return {};
}

const Option kOptions[] = {
    {"--type", "--type needs a code of four characters",
     [](Arguments& a, const std::string& v) -> std::string {
       if (v.size() != 4) return "--type needs a code of four characters";
       a.options.typeCode = v;
       return {};
     }},
    {"--old-generation", nullptr,
     [](Arguments& a, const std::string&) -> std::string {
       a.options.generation = kavex::sim::Generation::Older;
       return {};
     }},
    {"--baud", "--baud needs a number",
     [](Arguments& a, const std::string& v) -> std::string {
       char* end = nullptr;
       const long n = std::strtol(v.c_str(), &end, 10);
       if (v.empty() || *end != '\0' || !isBaudRate(n)) return "unsupported baud rate: " + v;
       a.options.baud = static_cast<int>(n);
       return {};
     }},
    {"--test-board", nullptr, switchOn<&SimOptions::testBoard>},
    {"--pace", nullptr, switchOn<&SimOptions::pace>},
    {"--silent-curve-headers", nullptr, switchOn<&SimOptions::silentCurveHeaders>},
    {"--drops-early-data", nullptr, switchOn<&SimOptions::dropsDataBeforeHeaderAnswer>},
    {"--time-scale", "--time-scale needs a number",
     [](Arguments& a, const std::string& v) -> std::string {
       char* end = nullptr;
       const double n = std::strtod(v.c_str(), &end);
       if (v.empty() || *end != '\0' || !(n > 0 && n <= 1000)) return "unsupported time scale: " + v;
       a.options.timeScale = n;
       return {};
     }},
    {"--memory", "--memory needs a file", keepOption<&SimOptions::memoryFile>},
    {"--dump", "--dump needs a file", keepFile<&Arguments::dumpFile>},
    {"--log", "--log needs a file", keepFile<&Arguments::logFile>},
    {"--boot-loader", nullptr, switchOn<&SimOptions::bootLoader>},
    {"--flash", "--flash needs a file", keepOption<&SimOptions::flashFile>},
    {"--flash-dump", "--flash-dump needs a file", keepFile<&Arguments::flashDumpFile>},
    {"--boot-fault", "--boot-fault needs NAME=VALUE",
     [](Arguments& a, const std::string& v) -> std::string {
       if (!kavex::sim::BootLoaderModel().setFault(v)) return "unknown boot-loader fault: " + v;
       a.bootFaults.push_back(v);
       return {};
     }},
};

// Reads the command line into `a`. Returns the exit code when the program
// is to end here (help, or an argument it cannot use), else -1.
int parseArguments(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    const auto option =
        std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& o) { return arg == o.name; });
    if (option == std::end(kOptions)) return usage("unknown argument: " + arg);
    std::string value;
    if (option->missing) {
      if (i + 1 >= argc) return usage(option->missing);
      value = argv[++i];
    }
    const std::string problem = option->apply(a, value);
    if (!problem.empty()) return usage(problem);
  }
  return -1;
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

// One line of the standard input: the converter's registers and error word,
// the power stage's or the test firmware's knobs, or a boot-loader fault.
void applyInputLine(SimulatedConverter& sim, const std::string& line) {
  std::string error;
  const bool ok = sim.withModel([&](ConverterModel& m) {
    if (kavex::sim::isConverterCommand(line)) return kavex::sim::applyCommandLine(m, line, &error);
    if (m.powerStage() && kavex::sim::isPowerStageLine(line)) return kavex::sim::applyPowerStageLine(m, line, &error);
    if (m.testBoard()) return m.testBoard()->command(line, &error);
    if (m.bootLoader().setFault(line)) return true;
    error = "unknown line: " + line;
    return false;
  });
  if (!ok) std::cerr << "convsim: " << error << "\n";
}

// Serves until SIGINT or SIGTERM (blocked in every thread, taken here):
// takes the lines of the standard input while it is open and writes the
// settled log entries as they come (`written` counts them).
void serveUntilStopped(SimulatedConverter& sim, const sigset_t& stopSignals, std::ofstream& log, std::size_t& written) {
  std::string pending;
  bool stdinOpen = true;
  for (;;) {
    if (stdinOpen) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (poll(&in, 1, 200) > 0) {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) stdinOpen = false;
        else pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
          std::string line = pending.substr(0, eol);
          pending.erase(0, eol + 1);
          while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
          if (!line.empty()) applyInputLine(sim, line);
        }
      }
    }
    timespec tick{0, stdinOpen ? 0 : 200 * 1000 * 1000};
    const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
    if (sig == SIGINT || sig == SIGTERM) break;
    if (log.is_open()) writeLog(sim, log, written, false);
  }
}

// Writes the flash and the memory where the command line asked; returns the
// exit code (1 when a file could not be written).
int writeDumps(SimulatedConverter& sim, const Arguments& a) {
  int rc = 0;
  if (!a.flashDumpFile.empty()) {
    const std::vector<std::uint8_t> flash =
        sim.withModel([](ConverterModel& m) { return m.bootLoader().flashBytes(); });
    std::ofstream out(a.flashDumpFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(flash.data()), static_cast<std::streamsize>(flash.size()));
    if (!out) {
      std::cerr << "convsim: cannot write " << a.flashDumpFile << "\n";
      rc = 1;
    }
  }
  if (!a.dumpFile.empty()) {
    std::string error;
    const bool ok = sim.withModel([&](ConverterModel& m) { return m.dumpMemoryFile(a.dumpFile, &error); });
    if (!ok) {
      std::cerr << "convsim: " << error << "\n";
      rc = 1;
    }
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  if (const int rc = parseArguments(argc, argv, a); rc >= 0) return rc;

  // The signals are taken synchronously (serveUntilStopped); every thread
  // inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::ofstream log;
  if (!a.logFile.empty()) {
    log.open(a.logFile, std::ios::out | std::ios::trunc);
    if (!log) {
      std::cerr << "convsim: cannot write " << a.logFile << "\n";
      return 1;
    }
  }

  // The pseudo-terminal's own name: scripts and users open it by that.
  a.options.portLink = false;
  SimulatedConverter sim;
  try {
    std::cout << sim.start(a.options) << std::endl;  // endl flushes: scripts wait for this line
  } catch (const std::exception& e) {
    std::cerr << "convsim: " << e.what() << "\n";
    return 1;
  }

  for (const std::string& f : a.bootFaults)
    sim.withModel([&](ConverterModel& m) { return m.bootLoader().setFault(f); });

  std::size_t written = 0;
  serveUntilStopped(sim, stopSignals, log, written);
  sim.stop();
  if (log.is_open()) writeLog(sim, log, written, true);
  return writeDumps(sim, a);
}
