/*
 * Maps the bits of the status word and the error word to caption texts for each caption set and
 * language, and finds each type's two word registers. Two tables hold five texts per bit, and Pick
 * chooses the column by set and language. StatusCaption and ErrorCaption check the bit range
 * first, then apply their special cases, and otherwise fall back to the tables. For set C error
 * bit 12, the caller passes in DcMotorBit12's answer as `dcMotor`.
 */
#include "common/statuswords.h"

#include <array>

#include "common/typecodes.h"

namespace kavex::status {

namespace {

// One bit's texts: aDe and aEn serve sets A and A7, cDe and cEn serve set C, and d serves set D in
// either language.
struct Texts {
  const char* aDe;
  const char* aEn;
  const char* cDe;
  const char* cEn;
  const char* d;
};

// Status word captions, bit 0 first.
constexpr std::array<Texts, kBits> kStatus{{
    {"Erdschluss", "Gnd shortage", "reserviert", "reserved", "reserved"},
    {"Start/Stop", "Start/Stop", "Start/Stop", "Start/Stop", "Start/Stop"},
    {"reserviert", "reserved", "reserviert", "reserved", "reserved"},
    {"Fernbedienung ein", "remote control on", "Fernbedienung ein", "remote on", "remote on"},
    {"Ist_Drehzahl erreicht", "spindle speed reached", "IstDrehzahl erreicht", "real speed reached",
     "real rpm reached"},
    {"Soll-Drehzahl erreicht", "duty speed reached", "SollDrehzahl erreicht", "duty speed reached", "duty rpm reached"},
    {"Spindel Stillstand", "Spindle zero speed", "Spindel Stillstand", "spindle zero speed", "spindle stop"},
    {"Unterspannung", "Undervoltage", "Unterspannung", "undervoltage", "undervoltage"},
    {"Überspannung", "Overvoltage", "Überspannung", "overvoltage", "overvoltage"},
    {"Variolast erreicht", "Varioload reached", "Variolast erreicht", "varioload reached", "varioload reached"},
    {"Störrung RS232", "Error RS232", "Störung Schnittstelle", "error RS232", "error RS232"},
    {"Spindel nicht bereit", "Spindle not ready", "Spindel nicht bereit", "spindle not ready", "spindle not ready"},
    {"Umformer nicht bereit", "Converter not ready", "Umformer nicht bereit", "converter not ready",
     "converter not ready"},
    {"Überlast", "Overload", "Überlast ", "overload ", "overload"},
    {"Übertemp Umformer", "Overtemperature converter", "Übertemp. Umformer", "overtemp. converter",
     "overtemp converter"},
    {"Übertemp Spindel", "Overtemperature spindle", "Übertemp Spindel", "overtemp spindle", "overtemp spindle"},
}};

// Error word captions, bit 0 first. Bit 12 of set C is chosen by a rule.
constexpr std::array<Texts, kBits> kError{{
    {"Überlast (Verz. abgelaufen)", "Overload after delay", "Überlast (Verz. abgelaufen)", "oveload after delay",
     "overload after delay"},
    {"Übertemperatur Umformer", "Overtemperature converter", "Übertemperatur Umformer", "overtemp converter",
     "overtemp converter"},
    {"Übertemperatur Spindel", "Overtemperature spindle", "Übertemperatur Spindel", "overtemp spindle",
     "overtemp spindle"},
    {"Übertemp. Umf od. Spindel", "Overtemperature converter or spindle", "Übertemp. Umf od. Spindel",
     "overtemp conv. or spindle", "overtemp conv/sp."},
    {"Überspannung aus", "Overvoltage off", "Überspannung aus", "overvoltage off", "overvoltage off"},
    {"Unterspannung aus", "Undervoltage off", "Unterspannung aus", "undervoltage off", "undervoltage off"},
    {"Unterspannung stop", "Undervoltage stop", "Unterspannung stop", "undervoltage stop", "undervoltage stop"},
    {"PDP Int., Endstufe aus", "Hardware current trip", "PDP Int., Endstufe aus", "PDP Int., power stage off",
     "PDPInt"},
    {"Not Aus Eing. verriegelt", "Emergency stop active", "Not Aus Eing. verriegelt", "emergency stop active",
     "emergency stop "},
    {"Ohne Spindel, Kabelbruch", "No spindle connected or cable error", "Ohne Spindel, Kabelbruch",
     "no spindle or cable off", "no spindle"},
    {"Timeout RS232", "Timeout RS232", "Timeout RS232", "Timeout RS232", "timeout RS232"},
    {"Kennlinie ungültig", "diagram not valid", "Kennlinie ungültig", "not valid diagram", "no valid diagram"},
    {"DC Motor Anlauferror", "DC Motor start error", "", "", "DC motor error"},
    {"reserviert", "reserved", "reserviert", "reserviert", "reserved"},
    {"reserviert", "reserved", "reserviert", "reserved", "reserved"},
    {"Encoder Fehler", "Encoder error", "Encoder Fehler", "Encoder Error", "reserved"},
}};

// The error log's own texts, indexed by bit. They are German only, each ends in a space, and the
// two reserved bits are numbered 1 and 2, unlike in kError.
constexpr std::array<const char*, kBits> kErrorLog{"Überlast (Verz. abgelaufen) ",
                                                   "Übertemperatur Umformer ",
                                                   "Übertemperatur Spindel ",
                                                   "Übertemp. Umf od. Spindel ",
                                                   "Überspannung aus ",
                                                   "Unterspannung aus ",
                                                   "Unterspannung stop ",
                                                   "PDP Int., Endstufe aus ",
                                                   "Not Aus Eing. verriegelt ",
                                                   "Ohne Spindel, Kabelbruch ",
                                                   "Timeout RS232 ",
                                                   "Kennlinie ungültig ",
                                                   "DC Motor Anlauferror ",
                                                   "reserviert 1 ",
                                                   "reserviert 2 ",
                                                   "Encoder Fehler "};

QString Pick(const Texts& t, CaptionSet set, int language) {
  // Only 1 selects English; 0 and any other value give German.
  const bool en = language == 1;
  switch (set) {
    case CaptionSet::A:
    case CaptionSet::A7: return QString::fromUtf8(en ? t.aEn : t.aDe);
    case CaptionSet::C: return QString::fromUtf8(en ? t.cEn : t.cDe);
    // Set D has a single text, so the language is not consulted.
    case CaptionSet::D: return QString::fromUtf8(t.d);
  }
  // Reached only for a value outside the four enumerators, and it gives an empty caption.
  return {};
}

// Guards every table index below: a bit outside 0..15 gives an empty caption instead of reading
// past the arrays.
bool ValidBit(int bit) { return bit >= 0 && bit < kBits; }

}  // namespace

WordRegisters RegistersFor(const QString& typeCode) {
  const kavex::types::ConverterType& type = kavex::types::TypeOf(typeCode);
  // Both addresses come from the type's register table. A code that TypeOf does not know yields
  // the registers of its fallback type.
  return {kavex::types::WordAddress(type, type.registers.status),
          kavex::types::WordAddress(type, type.registers.error)};
}

QString StatusCaption(CaptionSet set, int language, int bit) {
  if (!ValidBit(bit)) return {};
  // A7 differs from A only here: set A gives bit 2 as reserved, while A7 gives the pulse-blocking
  // text.
  if (set == CaptionSet::A7 && bit == 2)
    return language == 1 ? QStringLiteral("Pulse blocking active !") : QStringLiteral("Impulssperre aktiv");
  return Pick(kStatus[std::size_t(bit)], set, language);
}

bool DcMotorBit12(const QString& typeCode, std::uint16_t spindleTestOff) {
  // Both conditions must hold, so a zero option word or a type without dcVersion gives false. In
  // the type table, dcVersion is set for 0873, 0875, 0884 and 0871.
  return spindleTestOff != 0 && kavex::types::TypeOf(typeCode).dcVersion;
}

QString ErrorCaption(CaptionSet set, int language, int bit, bool dcMotor) {
  if (!ValidBit(bit)) return {};
  // The table's set C texts for bit 12 are empty, so this rule always decides that caption.
  // dcMotor is ignored for every other set and bit.
  if (set == CaptionSet::C && bit == 12) {
    if (dcMotor) return language == 1 ? QStringLiteral("DC motor start error") : QStringLiteral("DC Motor Anlauferror");
    return language == 1 ? QStringLiteral("backenergy too high") : QStringLiteral("Rückenergie zu hoch");
  }
  // Set A gives the DC-motor text for bit 12 whatever dcMotor says.
  return Pick(kError[std::size_t(bit)], set, language);
}

// Does not depend on set or language; an invalid bit gives an empty string.
QString ErrorLogText(int bit) { return ValidBit(bit) ? QString::fromUtf8(kErrorLog[std::size_t(bit)]) : QString(); }

}  // namespace kavex::status
