#pragma once
// The registers a service console reads at every tick besides its variable
// rows, and how it shows the analog and digital words.
#include <QString>
#include <cstdint>

#include "common/typecodes.h"

namespace kavex::console {

// Word addresses; 0 means the register is not read. Each type's set is in
// its record.
using ConsoleAddressSet = kavex::types::ConsoleRegisters;

// The set of a type code on the newer-map (0875, 0736) or older-map console.
ConsoleAddressSet ConsoleAddressSetFor(const QString& typeCode, bool newerMap);

// Word address of a variable row: Page * 256 + Adr on the newer map,
// Page * 128 + Adr on the older.
inline std::uint16_t RowAddress(std::uint8_t page, std::uint8_t adr, bool newerMap) {
  return static_cast<std::uint16_t>(page * (newerMap ? 256 : 128) + adr);
}

// Volts of an analog word.
double AnalogInVolts(std::uint16_t w, bool halved);
double AnalogOutVolts(std::uint16_t w, bool newerMap, bool doubled);
// "5,00 V": four significant digits, then two decimals with thousands
// separators in the user's number format.
QString VoltText(double volts);
// The curve number the four curve-address inputs choose (inverted bits 8..11).
int CurveNumber(std::uint16_t digitalInputs);

// The registers that drive the status boxes and the error indicator.
inline bool IsStatusRow(std::uint8_t page, std::uint8_t adr, bool newerMap) {
  return newerMap ? (page == 8 && adr == 0x60) : (page == 4 && adr == 0x08);
}
inline bool IsErrorRow(std::uint8_t page, std::uint8_t adr, bool newerMap) {
  return newerMap ? (page == 8 && adr == 0x5C) : (page == 4 && adr == 0x06);
}

}  // namespace kavex::console
