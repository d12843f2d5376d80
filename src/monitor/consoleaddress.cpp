#include "monitor/consoleaddress.h"

#include <cmath>

#include "common/localformat.h"
#include "common/typecodes.h"

namespace kavex::console {

ConsoleAddressSet ConsoleAddressSetFor(const QString& t, bool newerMap) {
  ConsoleAddressSet s;
  if (newerMap) {
    if (!kavex::types::NewerRegisterMap(t)) return s;
    s.actualSpeed = 0x0B78;
    s.analogIn[0] = 0x090A;
    s.analogIn[1] = 0x090C;
    s.analogOut[0] = 0x0C88;
    s.analogOut[1] = 0x0C78;
    s.digitalIn = 0x0906;
    s.digitalOut = 0x0908;
    return s;
  }
  if (kavex::types::Windows0743(t)) {
    s.actualSpeed = t == QLatin1String("0767") ? 0x0267 : 0x026D;
    s.analogIn[0] = 0x02F6;
    s.analogIn[1] = 0x02F7;
    s.in2Halved = true;
    s.analogOut[0] = 0x02B1;
    s.out1Doubled = true;
    s.digitalIn = 0x03BF;
    s.digitalOut = 0x025C;
  } else if (kavex::types::Family0741(t)) {
    s.actualSpeed = 0x026C;
    s.analogIn[0] = 0x02DC;
    s.analogIn[1] = 0x02DD;
    s.in2Halved = true;
    s.analogOut[0] = 0x02DA;
    s.digitalIn = 0x03BF;
    s.digitalOut = 0x025A;
  } else if (kavex::types::Family0873(t)) {
    s.actualSpeed = 0x0270;
    s.analogIn[0] = 0x025D;
    s.analogIn[1] = 0x025E;
    s.analogOut[0] = t == QLatin1String("0873") ? 0x029E : 0x02F8;
    s.analogOut[1] = 0x02F0;
    s.digitalIn = 0x03BF;
    s.digitalOut = 0x025C;
  } else if (kavex::types::Family0918(t)) {
    s.actualSpeed = 0x0275;
    s.analogIn[0] = 0x0262;
    s.analogIn[1] = 0x0263;
    s.analogIn[2] = 0x0264;
    s.analogOut[0] = 0x0265;
    s.analogOut[1] = 0x0266;
    // The third output has no register of its own that is known: not read.
    s.digitalIn = 0x03BF;
    s.digitalOut = 0x0261;
  }
  // 0745 and the offline code: no register known, nothing is read.
  return s;
}

double AnalogInVolts(std::uint16_t w, bool halved) {
  const double v = w * 10.0 / 1024.0;
  return halved ? v / 2.0 : v;
}

double AnalogOutVolts(std::uint16_t w, bool newerMap, bool doubled) {
  if (newerMap) return w * 10.0 / 1023.0;
  const double v = w * 10.0 / 255.0;
  return doubled ? v * 2.0 : v;
}

QString VoltText(double volts) {
  const double rounded = volts == 0 ? 0 : QString::number(volts, 'g', 4).toDouble();
  return LocalFormat.toString(rounded, 'f', 2) + QStringLiteral(" V");
}

int CurveNumber(std::uint16_t w) {
  int n = 1;
  if (!(w & 0x100)) n += 1;
  if (!(w & 0x200)) n += 2;
  if (!(w & 0x400)) n += 4;
  if (!(w & 0x800)) n += 8;
  return n;
}

}  // namespace kavex::console
