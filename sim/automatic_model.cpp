// The converter in automatic mode as the automatic curve measurement sees
// it: at standstill the motor current follows the no-load voltage of speed
// point 1 (the measurement raises it until the current reaches its
// threshold); delta phi grows with the speed and while ramping; and a
// converter can be made to report "not ready" after some writes.
#include <algorithm>
#include <cmath>

#include "converter_model.h"

namespace kavex::sim {

namespace {
constexpr int kVoltageNoLoadRow = 5;
std::uint16_t firstWord(const Bytes& b) { return b.size() >= 2 ? static_cast<std::uint16_t>(b[0] | (b[1] << 8)) : 0; }
}  // namespace

std::optional<std::uint16_t> ConverterModel::automaticStandstillCurrent() const {
  if (!automaticMode_ || spindle_.running || spindle_.actualSpeed >= 0.5) return std::nullopt;
  const Bytes point = automaticPoint(1);
  const std::uint16_t volts = point.empty() ? firstWord(automaticRow(kVoltageNoLoadRow)) : firstWord(point);
  // 0.01 A.
  const double current = automaticKnobs_.startCurrentGain * volts * 100.0;
  return static_cast<std::uint16_t>(std::clamp(std::lround(current), 0L, 65535L));
}

std::uint16_t ConverterModel::deltaPhiValue() const {
  if (!spindle_.running && spindle_.actualSpeed < 0.5) return 0;
  const double rpm = spindle_.actualSpeed * 10.0;
  double v = automaticKnobs_.deltaPhiBase + rpm * automaticKnobs_.deltaPhiPerRpm;
  if (ramping()) v += automaticKnobs_.deltaPhiRamping;
  return static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, 65535L));
}

bool ConverterModel::automaticNotReady() const {
  return automaticKnobs_.notReadyAfter > 0 &&
         automaticWrites_.size() >= static_cast<std::size_t>(automaticKnobs_.notReadyAfter);
}

}  // namespace kavex::sim
