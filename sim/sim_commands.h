#pragma once
// Commands that change a running simulated converter, one per line (numbers
// in hex), as convsim reads them from its standard input:
//   reg ADDR VALUE   the register reads VALUE from now on
//   unreg ADDR       the register gives its live value again (and answers)
//   error VALUE      the spindle's error word
//   noreply ADDR     reads of the register go unanswered
#include <string>
#include <vector>

#include "converter_model.h"

namespace kavex::sim {

// A command line split at blanks: its first word and the words after it.
struct CommandWords {
  std::string verb;
  std::vector<std::string> args;
};
CommandWords splitCommand(const std::string& line);

// True when the line's first word is one of the commands above.
bool isConverterCommand(const std::string& line);
// Applies one line; false (and why in *error) for a line it does not know.
bool applyCommandLine(ConverterModel& model, const std::string& line, std::string* error = nullptr);

}  // namespace kavex::sim
