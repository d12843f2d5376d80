/*
 * Lists the converter blocks each write kind sends and the progress shown after each one, and
 * reads the converter's answer bytes for one block. Block lists are built from inclusive ranges.
 * Progress positions are worked out from the block number for each kind. Every answer helper finds
 * its bytes through FirstAnswerAt, which skips a leading line end. DataAnswerAt then places the
 * data's answer after the header's answer and any byte trailing it, and the other checks build on
 * these two.
 */
#include "link/blockwrite.h"

#include <QStringList>

#include <algorithm>
#include <optional>

#include "common/paramimage.h"

namespace kavex {

namespace {

void AppendRange(std::vector<int>& out, int first, int last) {
  // Both ends are included; nothing is appended when first > last.
  for (int b = first; b <= last; ++b) out.push_back(b);
}

constexpr int kFirstIoBlock = 260;
constexpr int kLastIoBlock = 265;

}  // namespace

bool IsCurveBlock(int block) { return block >= 0 && block < kFirstGeneralBlock; }

QString BlockRangesText(const std::vector<int>& blocks) {
  QStringList runs;
  // Expects ascending numbers: {0,1,2,5} extends j from 0 to 2, giving "0-2", then i=3 gives "5",
  // joined as "0-2, 5".
  for (std::size_t i = 0; i < blocks.size();) {
    std::size_t j = i;
    while (j + 1 < blocks.size() && blocks[j + 1] == blocks[j] + 1) ++j;
    runs << (j == i ? QString::number(blocks[i]) : QStringLiteral("%1-%2").arg(blocks[i]).arg(blocks[j]));
    i = j + 1;
  }
  return runs.join(QStringLiteral(", "));
}

std::vector<int> WriteBlocks(WriteKind kind, int slot) {
  std::vector<int> out;
  switch (kind) {
    case WriteKind::ProjectData:
      AppendRange(out, 0, kFirstGeneralBlock - 1);
      AppendRange(out, kFirstIoBlock, kLastIoBlock);
      break;
    case WriteKind::All: AppendRange(out, 0, kLastGeneralBlock); break;
    case WriteKind::IoOnly: AppendRange(out, kFirstIoBlock, kLastIoBlock); break;
    case WriteKind::Curve:
      // An invalid slot leaves the list empty.
      if (IsCurveSlot(slot)) AppendRange(out, CurveBlockNumber(slot, 0), CurveBlockNumber(slot, kBlocksPerSlot - 1));
      break;
  }
  return out;
}

int WriteProgressMaximum(WriteKind kind) {
  switch (kind) {
    case WriteKind::ProjectData: return 261;
    case WriteKind::All: return 307;
    case WriteKind::IoOnly: return 6;
    case WriteKind::Curve: return 15;
  }
  return 1;
}

int WriteProgressPosition(WriteKind kind, int block) {
  switch (kind) {
    // Curve blocks count from 1, while the I/O blocks 260..265 are shifted down by 3, to 257..262.
    case WriteKind::ProjectData: return IsCurveBlock(block) ? block + 1 : block - 3;
    case WriteKind::All: return block + 1;
    // Block 260 gives 1 and 265 gives 6.
    case WriteKind::IoOnly: return block - 259;
    case WriteKind::Curve: return block % kBlocksPerSlot;
  }
  return 0;
}

// For example, 130 of 261 gives 13000/261 = 49; a maximum of 0 or less gives 0 instead of
// dividing.
int WritePercent(int position, int maximum) { return maximum > 0 ? position * 100 / maximum : 0; }

namespace {

// The byte at `i` of those received, if it has come.
std::optional<std::uint8_t> ByteAt(const BlockAnswer& a, int i) {
  // Only bytes that are both counted and held in frame are readable.
  const int stored = std::min<int>(a.count, static_cast<int>(a.frame.size()));
  if (i < 0 || i >= stored) return std::nullopt;
  return a.frame[static_cast<std::size_t>(i)];
}

// The byte at `i` of those received, "J".
bool AckAt(const BlockAnswer& a, int i) { return ByteAt(a, i) == kReplyAck; }

// What may trail the answer before the block's exchange: a line end.
bool LineEndAt(const BlockAnswer& a, int i) {
  const std::optional<std::uint8_t> b = ByteAt(a, i);
  // A missing byte compares unequal, so it is never a line end.
  return b == 0x0D || b == 0x0A;
}

// Where the block's own answers begin.
int FirstAnswerAt(const BlockAnswer& a) { return LineEndAt(a, 0) ? 1 : 0; }

}  // namespace

bool HeaderAnswerCame(const BlockAnswer& a) { return !a.headerAnswers || a.count > FirstAnswerAt(a); }

bool HeaderAccepted(const BlockAnswer& a) { return a.headerAnswers && AckAt(a, FirstAnswerAt(a)); }

int DataAnswerAt(const BlockAnswer& a) {
  const int first = FirstAnswerAt(a);
  if (!a.headerAnswers) return first;
  // The header's answer, and the byte that may trail it.
  if (a.count < first + 2) return -1;
  // With a leading CR the header's "J" is at 1. If byte 2 is "J", it is the data's answer;
  // otherwise byte 2 trails the header's answer and the data's answer is at 3.
  return AckAt(a, first + 1) ? first + 1 : first + 2;
}

bool DataAnswerComplete(const BlockAnswer& a) {
  // A header answered with anything but "J" decides at once.
  if (a.headerAnswers && HeaderAnswerCame(a) && !HeaderAccepted(a)) return true;
  const int at = DataAnswerAt(a);
  // The data answer's position must already have arrived.
  return at >= 0 && a.count > at;
}

bool DataAccepted(const BlockAnswer& a) {
  if (!DataAnswerComplete(a) || (a.headerAnswers && !HeaderAccepted(a))) return false;
  return AckAt(a, DataAnswerAt(a));
}

bool DataAnswerHasTrailer(const BlockAnswer& a) { return a.headerAnswers && DataAnswerAt(a) == FirstAnswerAt(a) + 2; }

bool DataAnswerStandsAlone(const BlockAnswer& a, int sentAfter) {
  const int at = DataAnswerAt(a);
  if (at < sentAfter) return false;
  // A second "J" behind it: one of the two is another's answer.
  const int stored = std::min<int>(a.count, static_cast<int>(a.frame.size()));
  // Only bytes actually held are scanned.
  for (int i = at + 1; i < stored; ++i)
    if (AckAt(a, i)) return false;
  return true;
}

bool SecondAnswerFollows(const BlockAnswer& a) {
  const int first = FirstAnswerAt(a);
  // Both positions are checked because the first answer may carry one trailing byte.
  return AckAt(a, first) && (AckAt(a, first + 1) || AckAt(a, first + 2));
}

}  // namespace kavex
