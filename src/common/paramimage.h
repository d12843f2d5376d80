#pragma once
// The parameter image: the program's copy of the converter memory (307 blocks
// of 32 bytes) with a small project header. The same 12,092 bytes are the
// record of a *.ps5 project file, so every offset here is part of that format.
//
//   offset      size        field
//   0           4           Magic "PSZ5"
//   4           128         HeaderText (project text, blank padded)
//   132         24          Reserved (carried unchanged)
//   156         1,632       General: converter blocks 256..306
//   1,788       16 x 516    Curves: slot n at 1,788 + (n-1)*516
//   10,044      16 x 128    CurveFileNames: slot n at 10,044 + (n-1)*128
//
// Converter memory: blocks (s-1)*16 + k (slot s = 1..16, k = 0..15) are record
// bytes 4+32k .. 35+32k of curve slot s (the "SKP5" head is not stored in the
// converter); blocks 256..306 are the general area in order. Blocks 259..265
// end with a block sum: word 15 = words 0..14 added mod 65536.
//
// Field names. The general area is built from one struct per converter block
// (TIdentBlock, TDigitalInputsBlock, ... TOptionsBlock), each field under the
// name the program uses for it. Fields that the settings dialogs think of as
// fields of the whole image are also reachable through accessors of
// TParameterImage with the same name:
//
//   ParamImage.SerialNo()          == ParamImage.General.Ident.SerialNo
//   ParamImage.ProdDay/ProdMonth/ProdYear()           General.Ident.*
//   ParamImage.DigIn...()          == ParamImage.General.DigitalInputs.DigIn...
//   ParamImage.RelayFunction(), RelayReleaseMask()    General.DigitalOutputs.*
//   ParamImage.AnIn...()           == ParamImage.General.AnalogInputs.AnIn...
//   ParamImage.AnOutSignal(), AnOutScale()            General.AnalogOutputs.*
//   ParamImage.Delay...(), SpeedPreset()              General.Delays.*
//   ParamImage.OptionFlags()       == ParamImage.General.Options.OptionFlags
//   ParamImage.ErrorCount(), ErrorHistory(), ConverterHours(), Notes()
//                                  == ParamImage.General.<same name>
//
// The block sum of each checksummed block is its member BlockSum (Checksum in
// TOptionsBlock).
//
// The structs are packed and 2-byte aligned; every 16-bit field lies at an
// even offset, so references and pointers to fields are properly aligned.
#include "common/curverecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QString>

#pragma pack(push, 1)

// Block 259: identification.
struct alignas(2) TIdentBlock {
  std::uint16_t SerialNo;   // serial number
  std::uint8_t ProdDay;     // production day
  std::uint8_t ProdMonth;   // production month
  std::uint16_t ProdYear;   // production year as entered, e.g. 2008
  std::uint8_t Unused[24];  // carried unchanged
  std::uint16_t BlockSum;
};

// Block 260: digital inputs. Each input word is a DigInputCode: bits 0..5 =
// digital inputs 1..6, bits 8..11 = spindle inputs 1..4, bit 15 = low active.
struct alignas(2) TDigitalInputsBlock {
  std::uint16_t DigInCurveAddr[4];  // curve-address bits 1..4
  std::uint16_t DigInStartStop;
  std::uint16_t DigInInterlock;
  std::uint16_t DigInStageOff;
  std::uint16_t DigInDirection;
  std::uint16_t DigInErrorReset;
  std::uint16_t DigInPulseInhibit;
  std::uint16_t Reserved1[3];    // words 10..12, carried unchanged
  std::uint16_t DigInLowActive;  // bit i set = function of word i low active
  std::uint16_t Reserved2;       // word 14, carried unchanged
  std::uint16_t BlockSum;
};

// Block 261: relay outputs.
struct alignas(2) TDigitalOutputsBlock {
  std::uint16_t RelayFunction[8];     // function code of relay 1..8 (20 = disabled)
  std::uint16_t Reserved[5];          // words 8..12, carried unchanged
  std::uint16_t RelayReleaseMask[2];  // bit c set = released state for code c (codes 16..19 in word 1)
  std::uint16_t BlockSum;
};

