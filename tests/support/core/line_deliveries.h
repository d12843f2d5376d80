#pragma once
// The ways a line hands the converter's answers over, for the tables that
// run under each of them: as sent; byte by byte at the line's byte time;
// each answer cut once, after each of its bytes in turn, with a pause of 1
// to 20 ms; a stray byte before every third answer, back to back with it or
// with the answer cut as well; a stray byte 8 ms behind every third answer;
// a stray byte before every third answer whose last byte the line holds back
// 21 to 100 ms (longer than any look: only what follows the answer shows it).
#include <string>
#include <vector>

#include "link/answerjudge.h"
#include "simulated_converter.h"

struct NamedDelivery {
  const char* name;
  kavex::sim::LineDelivery delivery;
  // The line adds a byte to every `strayEvery`-th answer (0: to none).
  int StrayEvery() const { return delivery.stray == kavex::sim::LineDelivery::Stray::None ? 0 : delivery.strayEvery; }
  // The `answer`-th answer since the delivery was set (from 1) has a stray byte.
  bool Stray(int answer) const { return StrayEvery() > 0 && answer % StrayEvery() == 0; }
  // A byte of that answer's comes apart from the answer, later than it: a
  // stray byte behind it with a pause, or its own last byte held back. It
  // shows in the exchange after it.
  bool StrayShowsLater() const {
    using S = kavex::sim::LineDelivery::Stray;
    return (delivery.stray == S::Behind && delivery.strayGapMs > 0) ||
           (delivery.stray == S::Before && delivery.strayTailMaxMs > 0);
  }
  // Only what follows an answer can judge it: a look of its own, sized to
  // the line, ends before the byte comes.
  bool PastAnyLook() const { return delivery.strayTailMinMs > kavex::kAnswerGapMs; }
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
      {"StrayBeforeTailLate",
       {.stray = S::Before, .strayByte = 0x0C, .strayEvery = 3, .strayTailMinMs = 21, .strayTailMaxMs = 100}},
  };
}

// The ways a look of its own can judge: for reads that nothing follows soon.
inline std::vector<NamedDelivery> LookDeliveries() {
  std::vector<NamedDelivery> out;
  for (const NamedDelivery& d : LineDeliveries())
    if (!d.PastAnyLook()) out.push_back(d);
  return out;
}

// What a stray byte of the line does to back to back ticks (or batches).
struct TicksHit {
  // A stray byte came with one of the tick's answers.
  std::vector<bool> own;
  // The byte of the tick before's last answer came later than it: in the
  // pause between the two ticks, or with this tick's first answer.
  std::vector<bool> fromBefore;
};
// Ticks of `sizes` answers each, the first answer of the first the
// `first`-th since the delivery was set.
inline TicksHit TicksHitBy(const NamedDelivery& d, const std::vector<int>& sizes, int first = 1) {
  TicksHit hit{std::vector<bool>(sizes.size(), false), std::vector<bool>(sizes.size(), false)};
  int answer = first;
  for (std::size_t t = 0; t < sizes.size(); ++t)
    for (int k = 0; k < sizes[t]; ++k, ++answer) {
      if (!d.Stray(answer)) continue;
      hit.own[t] = true;
      if (d.StrayShowsLater() && k == sizes[t] - 1 && t + 1 < sizes.size()) hit.fromBefore[t + 1] = true;
    }
  return hit;
}
inline TicksHit TicksHitBy(const NamedDelivery& d, int perTick, int ticks, int first = 1) {
  return TicksHitBy(d, std::vector<int>(std::size_t(ticks), perTick), first);
}

// What may be said of tick `t` once judged: a tick a stray byte came with
// is never good; a tick is good when no byte came with it nor with the tick
// after it (a byte there may have been left over from it: the tick after
// judges it), and none of the tick before's came later. Else either may be.
enum class TickVerdict { Good, Doubtful, Either };
inline TickVerdict ExpectedVerdict(const TicksHit& hit, int t) {
  const std::size_t i = std::size_t(t);
  if (hit.own[i]) return TickVerdict::Doubtful;
  if (hit.fromBefore[i] || (i + 1 < hit.own.size() && (hit.own[i + 1] || hit.fromBefore[i + 1])))
    return TickVerdict::Either;
  return TickVerdict::Good;
}

inline void PrintTo(const NamedDelivery& d, std::ostream* os) { *os << d.name; }
