#pragma once
// The read-word request of the live windows: [0x0C, address low, address
// high] through SendWait3; the value is reply byte 1 + 256 x reply byte 2.
// The caller holds the link's turn.
#include <cstdint>

namespace kavex {

inline constexpr std::uint8_t kCmdReadWord = 0x0C;

// False when the converter did not answer (the value is then untouched).
bool ReadWord(std::uint16_t address, std::uint16_t& value);

}  // namespace kavex
