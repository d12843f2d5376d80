/*
 * Gives byte-level access to the parameter image: views as raw bytes, the 32 bytes of any
 * converter block, block sums for blocks 259..265, and block copies between a transfer buffer and
 * the image. A transfer buffer holds block b at offset 32*b, while ImageOffsetOfBlock places each
 * block in the image layout; the copy functions map one to the other block by block. A buffer can
 * be checked with FirstBadGeneralBlockInBuffer before its blocks are copied into the image.
 */
#include "common/paramimage.h"

#include <QStringList>

#include <cstring>

// Zero-initialised, so the magic and every sum stay zero until a read or an open fills them.
TParameterImage ParamImage{};
TParameterImage ParamImageBackup{};
std::uint8_t DataPresent = 0;

namespace kavex {

namespace {

// Assembles a little-endian word from two bytes, whatever the host's byte order.
std::uint16_t LeWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Both ends must lie in 0..306 and be ascending; first == last covers one block.
bool BlockRangeValid(int first, int last) { return IsConverterBlock(first) && IsConverterBlock(last) && first <= last; }

}  // namespace

// The span aliases the image's own 12,092 bytes and is valid only while the image lives.
std::span<std::uint8_t, sizeof(TParameterImage)> ImageBytes(TParameterImage& image) {
  return std::span<std::uint8_t, sizeof(TParameterImage)>(reinterpret_cast<std::uint8_t*>(&image),
                                                          sizeof(TParameterImage));
}

std::span<const std::uint8_t, sizeof(TParameterImage)> ImageBytes(const TParameterImage& image) {
  return std::span<const std::uint8_t, sizeof(TParameterImage)>(reinterpret_cast<const std::uint8_t*>(&image),
                                                                sizeof(TParameterImage));
}

bool HasImageMagic(const TParameterImage& image) {
  // Compares exactly four bytes; Magic has no terminator.
  return std::memcmp(image.Magic, kParamImageMagic, sizeof kParamImageMagic) == 0;
}

void SetImageMagic(TParameterImage& image) { std::memcpy(image.Magic, kParamImageMagic, sizeof kParamImageMagic); }

std::span<std::uint8_t> ImageBlock(TParameterImage& image, int block) {
  const std::ptrdiff_t offset = ImageOffsetOfBlock(block);
  // Numbers outside 0..306 give an empty span.
  if (offset < 0) return {};
  // Block 260 gives 156 + 4*32 = 284, the offset of DigitalInputs.
  return ImageBytes(image).subspan(static_cast<std::size_t>(offset), kBlockSize);
}

std::span<const std::uint8_t> ImageBlock(const TParameterImage& image, int block) {
  const std::ptrdiff_t offset = ImageOffsetOfBlock(block);
  if (offset < 0) return {};
  return ImageBytes(image).subspan(static_cast<std::size_t>(offset), kBlockSize);
}

std::uint16_t BlockSum(std::span<const std::uint8_t, kBlockSize> block) {
  std::uint16_t sum = 0;
  // The cast wraps the sum modulo 65536, so words 0xFFFF and 0x0002 add to 0x0001.
  for (int w = 0; w < 15; ++w) sum = static_cast<std::uint16_t>(sum + LeWord(block.data() + 2 * w));
  return sum;
}

// Word 15 is bytes 30..31.
std::uint16_t StoredBlockSum(std::span<const std::uint8_t, kBlockSize> block) { return LeWord(block.data() + 30); }

void MakeGeneralBlockSums(TParameterImage& image) {
  for (int b = kFirstSummedBlock; b <= kLastSummedBlock; ++b) {
    const std::span<std::uint8_t> block = ImageBlock(image, b);
    // Every block from 259 to 265 yields 32 bytes, so first<kBlockSize> holds.
    const std::uint16_t sum = BlockSum(block.first<kBlockSize>());
    // The low byte goes first, so StoredBlockSum reads the sum back.
    block[30] = static_cast<std::uint8_t>(sum & 0xFF);
    block[31] = static_cast<std::uint8_t>(sum >> 8);
  }
}

int FirstBadGeneralBlock(const TParameterImage& image) {
  for (int b = kFirstSummedBlock; b <= kLastSummedBlock; ++b) {
    const auto block = ImageBlock(image, b).first<kBlockSize>();
    if (BlockSum(block) != StoredBlockSum(block)) return b;
  }
  // No summed block is numbered 0, so 0 means all seven sums match.
  return 0;
}

int FirstBadGeneralBlockInBuffer(std::span<const std::uint8_t> buffer) {
  for (int b = kFirstSummedBlock; b <= kLastSummedBlock; ++b) {
    const std::size_t offset = static_cast<std::size_t>(b) * kBlockSize;
    // An 8,320-byte buffer ends exactly after block 259, so block 260 counts as bad.
    if (buffer.size() < offset + kBlockSize) return b;
    const auto block = buffer.subspan(offset).first<kBlockSize>();
    if (BlockSum(block) != StoredBlockSum(block)) return b;
  }
  return 0;
}

bool CopyBlocksToImage(std::span<const std::uint8_t> buffer, int first, int last, TParameterImage& image) {
  // The buffer must reach the end of block last: last = 306 needs 307*32 = 9,824 bytes.
  if (!BlockRangeValid(first, last) || buffer.size() < static_cast<std::size_t>(last + 1) * kBlockSize) return false;
  for (int b = first; b <= last; ++b)
    std::memcpy(ImageBlock(image, b).data(), buffer.data() + static_cast<std::size_t>(b) * kBlockSize, kBlockSize);
  return true;
}

bool CopyBlocksFromImage(const TParameterImage& image, int first, int last, std::span<std::uint8_t> buffer) {
  if (!BlockRangeValid(first, last) || buffer.size() < static_cast<std::size_t>(last + 1) * kBlockSize) return false;
  for (int b = first; b <= last; ++b)
    std::memcpy(buffer.data() + static_cast<std::size_t>(b) * kBlockSize, ImageBlock(image, b).data(), kBlockSize);
  return true;
}

std::vector<int> CurveSlotsWithBadSums(const TParameterImage& image) {
  std::vector<int> found;
  // A slot is listed when CheckPrfSum returns true for its record.
  for (int slot = 1; slot <= kSlotCount; ++slot)
    if (CheckPrfSum(image.Curve(slot))) found.push_back(slot);
  return found;
}

QString SlotListText(const std::vector<int>& numbers) {
  QStringList parts;
  // An empty list gives an empty string.
  for (int slot : numbers) parts << QString::number(slot);
  return parts.join(QStringLiteral(", "));
}

}  // namespace kavex
