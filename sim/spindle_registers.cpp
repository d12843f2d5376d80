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
  if (silent)
    silentRegisters_.insert(address);
  else
    silentRegisters_.erase(address);
}

std::optional<std::uint16_t> ConverterModel::extraLiveValue(std::uint16_t address) const {
  const auto actual = static_cast<std::uint16_t>(std::lround(spindle_.actualSpeed));
  // The older types report the motor current also at page 4, index 41.
  if (isOneOf(typeCode_, {"0714", "0743", "0767"}) && address == 0x229)
    return spindle_.running ? static_cast<std::uint16_t>(120 + actual / 20) : 0;
  if (typeCode_ == "0767") {
    if (address == 0x26D || address == 0x267) return actual;  // actual speed, 10 rpm
    if (address == 0x29E) return 3250;                        // voltage, 0.1 V
  }
  return std::nullopt;
}

}  // namespace kavex::sim
