// Live registers beyond each type's main set, and the registers that can be
// made silent.
#include <cmath>

#include "converter_model.h"
#include "model_helpers.h"

namespace kavex::sim {

bool ConverterModel::loneCommandPending() const {
  return state_ == ParseState::Frame && !frame_.empty() &&
         (frame_[0] == kCmdStartSpindle || frame_[0] == kCmdStopSpindle);
}

void ConverterModel::setRegisterSilent(std::uint16_t address, bool silent) {
  if (silent) silentRegisters_.insert(address);
  else silentRegisters_.erase(address);
}

std::optional<std::uint16_t> ConverterModel::extraLiveValue(std::uint16_t address) const {
  const auto actual = static_cast<std::uint16_t>(std::lround(spindle_.actualSpeed));
  const TypeRow& type = typeRow(typeCode_);
  // The power stage's types report the motor current also at page 4, index 41.
  if (type.powerStage && address == kRegTotalCurrent)
    return spindle_.running ? static_cast<std::uint16_t>(120 + actual / 20) : 0;
  for (std::uint16_t also : type.actualSpeedAlso)
    if (also != 0 && address == also) return actual;                      // actual speed, 10 rpm
  if (type.voltageAlso != 0 && address == type.voltageAlso) return 3250;  // voltage, 0.1 V
  return std::nullopt;
}

}  // namespace kavex::sim
