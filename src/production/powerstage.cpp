/*
 * Turns the power-stage test's button presses into pending flags on TestState, and TakePending
 * drains those flags into one cycle's ordered commands: DC-link set value, the chosen pairs, then
 * "all off". The other functions format the read-outs, decode the self-test and curve-validity
 * words, and look up the type's test file and its refusal text.
 */
#include "production/powerstage.h"

#include <cmath>

#include "common/registeraddress.h"
#include "common/typecodes.h"
#include "monitor/startstoplogic.h"

namespace kavex::powerstage {

LiveAddresses AddressesFor(const QString& typeCode) {
  // The three addresses come from (page, index) pairs passed through RegisterAddress, so the same
  // read-out can sit at a different address for each type code.
  return {RegisterAddress(typeCode, 5, 27), RegisterAddress(typeCode, 4, 41), RegisterAddress(typeCode, 5, 5)};
}

void TestState::SwitchOn(int volts) {
  DcLinkOn = true;
  // Whole volts become units of 0.1 V: 48 V is stored and sent as 480.
  DcLinkSetValue = static_cast<std::uint16_t>(volts * 10);
  DcLinkPending = true;
}

void TestState::SetVolts(int volts) {
  DcLinkSetValue = static_cast<std::uint16_t>(volts * 10);
  // While the DC link is off, the value is only stored and nothing is queued.
  if (DcLinkOn) DcLinkPending = true;
}

void TestState::SwitchOff() {
  AllZeroPending = true;
  DcLinkOn = false;
  // A set value still pending would switch the DC link on again first; a
  // pair or the self-test still pending would drive the bridge after it.
  DcLinkPending = false;
  PairPending.fill(false);
  TestPending = false;
}

std::vector<Command> TakePending(TestState& state) {
  std::vector<Command> out;
  if (state.DcLinkPending) out.push_back({kCmdSetDcLinkVoltage, true, state.DcLinkSetValue});
  // The flag is cleared on every call, so a press sends its command in one cycle only.
  state.DcLinkPending = false;
  for (std::size_t i = 0; i < kPairCommands.size(); ++i) {
    if (state.PairPending[i]) out.push_back({kPairCommands[i], false, 0});
    state.PairPending[i] = false;
  }
  // "All off" is queued after the pairs, so a pair chosen after SwitchOff in the same cycle is
  // still followed by "all off".
  if (state.AllZeroPending) out.push_back({kCmdPairsOff, false, 0});
  state.AllZeroPending = false;
  return out;
}

// trunc cuts toward zero: an average of 487.9 tenths of a volt shows as "48".
QString DcLinkText(double avg) { return QString::number(static_cast<long long>(std::trunc(avg / 10.0))); }

QString TotalCurrentText(double avg) { return startstop::AmpereText(avg); }

QString SlipText(std::uint16_t raw) { return startstop::FourDigitsText(raw, 0); }

std::array<bool, 6> TransistorsGood(std::uint16_t word) {
  std::array<bool, 6> good{};
  // Bit n lights lamp T(n+1): the word 0x0005 marks T1 and T3 good and the rest bad.
  for (int n = 0; n < 6; ++n) good[std::size_t(n)] = (word >> n) & 1;
  return good;
}

QString InvalidCurveText(std::uint16_t word) {
  QString s;
  // The lowest bit comes first, so slot 1 leads: 0x0003 gives "1100000000000000".
  for (int n = 0; n < 16; ++n) s += ((word >> n) & 1) ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

QString TestFileOf(const QString& typeCode) {
  // A null entry in the type table means the type has no test file, and an empty string is
  // returned.
  if (const char* file = kavex::types::TypeOf(typeCode).powerStageTestFile) return QLatin1String(file);
  return {};
}

QString BadFileText(const QString& typeCode) {
  // Only the wording of the box differs, chosen by the type's powerStageFileKavex91 flag.
  if (kavex::types::TypeOf(typeCode).powerStageFileKavex91)
    return QStringLiteral("Dies ist keine gültige Parameterdatei für Kavex91 !!");
  return QStringLiteral("Dies ist keine gültige Parameterdatei  !!");
}

}  // namespace kavex::powerstage
