#pragma once
// Small helpers the converter models share: the bytes of a 16-bit word as
// the converter sends them (low byte first).
#include <cstdint>

namespace kavex::sim {

inline std::uint8_t lo(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
inline std::uint8_t hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

}  // namespace kavex::sim
