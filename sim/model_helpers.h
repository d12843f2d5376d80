#pragma once
// Small helpers the converter models share: the bytes of a 16-bit word as
// the converter sends them (low byte first), and a test of a type code
// against a list.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace kavex::sim {

inline std::uint8_t lo(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
inline std::uint8_t hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

inline bool isOneOf(const std::string& code, std::initializer_list<const char*> codes) {
  return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == c; });
}

}  // namespace kavex::sim
