#pragma once
// The converter requests the live windows send while they hold the link:
// read a word, set the speed, start and stop the spindle. The caller holds a
// turn of the link (see link/converterlink.h).
#include <cstdint>

#include "link/requests.h"

namespace kavex::spindlereq {

using kavex::kCmdReadWord;
using kavex::kCmdSetSpeed;
using kavex::kCmdStartSpindle;
using kavex::kCmdStopSpindle;

// One read-word exchange; false when not answered (value unchanged).
bool ReadWord(std::uint16_t address, std::uint16_t& value);
// Sends the set speed (units of 10 rpm); false when not answered.
bool SendSetPoint(std::uint16_t setPoint);

}  // namespace kavex::spindlereq
