#pragma once
// The spindle curve record: 516 bytes per spindle slot. The same bytes live in
// the parameter image (one per slot), in the working copy WorkCurve, in a *.skp
// curve file and, without the 4-byte "SKP5" head, in the converter as the 16
// blocks of the slot.
//
// All numbers are little-endian 16-bit words; word i lies at record byte 2*i.
// Fourteen groups carry a 16-bit sum in their last word: the basic group
// (words 18..32, sum in word 33) and the 13 rows of 15 speed points
// (words 34+16r .. 48+16r, sum in word 49+16r). Each group is exactly one
// converter block; the name (block 0) and the hours (block 15) carry no sum.
#include <QString>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/typecodes.h"

static_assert(std::endian::native == std::endian::little, "records are mapped onto little-endian bytes");

struct TOptionsBlock;

#pragma pack(push, 1)

// One operating-time counter: hours, then minutes.
struct alignas(2) THoursCounter {
  std::uint16_t Hours;
  std::uint16_t Minutes;
};

// Four counters, always in this order: load 0-40 %, 40-80 %, 80-100 %, total.
struct alignas(2) TOperatingHours {
  THoursCounter Counter[4];
};
static_assert(sizeof(TOperatingHours) == 16);

struct alignas(2) TCurveRecord {
  char Magic[4];         // "SKP5"; not stored in the converter
  char SpindleName[32];  // blank padded, no terminator
  // Basic group (words 18..32) and its sum.
  std::uint16_t PowerClass;         // plain integer
  std::uint16_t MinSpeed;           // rpm / 10
  std::uint16_t MaxSpeed;           // rpm / 10
  std::uint16_t SpindleMinSpeed;    // rpm / 10
  std::uint16_t SpindleMaxSpeed;    // rpm / 10
  std::uint16_t RatedCurrent;       // A x 100 (current limit on 0884 and 0875)
  std::uint16_t SlipConstant;       // raw
  std::uint16_t ControlFactorPos;   // raw
  std::uint16_t ControlFactorNeg;   // raw
  std::uint16_t OverloadBehaviour;  // raw
  std::uint16_t SpeedWindow;        // rpm / 10, two's complement (65535 = -10 rpm)
  std::uint16_t RunUp;              // raw
  std::uint16_t Poles;              // 2, 4 or 8
  std::uint16_t FieldPlatePulses;   // 6 or 12 pulses per revolution
  std::uint16_t Options;            // bit 0 temperature sensor, bit 1 field-plate sensor
  std::uint16_t BasicSum;           // sum of words 18..32
  // The 13 rows of 15 speed points, each followed by its sum.
  std::uint16_t Speed[15];  // row 0: w x 10 rpm
  std::uint16_t SpeedSum;
  std::uint16_t RampUp[15];  // row 1
  std::uint16_t RampUpSum;
  std::uint16_t RampDown[15];  // row 2
  std::uint16_t RampDownSum;
  std::uint16_t SlipNoLoad[15];  // row 3, signed
  std::uint16_t SlipNoLoadSum;
  std::uint16_t SlipFullLoad[15];  // row 4
  std::uint16_t SlipFullLoadSum;
  std::uint16_t VoltageNoLoad[15];  // row 5
  std::uint16_t VoltageNoLoadSum;
  std::uint16_t VoltageFullLoad[15];  // row 6
  std::uint16_t VoltageFullLoadSum;
  std::uint16_t VectorFull[15];  // row 7
  std::uint16_t VectorFullSum;
  std::uint16_t CurrentDisplay0[15];  // row 8
  std::uint16_t CurrentDisplay0Sum;
  std::uint16_t CurrentDisplay100[15];  // row 9
  std::uint16_t CurrentDisplay100Sum;
  std::uint16_t CurrentOverload[15];  // row 10
  std::uint16_t CurrentOverloadSum;
  std::uint16_t NoLoadCurrent[15];  // row 11 (0875: point 14 PWM period, point 15 DC marker)
  std::uint16_t NoLoadCurrentSum;
  std::uint16_t VectorNoLoad[15];  // row 12 (older types: mode per point; 0743/0714: point 15 DC marker)
  std::uint16_t VectorNoLoadSum;
  TOperatingHours SpindleHours;  // operating hours of this spindle
  std::uint16_t Reserved[8];     // carried unchanged

  static constexpr int kRowCount = 13;
  static constexpr int kPointCount = 15;
  static constexpr int kGroupCount = 14;  // basic group + 13 rows

