#pragma once
// The ways a line hands the converter's answers over, for the tables that
// run under each of them: as sent; byte by byte at the line's byte time;
// each answer cut once, after each of its bytes in turn, with a pause of 1
// to 20 ms; a stray byte before every third answer, back to back with it or
// with the answer cut as well; a stray byte 8 ms behind every third answer.
#include <string>
#include <vector>

#include "simulated_converter.h"

struct NamedDelivery {
  const char* name;
  kavex::sim::LineDelivery delivery;
  // The line adds a byte to every `strayEvery`-th answer (0: to none).
  int StrayEvery() const { return delivery.stray == kavex::sim::LineDelivery::Stray::None ? 0 : delivery.strayEvery; }
};

inline std::vector<NamedDelivery> LineDeliveries() {
  using kavex::sim::LineDelivery;
  using P = LineDelivery::Pieces;
  using S = LineDelivery::Stray;
  return {
      {"AsSent", {}},
      {"ByteByByte", {.pieces = P::ByteByByte}},
      {"Cut", {.pieces = P::Split, .gapMinMs = 1, .gapMaxMs = 20}},
      {"StrayBefore", {.stray = S::Before, .strayByte = 0x55, .strayEvery = 3}},
      {"StrayBeforeCut",
       {.pieces = P::Split, .gapMinMs = 1, .gapMaxMs = 20, .stray = S::Before, .strayByte = 0x0C, .strayEvery = 3}},
      {"StrayBehind", {.stray = S::Behind, .strayByte = 0x55, .strayEvery = 3, .strayGapMs = 8}},
  };
}

inline void PrintTo(const NamedDelivery& d, std::ostream* os) { *os << d.name; }
