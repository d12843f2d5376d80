#pragma once
// The power-stage test's exchanges with the converter and what their
// answers mean, without the window. The caller holds a turn of the link.
#include <cstdint>

#include "production/powerstage.h"

namespace kavex::powerstage {

// One live value [0C lo hi]: answered with 3 bytes, the word is bytes 1, 2.
// False (value unchanged) when not answered.
bool ReadLiveWord(std::uint16_t address, std::uint16_t& value);

// One command of a cycle (see TakePending); true when answered with 3
// bytes. A command that is not `full` keeps bytes 1 and 2 of the request
// as the previous request left them.
bool SendCommand(const Command& command);

// The self-test ['-' ..]: the converter has 10 s to begin its answer; the
// word (bytes 1, 2) counts only when all three bytes came, the rest within
// 100 ms of the first. False (word unchanged) otherwise.
bool RunSelfTest(std::uint16_t& word);

// The curve validity ['.'], one byte: answered with 3 bytes, the word is the
// set of invalid curve slots (bit n: slot n + 1). False (word unchanged)
// when not answered.
bool QueryCurveValidity(std::uint16_t& word);

}  // namespace kavex::powerstage
