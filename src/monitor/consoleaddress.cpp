/*
 * Turns the words a service console reads into displayed values: the type's register set for the
 * matching map, analog words as volts, and the curve number from the digital inputs.
 */
#include "monitor/consoleaddress.h"

#include <cmath>

#include "common/localformat.h"
#include "common/typecodes.h"

namespace kavex::console {

ConsoleAddressSet ConsoleAddressSetFor(const QString& t, bool newerMap) {
  // A console reads only the registers of a type of its own map.
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  // A type of the other map gets a value-initialized set, so no register is read.
  if (type.NewerMap() != newerMap) return {};
  return type.console.registers;
}

double AnalogInVolts(std::uint16_t w, bool halved) {
  // 10 V over 1024 steps: 512 gives 5.0 V, or 2.5 V when halved.
  const double v = w * 10.0 / 1024.0;
  return halved ? v / 2.0 : v;
}

double AnalogOutVolts(std::uint16_t w, bool newerMap, bool doubled) {
  // Newer map: 1023 steps give 10 V. Older map: 255 steps give 10 V, or 20 V when doubled.
  if (newerMap) return w * 10.0 / 1023.0;
  const double v = w * 10.0 / 255.0;
  return doubled ? v * 2.0 : v;
}

QString VoltText(double volts) {
  // 3.14159 is first rounded to four significant digits, giving 3.142, then shown with two
  // decimals.
  const double rounded = volts == 0 ? 0 : QString::number(volts, 'g', 4).toDouble();
  return LocalFormat.toString(rounded, 'f', 2) + QStringLiteral(" V");
}

int CurveNumber(std::uint16_t w) {
  // Each clear bit adds its weight: 0x0F00 gives 1, 0 gives 16 and 0x0E00 gives 2, so the result
  // is always 1 to 16.
  int n = 1;
  if (!(w & 0x100)) n += 1;
  if (!(w & 0x200)) n += 2;
  if (!(w & 0x400)) n += 4;
  if (!(w & 0x800)) n += 8;
  return n;
}

}  // namespace kavex::console
