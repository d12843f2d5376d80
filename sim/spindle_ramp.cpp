// The spindle's ramp on its own (scalable) clock, and the table that
// automatic-mode writes fill.
#include <algorithm>

#include "converter_model.h"

namespace kavex::sim {

namespace {
// Row writes start at 2336 and step by 30 for 13 rows: 2336, 2366, … up to 2336 + 12·30 = 2696.
constexpr std::uint16_t kFirstRowAddress = 2336;
constexpr std::uint16_t kRowStride = 30;
constexpr int kRows = 13;
// The options write has a single valid address.
constexpr std::uint16_t kOptionsAddress = 0xFFFF;
// Point writes use even addresses 0, 2, … 28, one for each of the 15 points.
constexpr int kPoints = 15;
}  // namespace

// Moves actualSpeed by rampPerSecond·dt/1000 toward set speed or 0 without overshooting; at 1000
// per second and dt 20 ms it moves 20 per call.
void ConverterModel::rampSpindle(double dtMs) {
  double target = spindle_.running ? spindle_.setSpeed : 0.0;
  const double step = spindle_.rampPerSecond * dtMs / 1000.0;
  if (spindle_.actualSpeed < target) {
    // A stuck spindle does not get past its speed on the way up.
    if (spindle_.stuckAt) target = std::min(target, std::max(*spindle_.stuckAt, spindle_.actualSpeed));
    spindle_.actualSpeed = std::min(target, spindle_.actualSpeed + step);
  } else if (spindle_.actualSpeed > target) {
    spindle_.actualSpeed = std::max(target, spindle_.actualSpeed - step);
  }
}

bool ConverterModel::ramping() const {
  const double target = spindle_.running ? spindle_.setSpeed : 0.0;
  // Within 0.5 counts as arrived. stuckAt is not considered here, so a spindle held below its set
  // speed keeps reporting that it is ramping.
  return std::abs(spindle_.actualSpeed - target) >= 0.5;
}

bool ConverterModel::automaticAddressValid(std::uint8_t openCommand, std::uint16_t address) {
  switch (openCommand) {
    case kCmdOpenRowWrite:
      return address >= kFirstRowAddress && (address - kFirstRowAddress) % kRowStride == 0 &&
             (address - kFirstRowAddress) / kRowStride < kRows;
    case kCmdOpenOptionsWrite: return address == kOptionsAddress;
    case kCmdOpenPointWrite: return address % 2 == 0 && address / 2 < kPoints;
    default: return false;
  }
}

// Row is 0-based; a row that was never written gives empty Bytes.
Bytes ConverterModel::automaticRow(int row) const {
  const auto address = static_cast<std::uint16_t>(kFirstRowAddress + kRowStride * row);
  const auto it = automaticTable_.find({kCmdOpenRowWrite, address});
  return it == automaticTable_.end() ? Bytes{} : it->second;
}

Bytes ConverterModel::automaticOptions() const {
  const auto it = automaticTable_.find({kCmdOpenOptionsWrite, kOptionsAddress});
  return it == automaticTable_.end() ? Bytes{} : it->second;
}

Bytes ConverterModel::automaticPoint(int point) const {
  // Points are 1-based here: point 1 is address 0 and point 15 is address 28.
  const auto it = automaticTable_.find({kCmdOpenPointWrite, static_cast<std::uint16_t>((point - 1) * 2)});
  return it == automaticTable_.end() ? Bytes{} : it->second;
}

}  // namespace kavex::sim