// Block 262: analog inputs.
struct alignas(2) TAnalogInputsBlock {
  std::uint16_t AnInSource[4];   // input 1..3 carrying quantity q, 0 = none
  std::uint16_t Reserved1[3];    // words 4..6
  std::uint16_t AnInSpeedScale;  // 0 1V/10,000 rpm, 1 1V/1,000 rpm, 2 0-10V min-max
  std::uint16_t AnInLoadScale;   // 0 1V/10%
  std::uint16_t Reserved2[5];    // words 9..13
  std::uint16_t AnInVarioload;   // percent x 10
  std::uint16_t BlockSum;
};

// Block 263: analog outputs.
struct alignas(2) TAnalogOutputsBlock {
  std::uint16_t AnOutSignal[4];  // signal code of output 1..4
  std::uint16_t Reserved[3];     // words 4..6, carried unchanged
  std::uint16_t AnOutScale[8];   // scaling per signal code 0..7
  std::uint16_t BlockSum;
};

// Block 264: delays and speed presets.
struct alignas(2) TDelaysBlock {
  std::uint16_t DelayOverload;         // seconds x 256
  std::uint16_t DelayOvertempConv;     // seconds x 256
  std::uint16_t DelayOvertempSpindle;  // seconds x 256
  std::uint16_t DelayRs232;            // seconds x 256
  std::uint16_t SpeedPreset[4];        // rpm / 10
  std::uint16_t Reserved[7];           // words 8..14, carried unchanged
  std::uint16_t BlockSum;
};

// Block 265: options.
struct alignas(2) TOptionsBlock {
  std::uint16_t OptionFlags;        // bit 2: set speed from an analog source
  std::uint16_t StartKeyLock;       // 1 = start key locked
  std::uint16_t CurveByInputs;      // 1 = current curve chosen by digital inputs
  std::uint16_t CurrentCurveIndex;  // current spindle slot minus 1 (0..15)
  std::uint16_t SpindleTestOff;     // 1 = spindle test off; DC-motor flag on some types
  std::uint16_t SelfTestOff;        // 1 = self test off
  std::uint16_t Pin1112Start;       // 1 = start by pins 11-12
  std::uint16_t Password;           // user password, 0 = none
  std::uint16_t ProfibusAddress;    // 1..125
  std::uint16_t SpindleTestOff2;    // 1 = spindle test off (second box)
  std::uint16_t SpeedByPanel;       // 1 = speed from the panel or the serial line
  std::uint16_t Reserved[4];        // words 11..14, carried unchanged
  std::uint16_t Checksum;           // block sum
};

// Blocks 298..301: the current error and the 15 before it, newest first.
struct alignas(2) TErrorHistory {
  std::uint16_t ErrorBits[16];  // block 298: error classes of entry i
  std::uint16_t Hours[16];      // block 299: converter hours at entry i
  std::uint16_t Minutes[16];    // block 300: the minutes of that time
  std::uint16_t Spindle[16];    // block 301: spindle index of entry i, 0-based
};

// Blocks 256..306.
struct alignas(2) TGeneralArea {
  char ProjectName[32];                   // block 256, blank padded
  char DeviceText[32];                    // block 257, blank padded
  std::uint16_t ErrorCount[16];           // block 258
  TIdentBlock Ident;                      // block 259
  TDigitalInputsBlock DigitalInputs;      // block 260
  TDigitalOutputsBlock DigitalOutputs;    // block 261
  TAnalogInputsBlock AnalogInputs;        // block 262
  TAnalogOutputsBlock AnalogOutputs;      // block 263
  TDelaysBlock Delays;                    // block 264
  TOptionsBlock Options;                  // block 265
  char Notes[1024];                       // blocks 266..297, blank padded, lines end in CR LF
  TErrorHistory ErrorHistory;             // blocks 298..301
  TOperatingHours ConverterHours;         // block 302, bytes 0..15
  std::uint8_t ConverterHoursUnused[16];  // block 302, bytes 16..31
  char NoteText[128];                     // blocks 303..306
};

struct alignas(2) TParameterImage {
  char Magic[4];                 // "PSZ5"
  char HeaderText[128];          // project text, blank padded
  std::uint8_t Reserved[24];     // carried unchanged
  TGeneralArea General;          // converter blocks 256..306
  TCurveRecord Curves[16];       // slot n is Curves[n - 1]
  char CurveFileNames[16][128];  // slot n is CurveFileNames[n - 1], blank padded

