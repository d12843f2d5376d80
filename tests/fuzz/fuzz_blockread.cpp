// Reading the converter memory over the program's link, against a converter
// that answers anything: configuration mode, then block reads in ascending
// order from a block the input chooses, stopping at the first refused block
// as the read does; then the read's checks of the block sums of what came.
// Each answer comes from the input (see scripted_link.h).
//
// The contract, from the read's description:
// - configuration mode [10 k1 k2] counts only when a byte came and byte 0
//   is 0xD0;
// - a block [23 lo hi] counts only when exactly 33 bytes came (the
//   reply-complete flag, and no byte beyond them in its exchange) and byte 0
//   is "J"; its data are bytes 1..32; a refused block leaves the caller's
//   buffer as it was;
// - the general-block check names the first of blocks 259..265 whose last
//   word is not the 16-bit sum of its other 15, and a curve counts as bad
//   when any of its blocks 1..14 breaks that rule.
#include <algorithm>
#include <vector>

#include "common/curverecord.h"
#include "common/paramimage.h"
#include "link/blockwrite.h"
#include "scripted_link.h"

namespace {

std::uint16_t WordAt(const std::uint8_t* p, int i) { return std::uint16_t(p[2 * i] | p[2 * i + 1] << 8); }

// The block sum rule: the last of the 16 words is the sum of the others.
bool BlockSumOk(const std::uint8_t* block) {
  std::uint16_t sum = 0;
  for (int i = 0; i < 15; ++i) sum = std::uint16_t(sum + WordAt(block, i));
  return sum == WordAt(block, 15);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  kavex::ConverterLink& link = c.link();
  c.Begin(data, size);
  const int a = c.Next(), b = c.Next(), n = c.Next();
  if (n < 0) return 0;
  kavex::SetActiveConfigKey({0x4B, 0x58});

  // Configuration mode.
  const bool config = link.EnterConfigMode();
  c.Finish();
  FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == QByteArray("\x10\x4B\x58", 3));
  const fuzz::PartReceiver& configEnd = c.ends[0];
  FUZZ_CHECK(config == (configEnd.byteReceived && configEnd.frame[0] == kavex::kReplyConfigOk));
  if (!config) return 0;

  // Blocks, from `first` on.
  static std::vector<std::uint8_t> memory(kavex::kTransferBytes);
  std::fill(memory.begin(), memory.end(), std::uint8_t(0));
  const int first = (a << 8 | b) % kavex::kBlockCount;
  const int last = std::min(kavex::kBlockCount - 1, first + n);
  c.clearOnWrite = fuzz::kClearCount | fuzz::kComplete;
  for (int block = first; block <= last; ++block) {
    c.writes.clear();
    c.ends.clear();
    std::uint8_t out[kavex::kBlockSize];
    std::fill(std::begin(out), std::end(out), std::uint8_t(0xA5));
    const bool ok = link.ReadBlock(block, out);
    c.Finish();
    FUZZ_CHECK(c.writes.size() == 1);
    const QByteArray request = c.writes[0];
    FUZZ_CHECK(request.size() == 3 && std::uint8_t(request[0]) == 0x23 && std::uint8_t(request[1]) == (block & 0xFF) &&
               std::uint8_t(request[2]) == (block >> 8));
    const fuzz::PartReceiver& end = c.ends[0];
    FUZZ_CHECK(ok == (end.complete && end.frame[0] == kavex::kReplyAck && end.exchanged == 33));
    if (!ok) {
      FUZZ_CHECK(std::all_of(std::begin(out), std::end(out), [](std::uint8_t x) { return x == 0xA5; }));
      break;
    }
    FUZZ_CHECK(std::equal(std::begin(out), std::end(out), end.frame + 1));
    std::copy(std::begin(out), std::end(out), memory.begin() + std::ptrdiff_t(block) * kavex::kBlockSize);
  }

  // The read's checks on what came (blocks not read are zeros).
  int bad = 0;
  for (int block = kavex::kFirstSummedBlock; block <= kavex::kLastSummedBlock && bad == 0; ++block)
    if (!BlockSumOk(memory.data() + std::size_t(block) * kavex::kBlockSize)) bad = block;
  FUZZ_CHECK(kavex::FirstBadGeneralBlockInBuffer(memory) == bad);
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot) {
    const std::uint8_t* blocks = memory.data() + std::size_t(slot - 1) * kavex::kBlocksPerSlot * kavex::kBlockSize;
    bool curveBad = false;
    for (int k = 1; k <= 14; ++k) curveBad = curveBad || !BlockSumOk(blocks + std::size_t(k) * kavex::kBlockSize);
    TCurveRecord curve{};
    auto bytes = kavex::CurveBytes(curve);
    std::copy(blocks, blocks + kavex::kBlocksPerSlot * kavex::kBlockSize, bytes.begin() + 4);
    FUZZ_CHECK(kavex::CheckPrfSum(curve) == curveBad);
  }
  return 0;
}
