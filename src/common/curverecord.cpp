/*
 * Gives byte-level access to the spindle curve records declared in the header: word reads and
 * writes, group checksums, the used-slot test and the DC-motor marker. All word access goes
 * through ReadWord and StoreWord, which build little-endian 16-bit values from the record's raw
 * bytes, so word i is bytes 2i and 2i+1. It defines the shared WorkCurve, EmptyCurve and
 * CurrentCurveNo globals. The slot test and the two-argument DC-motor test read ParamImage.
 */
#include "common/curverecord.h"

#include "common/paramimage.h"

#include <cstring>

TCurveRecord WorkCurve{};
const TCurveRecord EmptyCurve{};
int CurrentCurveNo = 1;

namespace {

// 516 bytes give 258 words, so valid indices are 0..257.
constexpr int kWordCount = static_cast<int>(sizeof(TCurveRecord) / 2);

std::uint16_t ReadWord(const std::uint8_t* bytes, int word) {
  // Bytes 0x34 then 0x12 give 0x1234.
  return static_cast<std::uint16_t>(bytes[2 * word] | (bytes[2 * word + 1] << 8));
}

void StoreWord(std::uint8_t* bytes, int word, std::uint16_t value) {
  bytes[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint16_t TCurveRecord::Word(int i) const {
  // An index outside the record reads as 0 instead of touching memory past it.
  if (i < 0 || i >= kWordCount) return 0;
  return ReadWord(reinterpret_cast<const std::uint8_t*>(this), i);
}

void TCurveRecord::SetWord(int i, std::uint16_t value) {
  if (i < 0 || i >= kWordCount) return;
  StoreWord(reinterpret_cast<std::uint8_t*>(this), i, value);
}

namespace kavex {

std::span<std::uint8_t, sizeof(TCurveRecord)> CurveBytes(TCurveRecord& curve) {
  return std::span<std::uint8_t, sizeof(TCurveRecord)>(reinterpret_cast<std::uint8_t*>(&curve), sizeof(TCurveRecord));
}

std::span<const std::uint8_t, sizeof(TCurveRecord)> CurveBytes(const TCurveRecord& curve) {
  return std::span<const std::uint8_t, sizeof(TCurveRecord)>(reinterpret_cast<const std::uint8_t*>(&curve),
                                                             sizeof(TCurveRecord));
}

bool HasCurveMagic(const TCurveRecord& curve) { return std::memcmp(curve.Magic, kCurveMagic, sizeof kCurveMagic) == 0; }

void SetCurveMagic(TCurveRecord& curve) { std::memcpy(curve.Magic, kCurveMagic, sizeof kCurveMagic); }

std::uint16_t CurveGroupSum(const TCurveRecord& curve, int group) {
  if (group < 0 || group >= TCurveRecord::kGroupCount) return 0;
  const std::uint8_t* bytes = CurveBytes(curve).data();
  // Group 0 covers words 18..32 with its sum at 33; group 1 (row 0) covers words 34..48 with its
  // sum at 49.
  const int first = 18 + 16 * group;
  std::uint16_t sum = 0;
  // The cast keeps the sum mod 65536: data words totalling 70000 store 4464.
  for (int w = first; w < first + 15; ++w) sum = static_cast<std::uint16_t>(sum + ReadWord(bytes, w));
  return sum;
}

void BerechnePrfSum(TCurveRecord& curve) {
  std::uint8_t* bytes = CurveBytes(curve).data();
  // Each sum is computed from data words only, and no group's data includes another group's sum
  // word, so the order of groups does not matter.
  for (int g = 0; g < TCurveRecord::kGroupCount; ++g) StoreWord(bytes, CurveGroupSumWord(g), CurveGroupSum(curve, g));
}

int FirstBadCurveGroup(const TCurveRecord& curve) {
  const std::uint8_t* bytes = CurveBytes(curve).data();
  for (int g = 0; g < TCurveRecord::kGroupCount; ++g) {
    if (ReadWord(bytes, CurveGroupSumWord(g)) != CurveGroupSum(curve, g)) return g;
  }
  return -1;
}

bool CheckPrfSum(const TCurveRecord& curve) { return FirstBadCurveGroup(curve) >= 0; }

bool CurveIsUsed(const TCurveRecord& curve) {
  const char first = curve.SpindleName[0];
  return first != ' ' && first != '\0';
}

bool CurveSlotUsed(int slot) {
  if (slot < 1 || slot > kSlotCount) return false;
  // Slot numbers are 1-based; slot 1 is Curves[0].
  return CurveIsUsed(ParamImage.Curves[slot - 1]);
}

DcMarkerPlace DcMarkerPlaceFor(const QString& typeCode) { return types::TypeOf(typeCode).dcMarker; }

bool IsDcMotorCurve(const QString& typeCode, const TCurveRecord& curve, const TOptionsBlock& options) {
  switch (DcMarkerPlaceFor(typeCode)) {
    case DcMarkerPlace::NoLoadCurrentP15: return curve.NoLoadCurrent[14] == kDcMotorMarker;
    case DcMarkerPlace::VectorNoLoadP15: return curve.VectorNoLoad[14] == kDcMotorMarker;
    // These types keep the marker in the options block, not in the curve, so the curve argument is
    // ignored.
    case DcMarkerPlace::OptionsWord: return options.SpindleTestOff == 1;
    case DcMarkerPlace::None: break;
  }
  return false;
}

bool IsDcMotorCurve(const QString& typeCode, const TCurveRecord& curve) {
  return IsDcMotorCurve(typeCode, curve, ParamImage.General.Options);
}

bool SetDcMotorMarker(const QString& typeCode, TCurveRecord& curve, bool dcMotor) {
  // The marker is 1023 when set and 0 when cleared.
  const std::uint16_t value = dcMotor ? kDcMotorMarker : 0;
  switch (DcMarkerPlaceFor(typeCode)) {
    case DcMarkerPlace::NoLoadCurrentP15: curve.NoLoadCurrent[14] = value; return true;
    case DcMarkerPlace::VectorNoLoadP15: curve.VectorNoLoad[14] = value; return true;
    case DcMarkerPlace::OptionsWord:
    case DcMarkerPlace::None: break;
  }
  return false;
}

}  // namespace kavex
