#pragma once
// The plain rules of writing the parameter image into the converter: which
// blocks each write sends and in what order, the progress it shows after each
// block, and when the converter's answers accept a block.
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "link/requests.h"

namespace kavex {

// How long the converter may take to answer the 32 data bytes of a block.
inline constexpr int kDataAnswerMs = 500;

enum class WriteKind {
  ProjectData,  // F5: the 16 curves and the I/O blocks 260..265
  All,          // F7: the 16 curves and the whole general area 256..306
  IoOnly,       // F6: the I/O blocks 260..265
  Curve,        // one curve slot (16 blocks)
};

// The converter blocks a write sends, in order. For Curve, `slot` (1..16)
// chooses the slot; an out-of-range slot gives no blocks.
std::vector<int> WriteBlocks(WriteKind kind, int slot = 0);
// Maximum of the progress bar.
int WriteProgressMaximum(WriteKind kind);
// Progress position shown after `block` was sent (for Curve: the block's
// index within its slot, 0..15).
int WriteProgressPosition(WriteKind kind, int block);
// The percentage text: position * 100 / maximum, truncated, followed by "%".
int WritePercent(int position, int maximum);

bool IsCurveBlock(int block);

// Block numbers as runs: "0-64", "0-255, 260-262", "7".
QString BlockRangesText(const std::vector<int>& blocks);

// The converter's answers while one block is written. `count` bytes have
// been received since the header was sent, the first of them in `frame`;
// `dataMark` is the count at the moment the data bytes went out.
//
// The converter answers the header and the data with "J" when it took them,
// and a converter may end an answer with more (a CR): each answer is judged
// by its first byte. When the header was answered before the data went out,
// the first byte after the data decides (noise or an echo before it fails
// the block). When it was not (dataMark 0), a late answer to the header may
// come first: the first two bytes must then both be "J", or one alone. A
// converter that answers curve headers only after the data (headerSilent)
// sends one answer: its first byte decides.
struct BlockAnswer {
  std::span<const std::uint8_t> frame;
  int count = 0;
  int dataMark = 0;
  bool headerSilent = false;
};
// Whether enough has arrived to decide (the wait may end).
bool DataAnswerComplete(const BlockAnswer& a);
// Whether the converter took the data.
bool DataAccepted(const BlockAnswer& a);

}  // namespace kavex
