/*
 * Checks how TParameterImage is split into 32-byte converter blocks, and the operations built on
 * that split. Blocks 0..255 are the 16 curve slots of 16 blocks each, and blocks 256..306 are the
 * general area. Other block numbers give -1 or an empty span. Further tests cover the
 * little-endian field accessors, the per-block sums of blocks 259..265 and copying blocks between
 * a transfer buffer and the image. The sum tests first call MakeGeneralBlockSums, then change
 * bytes, and expect FirstBadGeneralBlock to name the lowest bad block, or 0 when none is bad.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/paramimage.h"

namespace {
namespace paramimage_test {

using namespace kavex;

namespace {

// Writes word `word` (0..15) of a block little-endian, low byte at 2*word and high byte at
// 2*word+1, through the same ImageBlock mapping under test.
void SetBlockWord(TParameterImage& image, int block, int word, std::uint16_t value) {
  auto bytes = ImageBlock(image, block);
  bytes[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Reads a block word back the same way, so a word written by SetBlockWord reads back unchanged.
std::uint16_t BlockWord(const TParameterImage& image, int block, int word) {
  auto bytes = ImageBlock(image, block);
  return static_cast<std::uint16_t>(bytes[2 * word] | (bytes[2 * word + 1] << 8));
}

// Fills the image with a byte pattern that differs from block to block.
void FillPattern(TParameterImage& image) {
  auto bytes = ImageBytes(image);
  // Since 32*7 = 224 is not a multiple of 256, the block that follows starts 224 values further
  // on, so no two neighbouring blocks hold the same bytes and their sums differ.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
}

}  // namespace

TEST(BlockMap, CurveBlocksAtTheEnds) {
  struct Case {
    int slot, k, block;
    std::ptrdiff_t offset;
  };
  // Curve block number is (slot-1)*16 + k. Its offset is 1788 + (slot-1)*516 + 4 + 32*k, so slot
  // 16, k 0 gives 240 and 1788 + 15*516 + 4 = 9532.
  const Case cases[] = {
      {1, 0, 0, 1788 + 4},  // first curve block: slot 1 name
      {1, 15, 15, 1788 + 4 + 15 * 32},
      {2, 0, 16, 1788 + 516 + 4},
      {16, 0, 240, 9528 + 4},             // slot 16 name
      {16, 15, 255, 9528 + 4 + 15 * 32},  // slot 16 hours and reserved words
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " block " << c.k);
    EXPECT_EQ(CurveBlockNumber(c.slot, c.k), c.block);
    ASSERT_TRUE(CurveBlockPosition(c.block).has_value());
    EXPECT_EQ(*CurveBlockPosition(c.block), (CurveBlockPos{c.slot, c.k}));
    // Each case checks three things: the number-to-offset mapping, and the mapping from block
    // number back to slot and k.
    EXPECT_EQ(ImageOffsetOfBlock(c.block), c.offset);
  }
}

TEST(BlockMap, GeneralBlocksAndOutOfRange) {
  // General blocks lie one after another from 156: block 259 is at 156 + 3*32 = 252, 265 at 252 +
  // 6*32 = 444 and 306 at 252 + 47*32 = 1756.
  EXPECT_EQ(ImageOffsetOfBlock(256), 156);
  EXPECT_EQ(ImageOffsetOfBlock(259), 252);
  EXPECT_EQ(ImageOffsetOfBlock(265), 444);
  EXPECT_EQ(ImageOffsetOfBlock(306), 1756);
  EXPECT_FALSE(CurveBlockPosition(256).has_value());
  EXPECT_FALSE(CurveBlockPosition(-1).has_value());
  // Numbers below 0 or above 306 have no offset, and ImageBlock gives an empty span for them
  // instead of a view into the image.
  for (int bad : {-1, 307, 1000}) {
    EXPECT_EQ(ImageOffsetOfBlock(bad), -1) << bad;
    TParameterImage image{};
    EXPECT_TRUE(ImageBlock(image, bad).empty()) << bad;
  }
  // Slots run from 1 to 16 and k from 0 to 15; anything outside gives -1.
  EXPECT_EQ(CurveBlockNumber(0, 0), -1);
  EXPECT_EQ(CurveBlockNumber(17, 0), -1);
  EXPECT_EQ(CurveBlockNumber(1, 16), -1);
}

TEST(BlockMap, BlocksLandOnTheNamedFields) {
  auto image = std::make_unique<TParameterImage>();
  std::memset(ImageBlock(*image, 256).data(), 'P', 32);
  std::memset(ImageBlock(*image, 240).data(), 'S', 32);
  SetBlockWord(*image, 255, 0, 1234);
  SetBlockWord(*image, 302, 7, 59);
  SetBlockWord(*image, 265, 3, 15);
  // Block 256 is the project name and block 240 is the spindle name of slot 16. Word 0 of block
  // 255 is that slot's first hours counter, word 7 of block 302 holds minutes of the fourth
  // converter-hours counter, and word 3 of block 265 holds the current curve index.
  EXPECT_EQ(QByteArray(image->General.ProjectName, 32), QByteArray(32, 'P'));
  EXPECT_EQ(QByteArray(image->Curves[15].SpindleName, 32), QByteArray(32, 'S'));
  EXPECT_EQ(image->Curves[15].SpindleHours.Counter[0].Hours, 1234);
  EXPECT_EQ(image->General.ConverterHours.Counter[3].Minutes, 59);
  EXPECT_EQ(image->General.Options.CurrentCurveIndex, 15);
  // The curve head is not converter data: no block touches it.
  EXPECT_EQ(QByteArray(image->Curves[15].Magic, 4), QByteArray(4, '\0'));
}

TEST(BlockMap, Slot16AndItsFileNameAreTheLastRecordBytes) {
  auto image = std::make_unique<TParameterImage>();
  std::memset(&image->Curves[15], 0xAA, sizeof(TCurveRecord));
  std::memset(image->CurveFileNames[15], 'n', 128);
  const auto bytes = ImageBytes(*image);
  // The image is 12092 bytes. Slot 16 spans 9528..10043, and the 16 file names of 128 bytes each
  // fill 10044..12091 with no gap in between.
  EXPECT_EQ(bytes.size(), 12092u);
  // The zero bytes just before and after the record show that memset over sizeof(TCurveRecord)
  // covered exactly those 516 bytes.
  EXPECT_EQ(bytes[9527], 0);
  for (std::size_t i = 9528; i <= 10043; ++i) ASSERT_EQ(bytes[i], 0xAA) << i;
  EXPECT_EQ(bytes[10044], 0);
  EXPECT_EQ(bytes[11963], 0);
  for (std::size_t i = 11964; i <= 12091; ++i) ASSERT_EQ(bytes[i], 'n') << i;
}

TEST(ParamImageFields, AccessorsAndNumbersAreLittleEndianAtTheirOffsets) {
  auto image = std::make_unique<TParameterImage>();
  image->SerialNo() = 0x1234;
  image->ProdDay() = 31;
  image->ProdMonth() = 12;
  image->ProdYear() = 2008;
  image->DigInLowActive() = 0x0201;
  image->SpeedPreset()[3] = 0xBEEF;
  image->OptionFlags() = 4;
  const auto b = ImageBytes(*image);
  // The serial number is stored low byte first at 252, so 0x1234 reads as 0x34, 0x12. Day and
  // month are single bytes at 254 and 255, and the year is a word at 256.
  EXPECT_EQ(b[252], 0x34);
  EXPECT_EQ(b[253], 0x12);
  EXPECT_EQ(b[254], 31);
  EXPECT_EQ(b[255], 12);
  EXPECT_EQ(b[256] | (b[257] << 8), 2008);
  EXPECT_EQ(b[310] | (b[311] << 8), 0x0201);
  // SpeedPreset()[3] at 426 puts SpeedPreset at 420. OptionFlags at 444 is word 0 of block 265.
  EXPECT_EQ(b[426] | (b[427] << 8), 0xBEEF);
  EXPECT_EQ(b[444] | (b[445] << 8), 4);
}

TEST(ParamImageFields, MagicCheck) {
  auto image = std::make_unique<TParameterImage>();
  // A zeroed image has no magic; SetImageMagic writes the four bytes "PSZ5".
  EXPECT_FALSE(HasImageMagic(*image));
  SetImageMagic(*image);
  EXPECT_TRUE(HasImageMagic(*image));
  EXPECT_EQ(QByteArray(image->Magic, 4), QByteArray("PSZ5"));
}

TEST(GeneralBlockSums, AllOnesWrapTo0xFFF1) {
  auto image = std::make_unique<TParameterImage>();
  for (int b = 259; b <= 265; ++b)
    for (int w = 0; w < 15; ++w) SetBlockWord(*image, b, w, 0xFFFF);
  MakeGeneralBlockSums(*image);
  // Fifteen words of 0xFFFF add up to 983025, and taken modulo 65536 that is 65521, which is
  // 0xFFF1. Word 15 of every sum block holds it.
  for (int b = 259; b <= 265; ++b) EXPECT_EQ(BlockWord(*image, b, 15), 0xFFF1) << b;
  // The sum word of block 265 is the Options.Checksum field.
  EXPECT_EQ(image->General.Options.Checksum, 0xFFF1);
  EXPECT_EQ(FirstBadGeneralBlock(*image), 0);
}

TEST(GeneralBlockSums, MakeTouchesOnlyWord15OfBlocks259To265) {
  auto image = std::make_unique<TParameterImage>();
  FillPattern(*image);
  auto before = std::make_unique<TParameterImage>(*image);
  MakeGeneralBlockSums(*image);
  EXPECT_EQ(FirstBadGeneralBlock(*image), 0);
  const auto a = ImageBytes(*image);
  const auto b = ImageBytes(*before);
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Blocks 259..265 cover bytes 252..475. Their sum words are the last two bytes of each 32-byte
    // block, so every other byte must stay as the pattern left it.
    const bool sumByte = i >= 252 && i < 476 && (i - 252) % 32 >= 30;
    if (!sumByte) {
      ASSERT_EQ(a[i], b[i]) << "byte " << i;
    }
  }
}

TEST(GeneralBlockSums, FirstBadBlock) {
  using Setup = std::function<void(TParameterImage&)>;
  struct Case {
    const char* name;
    Setup setup;  // applied after correct sums were made
    int firstBad;
  };
  // Each case starts from a patterned image with correct sums. The setup then alters fields, and
  // the checks expect the number of the first block whose word 15 disagrees with words 0..14.
  const std::vector<Case> cases = {
      {"zero image passes", [](TParameterImage& im) { std::memset(&im, 0, sizeof im); }, 0},
      {"correct sums pass", [](TParameterImage&) {}, 0},
      {"errors in 260 and 263 report 260",
       [](TParameterImage& im) {
         // Both blocks are broken, and the lower number, 260, is reported.
         SetBlockWord(im, 260, 4, static_cast<std::uint16_t>(BlockWord(im, 260, 4) + 1));
         SetBlockWord(im, 263, 0, static_cast<std::uint16_t>(BlockWord(im, 263, 0) + 1));
       },
       260},
      {"first block", [](TParameterImage& im) { im.General.Ident.ProdDay ^= 1; }, 259},
      {"last block", [](TParameterImage& im) { im.General.Options.Password ^= 0x100; }, 265},
      {"wrong stored sum", [](TParameterImage& im) { im.General.Delays.BlockSum ^= 1; }, 264},
      {"blocks without a sum are not checked",
       [](TParameterImage& im) {
         // These fields lie in blocks outside 259..265, so changing them leaves the result at 0.
         im.General.ProjectName[0] ^= 1;
         im.General.ErrorCount[15] ^= 1;
         im.General.Notes[0] ^= 1;
         im.General.ConverterHours.Counter[0].Hours ^= 1;
         im.Curves[0].Speed[0] ^= 1;
       },
       0},
      {"a change that keeps the sum passes",
       [](TParameterImage& im) {
         // Raising one word and lowering another in the same block leaves the 16-bit sum as it
         // was, so the block still passes.
         im.General.DigitalOutputs.RelayFunction[0] += 1;
         im.General.DigitalOutputs.RelayFunction[1] -= 1;
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = std::make_unique<TParameterImage>();
    FillPattern(*image);
    MakeGeneralBlockSums(*image);
    c.setup(*image);
    EXPECT_EQ(FirstBadGeneralBlock(*image), c.firstBad);

    // The same blocks checked in a transfer buffer before they are copied.
    std::vector<std::uint8_t> buffer(kTransferBytes, 0);
    // The whole image is copied into a transfer buffer so the buffer check can be shown to agree
    // with the image check.
    ASSERT_TRUE(CopyBlocksFromImage(*image, 0, 306, buffer));
    EXPECT_EQ(FirstBadGeneralBlockInBuffer(buffer), c.firstBad);
  }
}

TEST(GeneralBlockSums, ShortBufferCountsTheMissingBlockAsBad) {
  // The buffer ends after block 261. Blocks 259..261 are zero and pass, and block 262, which is
  // not there, counts as bad; an empty buffer fails at 259.
  std::vector<std::uint8_t> buffer(262 * 32, 0);  // blocks 0..261
  EXPECT_EQ(FirstBadGeneralBlockInBuffer(buffer), 262);
  EXPECT_EQ(FirstBadGeneralBlockInBuffer({}), 259);
}

TEST(BlockCopy, BufferAndImageRoundTrip) {
  std::vector<std::uint8_t> buffer(kTransferBytes);
  // Each byte mixes its block number with its place in the block, so a block copied to the wrong
  // place breaks the round trip.
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>((i / 32) ^ (i % 32));
  auto image = std::make_unique<TParameterImage>();
  SetImageMagic(*image);
  std::memset(image->HeaderText, 'h', sizeof image->HeaderText);
  std::memset(image->CurveFileNames, 'f', sizeof image->CurveFileNames);
  for (auto& c : image->Curves) SetCurveMagic(c);

  ASSERT_TRUE(CopyBlocksToImage(buffer, 0, 306, *image));
  std::vector<std::uint8_t> back(kTransferBytes, 0);
  ASSERT_TRUE(CopyBlocksFromImage(*image, 0, 306, back));
  EXPECT_EQ(back, buffer);
  // Bytes outside the converter blocks are left alone.
  EXPECT_TRUE(HasImageMagic(*image));
  EXPECT_EQ(image->HeaderText[127], 'h');
  EXPECT_EQ(image->CurveFileNames[15][127], 'f');
  for (const auto& c : image->Curves) EXPECT_TRUE(HasCurveMagic(c));
  // General area copied in one piece (buffer bytes 8,192..9,823).
  EXPECT_EQ(std::memcmp(&image->General, buffer.data() + 8192, sizeof(TGeneralArea)), 0);
}

TEST(BlockCopy, RefusesBadRangesAndShortBuffers) {
  auto image = std::make_unique<TParameterImage>();
  std::vector<std::uint8_t> buffer(kTransferBytes - 1, 0x55);
  // A buffer one byte short of kTransferBytes is refused in both directions for the full range
  // 0..306.
  EXPECT_FALSE(CopyBlocksToImage(buffer, 0, 306, *image));
  EXPECT_FALSE(CopyBlocksFromImage(*image, 0, 306, buffer));
  // A range is refused when first exceeds last, when first is negative, or when last is past 306.
  EXPECT_FALSE(CopyBlocksToImage(buffer, 5, 4, *image));
  EXPECT_FALSE(CopyBlocksToImage(buffer, -1, 4, *image));
  EXPECT_FALSE(CopyBlocksToImage(buffer, 300, 307, *image));
  // Each refused call left the image all zero, so the checks happen before any byte is copied.
  for (auto byte : ImageBytes(*image)) ASSERT_EQ(byte, 0);
  // The range 256..305 ends at byte 306*32 = 9792, which the shortened buffer still holds.
  EXPECT_TRUE(CopyBlocksToImage(buffer, 256, 305, *image));
}

}  // namespace paramimage_test
}  // namespace