  // Curve and file name of slot 1..16 (no range check; see kavex::IsCurveSlot).
  TCurveRecord& Curve(int slot) { return Curves[slot - 1]; }
  const TCurveRecord& Curve(int slot) const { return Curves[slot - 1]; }
  auto& CurveFileName(int slot) { return CurveFileNames[slot - 1]; }
  const auto& CurveFileName(int slot) const { return CurveFileNames[slot - 1]; }

  // Fields of the general area under the names the settings use.
  auto& SerialNo() { return General.Ident.SerialNo; }
  auto& ProdDay() { return General.Ident.ProdDay; }
  auto& ProdMonth() { return General.Ident.ProdMonth; }
  auto& ProdYear() { return General.Ident.ProdYear; }
  auto& DigInCurveAddr() { return General.DigitalInputs.DigInCurveAddr; }
  auto& DigInStartStop() { return General.DigitalInputs.DigInStartStop; }
  auto& DigInInterlock() { return General.DigitalInputs.DigInInterlock; }
  auto& DigInStageOff() { return General.DigitalInputs.DigInStageOff; }
  auto& DigInDirection() { return General.DigitalInputs.DigInDirection; }
  auto& DigInErrorReset() { return General.DigitalInputs.DigInErrorReset; }
  auto& DigInPulseInhibit() { return General.DigitalInputs.DigInPulseInhibit; }
  auto& DigInLowActive() { return General.DigitalInputs.DigInLowActive; }
  auto& RelayFunction() { return General.DigitalOutputs.RelayFunction; }
  auto& RelayReleaseMask() { return General.DigitalOutputs.RelayReleaseMask; }
  auto& AnInSource() { return General.AnalogInputs.AnInSource; }
  auto& AnInSpeedScale() { return General.AnalogInputs.AnInSpeedScale; }
  auto& AnInLoadScale() { return General.AnalogInputs.AnInLoadScale; }
  auto& AnInVarioload() { return General.AnalogInputs.AnInVarioload; }
  auto& AnOutSignal() { return General.AnalogOutputs.AnOutSignal; }
  auto& AnOutScale() { return General.AnalogOutputs.AnOutScale; }
  auto& DelayOverload() { return General.Delays.DelayOverload; }
  auto& DelayOvertempConv() { return General.Delays.DelayOvertempConv; }
  auto& DelayOvertempSpindle() { return General.Delays.DelayOvertempSpindle; }
  auto& DelayRs232() { return General.Delays.DelayRs232; }
  auto& SpeedPreset() { return General.Delays.SpeedPreset; }
  auto& OptionFlags() { return General.Options.OptionFlags; }
  auto& ErrorCount() { return General.ErrorCount; }
  auto& ErrorHistory() { return General.ErrorHistory; }
  auto& ConverterHours() { return General.ConverterHours; }
  auto& Notes() { return General.Notes; }

  const auto& SerialNo() const { return General.Ident.SerialNo; }
  const auto& ProdDay() const { return General.Ident.ProdDay; }
  const auto& ProdMonth() const { return General.Ident.ProdMonth; }
  const auto& ProdYear() const { return General.Ident.ProdYear; }
  const auto& DigInCurveAddr() const { return General.DigitalInputs.DigInCurveAddr; }
  const auto& DigInStartStop() const { return General.DigitalInputs.DigInStartStop; }
  const auto& DigInInterlock() const { return General.DigitalInputs.DigInInterlock; }
  const auto& DigInStageOff() const { return General.DigitalInputs.DigInStageOff; }
  const auto& DigInDirection() const { return General.DigitalInputs.DigInDirection; }
  const auto& DigInErrorReset() const { return General.DigitalInputs.DigInErrorReset; }
  const auto& DigInPulseInhibit() const { return General.DigitalInputs.DigInPulseInhibit; }
  const auto& DigInLowActive() const { return General.DigitalInputs.DigInLowActive; }
  const auto& RelayFunction() const { return General.DigitalOutputs.RelayFunction; }
  const auto& RelayReleaseMask() const { return General.DigitalOutputs.RelayReleaseMask; }
  const auto& AnInSource() const { return General.AnalogInputs.AnInSource; }
  const auto& AnInSpeedScale() const { return General.AnalogInputs.AnInSpeedScale; }
  const auto& AnInLoadScale() const { return General.AnalogInputs.AnInLoadScale; }
  const auto& AnInVarioload() const { return General.AnalogInputs.AnInVarioload; }
  const auto& AnOutSignal() const { return General.AnalogOutputs.AnOutSignal; }
  const auto& AnOutScale() const { return General.AnalogOutputs.AnOutScale; }
  const auto& DelayOverload() const { return General.Delays.DelayOverload; }
  const auto& DelayOvertempConv() const { return General.Delays.DelayOvertempConv; }
  const auto& DelayOvertempSpindle() const { return General.Delays.DelayOvertempSpindle; }
  const auto& DelayRs232() const { return General.Delays.DelayRs232; }
  const auto& SpeedPreset() const { return General.Delays.SpeedPreset; }
  const auto& OptionFlags() const { return General.Options.OptionFlags; }
  const auto& ErrorCount() const { return General.ErrorCount; }
  const auto& ErrorHistory() const { return General.ErrorHistory; }
  const auto& ConverterHours() const { return General.ConverterHours; }
  const auto& Notes() const { return General.Notes; }
};