  // Row r (0..12) as its 15 points; point p (1..15) is Row(r)[p - 1].
  std::uint16_t (&Row(int r))[15] { return this->*kRows[static_cast<std::size_t>(r)]; }
  const std::uint16_t (&Row(int r) const)[15] { return this->*kRows[static_cast<std::size_t>(r)]; }
  std::uint16_t& RowSum(int r) { return this->*kRowSums[static_cast<std::size_t>(r)]; }
  const std::uint16_t& RowSum(int r) const { return this->*kRowSums[static_cast<std::size_t>(r)]; }

  // Word i (0..257) of the record, as stored.
  std::uint16_t Word(int i) const;
  void SetWord(int i, std::uint16_t value);

 private:
  using RowMember = std::uint16_t (TCurveRecord::*)[15];
  using SumMember = std::uint16_t TCurveRecord::*;
  static constexpr RowMember kRows[13] = {&TCurveRecord::Speed,           &TCurveRecord::RampUp,
                                          &TCurveRecord::RampDown,        &TCurveRecord::SlipNoLoad,
                                          &TCurveRecord::SlipFullLoad,    &TCurveRecord::VoltageNoLoad,
                                          &TCurveRecord::VoltageFullLoad, &TCurveRecord::VectorFull,
                                          &TCurveRecord::CurrentDisplay0, &TCurveRecord::CurrentDisplay100,
                                          &TCurveRecord::CurrentOverload, &TCurveRecord::NoLoadCurrent,
                                          &TCurveRecord::VectorNoLoad};
  static constexpr SumMember kRowSums[13] = {&TCurveRecord::SpeedSum,           &TCurveRecord::RampUpSum,
                                             &TCurveRecord::RampDownSum,        &TCurveRecord::SlipNoLoadSum,
                                             &TCurveRecord::SlipFullLoadSum,    &TCurveRecord::VoltageNoLoadSum,
                                             &TCurveRecord::VoltageFullLoadSum, &TCurveRecord::VectorFullSum,
                                             &TCurveRecord::CurrentDisplay0Sum, &TCurveRecord::CurrentDisplay100Sum,
                                             &TCurveRecord::CurrentOverloadSum, &TCurveRecord::NoLoadCurrentSum,
                                             &TCurveRecord::VectorNoLoadSum};
};

#pragma pack(pop)

static_assert(sizeof(TCurveRecord) == 516);
static_assert(alignof(TCurveRecord) == 2);
static_assert(offsetof(TCurveRecord, Magic) == 0);
static_assert(offsetof(TCurveRecord, SpindleName) == 4);
static_assert(offsetof(TCurveRecord, PowerClass) == 36);
static_assert(offsetof(TCurveRecord, MinSpeed) == 38);
static_assert(offsetof(TCurveRecord, MaxSpeed) == 40);
static_assert(offsetof(TCurveRecord, SpindleMinSpeed) == 42);
static_assert(offsetof(TCurveRecord, SpindleMaxSpeed) == 44);
static_assert(offsetof(TCurveRecord, RatedCurrent) == 46);
static_assert(offsetof(TCurveRecord, SlipConstant) == 48);
static_assert(offsetof(TCurveRecord, ControlFactorPos) == 50);
static_assert(offsetof(TCurveRecord, ControlFactorNeg) == 52);
static_assert(offsetof(TCurveRecord, OverloadBehaviour) == 54);
static_assert(offsetof(TCurveRecord, SpeedWindow) == 56);
static_assert(offsetof(TCurveRecord, RunUp) == 58);
static_assert(offsetof(TCurveRecord, Poles) == 60);
static_assert(offsetof(TCurveRecord, FieldPlatePulses) == 62);
static_assert(offsetof(TCurveRecord, Options) == 64);
static_assert(offsetof(TCurveRecord, BasicSum) == 66);
// Row r at bytes 68 + 32r, its sum at byte 98 + 32r.
static_assert(offsetof(TCurveRecord, Speed) == 68 + 32 * 0 && offsetof(TCurveRecord, SpeedSum) == 98 + 32 * 0);
static_assert(offsetof(TCurveRecord, RampUp) == 68 + 32 * 1 && offsetof(TCurveRecord, RampUpSum) == 98 + 32 * 1);
static_assert(offsetof(TCurveRecord, RampDown) == 68 + 32 * 2 && offsetof(TCurveRecord, RampDownSum) == 98 + 32 * 2);
static_assert(offsetof(TCurveRecord, SlipNoLoad) == 68 + 32 * 3 &&
              offsetof(TCurveRecord, SlipNoLoadSum) == 98 + 32 * 3);
