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

// The converter's answers while one block is written: `count` bytes have
// come since the header went out, the first of them in `frame`.
//
// The converter answers in order, one answer to the header (unless it leaves
// curve headers unanswered) and one to the data: "J" when it took them. A
// converter may end each answer with one more byte that is not a "J" (a CR),
// which a line that cuts answers may hand over only after the next request
// went out: a line end (CR or LF) before the first answer is what trailed
// the answer before. Each answer is judged by what it is and where it
// stands, never by when it came: where the converter answers the header
// (`headerAnswers`), its answer comes first, before the data went out or
// after (a header answered late), and must be "J"; the data's answer is the
// next byte after it and what trails it, and must be "J". A header's late
// "J" is thus never taken for the data's. Where it leaves curve headers
// unanswered, the data's answer is the first answer.
struct BlockAnswer {
  std::span<const std::uint8_t> frame;
  int count = 0;
  bool headerAnswers = true;
};
// The header's answer has come (always true where it gives none).
bool HeaderAnswerCame(const BlockAnswer& a);
// The header's answer has come and is "J".
bool HeaderAccepted(const BlockAnswer& a);
// Where the data's answer stands among the bytes, once that is known (-1:
// not yet).
int DataAnswerAt(const BlockAnswer& a);
// Whether enough has arrived to decide (the wait may end).
bool DataAnswerComplete(const BlockAnswer& a);
// Whether the converter took the data.
bool DataAccepted(const BlockAnswer& a);
// The header's answer came with a byte trailing it: the data's answer has
// one too, which is part of it.
bool DataAnswerHasTrailer(const BlockAnswer& a);
// The data's answer came after `sentAfter` bytes of the exchange (those
// received before the data went out), and no second "J" behind it.
bool DataAnswerStandsAlone(const BlockAnswer& a, int sentAfter);
// Behind a first answer "J" comes a second one: a converter taken for one
// that leaves curve headers unanswered answers them after all.
bool SecondAnswerFollows(const BlockAnswer& a);

}  // namespace kavex
