// The I/O words the service consoles read: digital inputs all open (high,
// curve-address inputs high), relay output 1 (ready) energized while the
// error word is 0, analog words 0 unless a test sets them.
#include "converter_model.h"

namespace kavex::sim {

std::optional<std::uint16_t> ConverterModel::consoleIoValue(std::uint16_t address) const {
  const bool newer = typeCode_ == "0875" || typeCode_ == "0736";
  const std::uint16_t inputs = newer ? 0x0906 : 0x03BF;
  std::uint16_t outputs = 0x025C;
  if (newer)
    outputs = 0x0908;
  else if (typeCode_ == "0741" || typeCode_ == "0871")
    outputs = 0x025A;
  else if (typeCode_ == "0918" || typeCode_ == "0948" || typeCode_ == "0926" || typeCode_ == "0956")
    outputs = 0x0261;
  if (address == inputs) return std::uint16_t{0x0F1F};
  if (address == outputs) return std::uint16_t(spindle_.errorWord == 0 ? 0x0001 : 0x0000);
  return std::nullopt;
}

}  // namespace kavex::sim