static_assert(offsetof(TCurveRecord, SlipFullLoad) == 68 + 32 * 4 &&
              offsetof(TCurveRecord, SlipFullLoadSum) == 98 + 32 * 4);
static_assert(offsetof(TCurveRecord, VoltageNoLoad) == 68 + 32 * 5 &&
              offsetof(TCurveRecord, VoltageNoLoadSum) == 98 + 32 * 5);
static_assert(offsetof(TCurveRecord, VoltageFullLoad) == 68 + 32 * 6 &&
              offsetof(TCurveRecord, VoltageFullLoadSum) == 98 + 32 * 6);
static_assert(offsetof(TCurveRecord, VectorFull) == 68 + 32 * 7 &&
              offsetof(TCurveRecord, VectorFullSum) == 98 + 32 * 7);
static_assert(offsetof(TCurveRecord, CurrentDisplay0) == 68 + 32 * 8 &&
              offsetof(TCurveRecord, CurrentDisplay0Sum) == 98 + 32 * 8);
static_assert(offsetof(TCurveRecord, CurrentDisplay100) == 68 + 32 * 9 &&
              offsetof(TCurveRecord, CurrentDisplay100Sum) == 98 + 32 * 9);
static_assert(offsetof(TCurveRecord, CurrentOverload) == 68 + 32 * 10 &&
              offsetof(TCurveRecord, CurrentOverloadSum) == 98 + 32 * 10);
static_assert(offsetof(TCurveRecord, NoLoadCurrent) == 68 + 32 * 11 &&
              offsetof(TCurveRecord, NoLoadCurrentSum) == 98 + 32 * 11);
static_assert(offsetof(TCurveRecord, VectorNoLoad) == 68 + 32 * 12 &&
              offsetof(TCurveRecord, VectorNoLoadSum) == 98 + 32 * 12);
static_assert(offsetof(TCurveRecord, SpindleHours) == 484);
static_assert(offsetof(TCurveRecord, Reserved) == 500);

// The working copy of the current curve.
extern TCurveRecord WorkCurve;
// All 516 bytes zero for the life of the program; copying it into WorkCurve
// starts a blank curve.
extern const TCurveRecord EmptyCurve;
// Slot (1..16) of the current curve; starts at 1.
extern int CurrentCurveNo;

namespace kavex {

inline constexpr char kCurveMagic[4] = {'S', 'K', 'P', '5'};
inline constexpr std::uint16_t kDcMotorMarker = 1023;  // 0x3FF, not 1024

// The record as bytes (files, converter blocks).
std::span<std::uint8_t, sizeof(TCurveRecord)> CurveBytes(TCurveRecord& curve);
std::span<const std::uint8_t, sizeof(TCurveRecord)> CurveBytes(const TCurveRecord& curve);

bool HasCurveMagic(const TCurveRecord& curve);
void SetCurveMagic(TCurveRecord& curve);

// Checksummed groups, g = 0 for the basic group, g = 1 + r for row r.
// The sum of a group is its 15 data words added mod 65536, starting at 0.
std::uint16_t CurveGroupSum(const TCurveRecord& curve, int group);
// Word index of the sum of group g (33 + 16g).
constexpr int CurveGroupSumWord(int group) { return 33 + 16 * group; }

// Recomputes the 14 group sums in place.
void BerechnePrfSum(TCurveRecord& curve);
// True when any of the 14 stored sums differs from the sum of its group.
bool CheckPrfSum(const TCurveRecord& curve);
// The first group whose stored sum is wrong (0..13), or -1 when all agree.
int FirstBadCurveGroup(const TCurveRecord& curve);

// A slot is used when the first name character (record byte 4) is neither a
// blank nor 0.
bool CurveIsUsed(const TCurveRecord& curve);
// Same rule for slot 1..16 of ParamImage; false for any other number.
bool CurveSlotUsed(int slot);

// Where a type keeps its DC-motor marker (the type's record).
DcMarkerPlace DcMarkerPlaceFor(const QString& typeCode);

// DC-motor test of the curve for a type code. The options block supplies the
// marker of the types that keep it there.
bool IsDcMotorCurve(const QString& typeCode, const TCurveRecord& curve, const TOptionsBlock& options);
// Same, with the options block of ParamImage.
bool IsDcMotorCurve(const QString& typeCode, const TCurveRecord& curve);
// Writes the marker word of a type that keeps it in the record (1023 or 0).
// Does not touch the sums. Returns false, changing nothing, for other types.
bool SetDcMotorMarker(const QString& typeCode, TCurveRecord& curve, bool dcMotor);

}  // namespace kavex
