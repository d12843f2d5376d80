// The I/O words the service consoles read: digital inputs all open (high,
// curve-address inputs high), relay output 1 (ready) energized while the
// error word is 0, analog words 0 unless a test sets them.
#include "converter_model.h"

namespace kavex::sim {

std::optional<std::uint16_t> ConverterModel::consoleIoValue(std::uint16_t address) const {
  const TypeRow& type = typeRow(typeCode_);
  if (address == type.digitalInputs) return std::uint16_t{0x0F1F};
  if (address == type.digitalOutputs) return std::uint16_t(spindle_.errorWord == 0 ? 0x0001 : 0x0000);
  return std::nullopt;
}

}  // namespace kavex::sim
