/*
 * Thin wrappers that hand a word read and a speed set-point straight to the converter link.
 */
#include "monitor/spindlerequests.h"

#include "link/converterlink.h"

namespace kavex::spindlereq {

bool ReadWord(std::uint16_t address, std::uint16_t& value) { return Link().ReadWord(address, value); }

bool SendSetPoint(std::uint16_t setPoint) { return Link().SetSpeed(setPoint); }

}  // namespace kavex::spindlereq
