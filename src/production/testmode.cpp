/*
 * Implements the test firmware's frames, time-outs, reply checks, scalings and judging rules as
 * functions over bytes and numbers, plus the key table kKeys. Nothing here touches the link. A
 * frame is built with TestModeFrame or TestValueFrame and sent with the time-out from TimeoutOf.
 * The reply is then checked by its echo or as an ADC block, and its words are turned into volts
 * and judged.
 */
#include "production/testmode.h"

#include <algorithm>
#include <cmath>

namespace kavex::testmode {

// The array order sets the order of the texts in KeyTexts' output.
const std::array<KeyInfo, 6> kKeys = {{
    {TestKeyStop, "Taste Stop,", "Label13"},
    {TestKeyStart, "Taste Start,", "Label10"},
    {TestKeyUp, "Taste UP,", "Label9"},
    {TestKeyDown, "Taste Down,", "Label12"},
    {TestKeyEnter, "Taste Enter,", "Label14"},
    {TestKeyMenu, "Taste Menu,", "Label11"},
}};

int TimeoutOf(std::uint8_t opcode, Family family) {
  switch (opcode) {
    case TestCmdFieldPlateInput:
    case TestCmdPdpInt:
    case TestCmdChopperTest:
    case TestCmdChopperOn:
    case TestCmdChopperOff: return 1000;
    case TestCmdPtcInput:
    case TestCmdDigitalInputs: return kTimeoutPtc;
    case TestCmdSetAnalogOut1:
    case TestCmdSetAnalogOut2: return family == Family::First ? kTimeoutAnalogFirst : kTimeoutAnalogSecond;
    // The same opcode 0xEA gets kTimeoutAdcBlock (1000) for the first family's block read and 200
    // for the second family's analog output 3.
    case TestCmdReadAdc:  // also TestCmdSetAnalogOut3
      return family == Family::First ? kTimeoutAdcBlock : kTimeoutAnalogSecond;
    case TestCmdAdcIn3:
    case TestCmdAdcIn4:
    case TestCmdAdcIn5:
    case TestCmdAdcIn6:
    case TestCmdAdcIn7: return kTimeoutAnalogSecond;
    default: return kTimeoutShort;
  }
}

// Switching frames end in the terminator; value frames carry two data bytes instead.
Frame TestModeFrame(std::uint8_t opcode, std::uint8_t data) { return {opcode, data, kTerminator}; }

Frame TestValueFrame(std::uint8_t opcode, std::uint16_t value) {
  // Requests send the high byte first: 1000 (0x03E8) gives [op, 0x03, 0xE8]. Reply words put the
  // low byte first.
  return {opcode, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
}

Frame PresenceFrame() { return {kCmdSetSpeed, 0, 0}; }

bool AdcBlockOk(bool answered, const std::uint8_t* reply) {
  if (!answered) return false;
  // Eight 3-byte groups fill the 24-byte reply, and each group must start with 0xEA.
  for (int n = 0; n < 8; ++n)
    if (reply[3 * n] != TestCmdReadAdc) return false;
  return true;
}

std::uint16_t AdcBlockWord(const std::uint8_t* reply, int input) {
  // Input 1, for example, reads bytes 4 (low) and 5 (high).
  return static_cast<std::uint16_t>(reply[3 * input + 1] | (reply[3 * input + 2] << 8));
}

namespace {
// trunc(min(U × mul / div, limit)); a negative voltage (or not a number) gives 0.
std::uint16_t Scaled(double volts, double mul, double div, double limit) {
  // A NaN fails every comparison, so !(volts > 0) catches it along with zero and negatives.
  if (!(volts > 0)) return 0;
  const double x = std::min(volts * mul / div, limit);
  return static_cast<std::uint16_t>(std::trunc(x));
}
}  // namespace

// 2.5 V gives 2.5 × 4095 / 10 = 1023.75, truncated to 1023; 12 V is held at 4095.
std::uint16_t SecondSetValue(double volts) { return Scaled(volts, 4095.0, 10.0, 4095); }
std::uint16_t FirstSetValueOut1(double volts) { return Scaled(volts, 30.0, 1.0, 300); }
// 4 V gives 102; 11 V gives 280.5, held at 255.
std::uint16_t FirstSetValueOut2(double volts) { return Scaled(volts, 25.5, 1.0, 255); }

double SecondOutputVolts(std::uint16_t w) { return double(int(w) * 10) / 4095.0; }
double SecondAdcVolts(std::uint16_t w) { return double(int(w) * 40) / 4095.0; }
// A full-scale word of 4095 reads 40 V on inputs 0 and 1 and 20 V on the rest.
double FirstAdcVolts(int input, std::uint16_t w) { return double(int(w) * (input < 2 ? 40 : 20)) / 4095.0; }

bool SecondFails(double measured, double setVolts, double tolerance) {
  return std::abs(measured - setVolts) > tolerance;
}

bool FirstAdcFails(double measured, double reference) {
  const double d = measured - reference;
  return d * d >= kToleranceAdc * kToleranceAdc;
}

QString KeyTexts(std::uint16_t bits) {
  QString s;
  for (const KeyInfo& k : kKeys)
    if (bits & k.bit) s += QString::fromUtf8(k.text);
  return s;
}

}  // namespace kavex::testmode