#pragma pack(pop)

// Block sizes.
static_assert(sizeof(TIdentBlock) == 32);
static_assert(sizeof(TDigitalInputsBlock) == 32);
static_assert(sizeof(TDigitalOutputsBlock) == 32);
static_assert(sizeof(TAnalogInputsBlock) == 32);
static_assert(sizeof(TAnalogOutputsBlock) == 32);
static_assert(sizeof(TDelaysBlock) == 32);
static_assert(sizeof(TOptionsBlock) == 32);
static_assert(sizeof(TErrorHistory) == 4 * 32);
static_assert(sizeof(TGeneralArea) == 1632);
static_assert(sizeof(TParameterImage) == 12092);
static_assert(alignof(TParameterImage) == 2);

// Outer layout.
static_assert(offsetof(TParameterImage, Magic) == 0);
static_assert(offsetof(TParameterImage, HeaderText) == 4);
static_assert(offsetof(TParameterImage, Reserved) == 132);
static_assert(offsetof(TParameterImage, General) == 156);
static_assert(offsetof(TParameterImage, Curves) == 1788);
static_assert(offsetof(TParameterImage, Curves[15]) == 9528);
static_assert(offsetof(TParameterImage, CurveFileNames) == 10044);
static_assert(offsetof(TParameterImage, CurveFileNames[15]) == 11964);

// General area: block b at image offset 156 + (b - 256) * 32.
static_assert(offsetof(TParameterImage, General.ProjectName) == 156);      // 256
static_assert(offsetof(TParameterImage, General.DeviceText) == 188);       // 257
static_assert(offsetof(TParameterImage, General.ErrorCount) == 220);       // 258
static_assert(offsetof(TParameterImage, General.Ident) == 252);            // 259
static_assert(offsetof(TParameterImage, General.DigitalInputs) == 284);    // 260
static_assert(offsetof(TParameterImage, General.DigitalOutputs) == 316);   // 261
static_assert(offsetof(TParameterImage, General.AnalogInputs) == 348);     // 262
static_assert(offsetof(TParameterImage, General.AnalogOutputs) == 380);    // 263
static_assert(offsetof(TParameterImage, General.Delays) == 412);           // 264
static_assert(offsetof(TParameterImage, General.Options) == 444);          // 265
static_assert(offsetof(TParameterImage, General.Notes) == 476);            // 266..297
static_assert(offsetof(TParameterImage, General.ErrorHistory) == 1500);    // 298..301
static_assert(offsetof(TParameterImage, General.ConverterHours) == 1628);  // 302
static_assert(offsetof(TParameterImage, General.NoteText) == 1660);        // 303..306

