#include "link/blockwrite.h"

#include <QStringList>

#include <algorithm>

#include "common/paramimage.h"

namespace kavex {

namespace {

void AppendRange(std::vector<int>& out, int first, int last) {
  for (int b = first; b <= last; ++b) out.push_back(b);
}

constexpr int kFirstIoBlock = 260;
constexpr int kLastIoBlock = 265;

}  // namespace

bool IsCurveBlock(int block) { return block >= 0 && block < kFirstGeneralBlock; }

QString BlockRangesText(const std::vector<int>& blocks) {
  QStringList runs;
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
    case WriteKind::ProjectData: return IsCurveBlock(block) ? block + 1 : block - 3;
    case WriteKind::All: return block + 1;
    case WriteKind::IoOnly: return block - 259;
    case WriteKind::Curve: return block % kBlocksPerSlot;
  }
  return 0;
}

int WritePercent(int position, int maximum) { return maximum > 0 ? position * 100 / maximum : 0; }

namespace {

// The byte at `i` of those received, "J".
bool AckAt(const BlockAnswer& a, int i) {
  const int stored = std::min<int>(a.count, static_cast<int>(a.frame.size()));
  return i >= 0 && i < stored && a.frame[static_cast<std::size_t>(i)] == kReplyAck;
}

}  // namespace

bool DataAnswerComplete(const BlockAnswer& a) {
  if (a.dataMark > 0 || a.headerSilent) return a.count > a.dataMark;
  return a.count >= 2;
}

bool DataAccepted(const BlockAnswer& a) {
  if (a.dataMark > 0 || a.headerSilent) return AckAt(a, a.dataMark);
  if (a.count == 1) return AckAt(a, 0);
  return AckAt(a, 0) && AckAt(a, 1);
}

}  // namespace kavex
