#pragma once
// Commands that change a running simulated converter, one per line (numbers
// in hex), as convsim reads them from its standard input:
//   reg ADDR VALUE   the register reads VALUE from now on
//   unreg ADDR       the register gives its live value again (and answers)
//   error VALUE      the spindle's error word
//   noreply ADDR     reads of the register go unanswered
//   noise BYTE MS    that byte on the line every MS milliseconds (MS decimal; 0: quiet)
//   delivery as-sent | bytes | split [MIN MAX]
//                    how the answers reach the port: as sent, byte by byte at
//                    the line's byte time, or each cut once with a pause of
//                    MIN to MAX milliseconds (decimal; 1 to 20 when left out)
//   stray before|behind BYTE [EVERY [MS]] | stray off
//                    that byte before or behind every EVERY-th answer
//                    (decimal, 1 when left out), MS milliseconds apart from it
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