// Inner fields.
static_assert(offsetof(TParameterImage, General.Ident.SerialNo) == 252);
static_assert(offsetof(TParameterImage, General.Ident.ProdDay) == 254);
static_assert(offsetof(TParameterImage, General.Ident.ProdMonth) == 255);
static_assert(offsetof(TParameterImage, General.Ident.ProdYear) == 256);
static_assert(offsetof(TParameterImage, General.Ident.BlockSum) == 282);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInCurveAddr) == 284);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInStartStop) == 292);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInInterlock) == 294);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInStageOff) == 296);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInDirection) == 298);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInErrorReset) == 300);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInPulseInhibit) == 302);
static_assert(offsetof(TParameterImage, General.DigitalInputs.DigInLowActive) == 310);
static_assert(offsetof(TParameterImage, General.DigitalInputs.BlockSum) == 314);
static_assert(offsetof(TParameterImage, General.DigitalOutputs.RelayFunction) == 316);
static_assert(offsetof(TParameterImage, General.DigitalOutputs.RelayReleaseMask) == 342);
static_assert(offsetof(TParameterImage, General.DigitalOutputs.BlockSum) == 346);
static_assert(offsetof(TParameterImage, General.AnalogInputs.AnInSource) == 348);
static_assert(offsetof(TParameterImage, General.AnalogInputs.AnInSpeedScale) == 362);
static_assert(offsetof(TParameterImage, General.AnalogInputs.AnInLoadScale) == 364);
static_assert(offsetof(TParameterImage, General.AnalogInputs.AnInVarioload) == 376);
static_assert(offsetof(TParameterImage, General.AnalogInputs.BlockSum) == 378);
static_assert(offsetof(TParameterImage, General.AnalogOutputs.AnOutSignal) == 380);
static_assert(offsetof(TParameterImage, General.AnalogOutputs.AnOutScale) == 394);
static_assert(offsetof(TParameterImage, General.AnalogOutputs.BlockSum) == 410);
static_assert(offsetof(TParameterImage, General.Delays.DelayOverload) == 412);
static_assert(offsetof(TParameterImage, General.Delays.DelayOvertempConv) == 414);
static_assert(offsetof(TParameterImage, General.Delays.DelayOvertempSpindle) == 416);
static_assert(offsetof(TParameterImage, General.Delays.DelayRs232) == 418);
static_assert(offsetof(TParameterImage, General.Delays.SpeedPreset) == 420);
static_assert(offsetof(TParameterImage, General.Delays.BlockSum) == 442);
static_assert(offsetof(TParameterImage, General.Options.OptionFlags) == 444);
static_assert(offsetof(TParameterImage, General.Options.StartKeyLock) == 446);
static_assert(offsetof(TParameterImage, General.Options.CurveByInputs) == 448);
static_assert(offsetof(TParameterImage, General.Options.CurrentCurveIndex) == 450);
static_assert(offsetof(TParameterImage, General.Options.SpindleTestOff) == 452);
static_assert(offsetof(TParameterImage, General.Options.SelfTestOff) == 454);
static_assert(offsetof(TParameterImage, General.Options.Pin1112Start) == 456);
static_assert(offsetof(TParameterImage, General.Options.Password) == 458);
static_assert(offsetof(TParameterImage, General.Options.ProfibusAddress) == 460);
static_assert(offsetof(TParameterImage, General.Options.SpindleTestOff2) == 462);
static_assert(offsetof(TParameterImage, General.Options.SpeedByPanel) == 464);
static_assert(offsetof(TParameterImage, General.Options.Reserved) == 466);
static_assert(offsetof(TParameterImage, General.Options.Checksum) == 474);
static_assert(offsetof(TParameterImage, General.ErrorHistory.Hours) == 1532);
static_assert(offsetof(TParameterImage, General.ErrorHistory.Minutes) == 1564);
static_assert(offsetof(TParameterImage, General.ErrorHistory.Spindle) == 1596);
static_assert(offsetof(TParameterImage, General.ConverterHours.Counter[3].Minutes) == 1642);
// Spindle hours of slot 1 and slot 16.
static_assert(offsetof(TParameterImage, Curves[0].SpindleHours) == 2272);
static_assert(offsetof(TParameterImage, Curves[15].SpindleHours) == 10012);

// The image: zero at program start; replaced only by a read, a project open
// or the production tests' parameter files.
extern TParameterImage ParamImage;
// Filled by a project open before it reads, restored when the file is bad.
extern TParameterImage ParamImageBackup;
// 1 once the image holds data read from a converter or a project file.
extern std::uint8_t DataPresent;

