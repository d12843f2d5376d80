#pragma once
// Memory content of a converter fresh from a demonstration bench: a few
// spindle curves with valid group sums, the general blocks with valid block
// sums, a project name, a device text and some operating hours.
#include <string>

#include "converter_model.h"

namespace kavex::sim {

// The slots (1..16) that hold a curve in the demonstration memory.
inline constexpr int kDemoSlots[] = {1, 2, 3, 5, 9};

Bytes demoMemory(const std::string& typeCode);

// Sum of 15 little-endian words, carry dropped (block and curve group sums).
std::uint16_t sum15(const std::uint8_t* words);

}  // namespace kavex::sim