namespace kavex {

inline constexpr char kParamImageMagic[4] = {'P', 'S', 'Z', '5'};

inline constexpr int kBlockSize = 32;
inline constexpr int kBlockCount = 307;  // blocks 0..306
inline constexpr int kSlotCount = 16;
inline constexpr int kBlocksPerSlot = 16;
inline constexpr int kFirstGeneralBlock = 256;
inline constexpr int kLastGeneralBlock = 306;
inline constexpr int kFirstSummedBlock = 259;                                         // Ident
inline constexpr int kLastSummedBlock = 265;                                          // Options
inline constexpr std::size_t kTransferBytes = std::size_t{kBlockCount} * kBlockSize;  // 9,824

// The image as bytes (files, block copies).
std::span<std::uint8_t, sizeof(TParameterImage)> ImageBytes(TParameterImage& image);
std::span<const std::uint8_t, sizeof(TParameterImage)> ImageBytes(const TParameterImage& image);

bool HasImageMagic(const TParameterImage& image);
void SetImageMagic(TParameterImage& image);

constexpr bool IsCurveSlot(int slot) { return slot >= 1 && slot <= kSlotCount; }
constexpr bool IsConverterBlock(int block) { return block >= 0 && block < kBlockCount; }
constexpr bool IsGeneralBlock(int block) { return block >= kFirstGeneralBlock && block <= kLastGeneralBlock; }

// Converter block of block k (0..15) of curve slot s (1..16); -1 when out of range.
constexpr int CurveBlockNumber(int slot, int k) {
  return IsCurveSlot(slot) && k >= 0 && k < kBlocksPerSlot ? (slot - 1) * kBlocksPerSlot + k : -1;
}

struct CurveBlockPos {
  int Slot;   // 1..16
  int Block;  // 0..15 within the slot
  bool operator==(const CurveBlockPos&) const = default;
};
// Slot and block within the slot of converter block 0..255; nothing for others.
constexpr std::optional<CurveBlockPos> CurveBlockPosition(int block) {
  if (block < 0 || block >= kFirstGeneralBlock) return std::nullopt;
  return CurveBlockPos{block / kBlocksPerSlot + 1, block % kBlocksPerSlot};
}

// Byte offset in the image of converter block 0..306; -1 for other numbers.
constexpr std::ptrdiff_t ImageOffsetOfBlock(int block) {
  if (!IsConverterBlock(block)) return -1;
  if (IsGeneralBlock(block))
    return static_cast<std::ptrdiff_t>(offsetof(TParameterImage, General)) + (block - kFirstGeneralBlock) * kBlockSize;
  const int slot = block / kBlocksPerSlot + 1;
  const int k = block % kBlocksPerSlot;
  return static_cast<std::ptrdiff_t>(offsetof(TParameterImage, Curves)) +
         static_cast<std::ptrdiff_t>(slot - 1) * static_cast<std::ptrdiff_t>(sizeof(TCurveRecord)) + 4 + k * kBlockSize;
}
static_assert(ImageOffsetOfBlock(0) == 1792);
static_assert(ImageOffsetOfBlock(255) == 9528 + 4 + 15 * 32);
static_assert(ImageOffsetOfBlock(256) == 156);
static_assert(ImageOffsetOfBlock(306) == 1756);

// The 32 bytes of converter block b in the image; empty for other numbers.
std::span<std::uint8_t> ImageBlock(TParameterImage& image, int block);
std::span<const std::uint8_t> ImageBlock(const TParameterImage& image, int block);

// Block sum of a 32-byte block: words 0..14 (little-endian) added mod 65536.
std::uint16_t BlockSum(std::span<const std::uint8_t, kBlockSize> block);
// The stored sum (word 15) of a 32-byte block.
std::uint16_t StoredBlockSum(std::span<const std::uint8_t, kBlockSize> block);

// Recomputes the sums of blocks 259..265 in ascending order and stores each
// into word 15 of its block.
void MakeGeneralBlockSums(TParameterImage& image);
// Checks blocks 259..265 in ascending order: the first block whose word 15
// differs from its sum, or 0 when all seven match.
int FirstBadGeneralBlock(const TParameterImage& image);
// The same check on a raw transfer buffer that holds block b at offset 32*b
// (before the blocks are copied into the image). A block that the buffer is
// too short to hold counts as bad.
int FirstBadGeneralBlockInBuffer(std::span<const std::uint8_t> buffer);

// The curve slots (1..16, ascending) whose record has a group whose sum
// does not match, used or not: the converter takes a curve block only with
// its sum right, so such a slot cannot be written as it is.
std::vector<int> CurveSlotsWithBadSums(const TParameterImage& image);
// The slots as the messages name them: "5", "5, 7".
QString SlotListText(const std::vector<int>& numbers);

// Copies converter blocks first..last between a transfer buffer (block b at
// offset 32*b) and the image. Returns false and copies nothing when the range
// is not within 0..306 or the buffer is too short for it.
bool CopyBlocksToImage(std::span<const std::uint8_t> buffer, int first, int last, TParameterImage& image);
bool CopyBlocksFromImage(const TParameterImage& image, int first, int last, std::span<std::uint8_t> buffer);

}  // namespace kavex
