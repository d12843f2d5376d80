/*
 * Holds the German and English texts of the I/O settings dialogs as constant tables, and builds
 * their list items and relay labels on request. The per-dialog getters hand out spans over static
 * arrays, so callers read the rows without copying them and may keep the spans. Every list builder
 * treats language 1 as English and any other value as German. Relay labels follow the relay board
 * of the converter type, which is looked up from the type code. Boards with no contact layout here
 * fall back to bare relay numbers.
 */
#include "settings/io_texts.h"

#include <array>
#include <vector>

#include "common/typecodes.h"

namespace kavex::io {
namespace {

constexpr TextRow kDigEing[] = {
    {"", "Digitale Eingänge", "Digital Inputs"},
    {"Label1", "Kennlinienwahl durch dig. Inputs:", "select diagram by dig. inputs:"},
    {"Label3", "Signal", "signal"},
    {"Label4", "Eingang Nr.", "input nr."},
    {"Label5", "high/low", "high/low"},
    {"Label10", "Spindelkennlinien - Vorwahl: Nr.", "spindle diagram preset: Nr."},
    {"Label13", "Start/Stop", "start/stop"},
    {"Label15", "Verriegelung", "emergency stop"},
    {"Label16", "Endstufe aus", "power stage off"},
    {"Label17", "Drehrichtung", "speed direction"},
    {"Label18", "Fehlerreset", "error reset"},
    {"Label19", "Kennlinienadresse 1", "diagram address 1"},
    {"Label14", "Kennlinienadresse 2", "diagram address 2"},
    {"Label20", "Kennlinienadresse 3", "diagram address 3"},
    {"Label21", "Kennlinienadresse 4", "diagram address 4"},
    {"Label6", "Impulssperre", "Pulse blocking"},
};

constexpr TextRow kDigAus[] = {
    {"", "Relaisausgänge", "relays outputs"},
    {"Button3", "Alle aus", "all off"},
};

constexpr TextRow kAnAusg[] = {
    {"", "Analoge Ausgänge", "Analog Outputs"},
    {"Label1", "Analogwert           Skalierung", "analog value          scaling"},
    {"Label11", "Ausgang Nr.", "Output  nr."},
    {"Label2", "Drehzahl Umformer", "converter speed"},
    {"Label3", "Drehzahl Spindel", "spindle speed"},
    {"Label4", "Drehzahl Poti", "speed through poti"},
    {"Label5", "Wirklast %", "load %"},
    {"Label6", "Wirkstrom", "load current"},
    {"Label7", "Phasenstrom", "phase current"},
    {"Label8", "Zk Spannung", "bus voltage"},
    {"Label9", "Spindelspannung", "voltage at spindle"},
    {"Label10", "deaktiviert", "deactivated"},
};

constexpr TextRow kAnEing0743[] = {
    {"", "Analoge Eingänge", "Analog Inputs"},
    {"Label3", "Variolast %", "varioload %"},
    {"Label4", "Analogeingang", "the analog input"},
    {"Label5", "oder vom Poti Frontplatte", "or the poti frontpanel"},
    {"Label6", "bestimmt", ""},
    {"Label7", "Bei Start durch dig. Eingang wird die Drehzahlvorgabe durch den ",
     "when starting by dig. input the duty speed is set through "},
    {"Label8", "mit Skalierung:", "with scaling:"},
};

constexpr TextRow kAnEing0918[] = {
    {"", "Analoge Eingänge", "Analog Inputs"}, {"Label2", "Skalierung", "scaling"},
    {"Label3", "Solldrehzahl", "duty speed"},  {"Label4", "Ref.Variolast%", "ref.varioload%"},
    {"Label5", "reserviert", "reserved"},      {"Label8", "reserviert", "reserved"},
};

// Differs from the 0918 table by its Label6 and Label1 rows and by its capitalised English.
constexpr TextRow kAnEing0873[] = {
    {"", "Analoge Eingänge", "Analog Inputs"}, {"Label6", "0 von  Analog Eingang Nr.", "0 from  Analog Input Nr."},
    {"Label2", "Skalierung", "Scaling"},       {"Label1", "Wert", "Value"},
    {"Label3", "Solldrehzahl", "Duty speed"},  {"Label4", "Ref.Variolast%", "Ref.Varioload in%"},
    {"Label5", "reserviert", "reserved"},      {"Label8", "reserviert", "reserved"},
};

constexpr TextRow kIdent[] = {
    {"", "Identifikation", "Identification"},
    {"Label1", "Typenbezeichnug", "Type designation"},
    {"Label2", "Seriennummer", "Serial number"},
    {"Label3", "Herstellungsdatum", "Date of production"},
    {"Label5", "Tag", "Day"},
    {"Label6", "Monat", "Month"},
    {"Label7", "Jahr", "Year"},
    {"Label4", "Notizen", "Notes"},
    {"Button3", "Clear all Notizen", "Clear all notes"},
};

constexpr TextRow kVerzoeg[] = {
    {"", "Verzögerungen", "Delays"},
    {"Label1", "Verzögerung Überlast", "Delay overload"},
    {"Label2", "Verzögerung Übertemperatur Umformer ", "Delay overtemp converter "},
    {"Label3", "Verzögerung Übertemperatur Spindel ", "Delay overtemp spindle "},
    {"Label4", "Störung RS232", "Delay error RS232"},
};

// Column 0 is German and column 1 English. The row index is the relay function code, so
// RelayFunctionItems keeps code and list position equal. A 22nd row would not compile against the
// declared size of 21.
constexpr std::array<std::array<const char*, 2>, 21> kRelayFunctions = {{
    {"Umformer bereit", "converter ready"},
    {"Spindel bereit", "spindle ready"},
    {"Umformer+Spindel bereit", "converter+spindle ready"},
    {"Übertemp. Umformer", "overtemp converter"},
    {"Übertemp Spindel", "overtemp spindle"},
    {"Übertemp Umformer oder Spindel", "overtemp converter or spindle"},
    {"Überlast Spindel", "spindle overload"},
    {"Unterspannung", "undervoltage"},
    {"Überspannung", "overvoltage"},
    {"Kurzschlussabschaltung", "shortage trip"},
    {"Drehzahl Umformer erreicht", "converter speed reached"},
    {"Drehzahl Spindel erreicht", "real speed reached"},
    {"Drehzahl Umformer+Spindel erreicht", "speed conv. and spindle reached"},
    {"Stillstand Umformer", "zero speed converter"},
    {"Stillstand Spindel", "zero speed spindle"},
    {"Stillstand Umformer+Spindel", "zero speed conv. and spindle"},
    {"Quittung Verriegelung", "feedback emergency stop"},
    {"Quittung Endstufe aus", "feedback power stage off"},
    {"Variolast erreicht", "varioload reached"},
    {"Störung RS232", "error RS232"},
    {"disabled", "disabled"},
}};

// Contact kinds of the relay labels.
enum Contact { No, Nc, NcNo };

// The relay number is followed by a colon and the contact word with no space between them: relay 1
// with NcNo in German gives "Relais 1:Öffner/Schliesser". The contact value indexes both word
// arrays directly, so it must be 0..2.
QString RelayLabel(int relay, Contact c, int language) {
  static constexpr const char* kGerman[] = {"Schliesser", "Öffner", "Öffner/Schliesser"};
  static constexpr const char* kEnglish[] = {"no contact", "nc contact", "nc contact/no contact"};
  // Any language other than 1 falls through to German.
  if (language == 1) return QStringLiteral("relays %1:").arg(relay) + QString::fromUtf8(kEnglish[c]);
  return QStringLiteral("Relais %1:").arg(relay) + QString::fromUtf8(kGerman[c]);
}

}  // namespace

// Each span covers its whole array, caption row included.
std::span<const TextRow> DigEingTexts() { return kDigEing; }
std::span<const TextRow> DigAusTexts() { return kDigAus; }
std::span<const TextRow> AnAusgTexts() { return kAnAusg; }
std::span<const TextRow> AnEing0743Texts() { return kAnEing0743; }
std::span<const TextRow> AnEing0918Texts() { return kAnEing0918; }
std::span<const TextRow> AnEing0873Texts() { return kAnEing0873; }
std::span<const TextRow> VerzoegTexts() { return kVerzoeg; }
std::span<const TextRow> IdentTexts() { return kIdent; }

// Builds 12 items in list order: indices 0..5 are inputs 1..6, 6..9 are spindle inputs 1..4, 10 is
// the always-active choice and 11 the deactivated one.
QStringList DigInputItems(int language) {
  QStringList out;
  const bool en = language == 1;
  for (int i = 1; i <= 6; ++i) out << (en ? QStringLiteral("input nr %1") : QStringLiteral("Digitaleingang %1")).arg(i);
  for (int i = 1; i <= 4; ++i)
    out << (en ? QStringLiteral("spindle input nr %1") : QStringLiteral("Spindeleingang %1")).arg(i);
  out << (en ? QStringLiteral("always active") : QStringLiteral("immer aktiviert"));
  out << (en ? QStringLiteral("de-activated") : QStringLiteral("immer deaktiviert"));
  return out;
}

QStringList DigLevelItems(int language) {
  if (language == 1) return {QStringLiteral("high active"), QStringLiteral("low active")};
  return {QStringLiteral("high aktiv"), QStringLiteral("low aktiv")};
}

QStringList RelayFunctionItems(int language) {
  QStringList out;
  // The column is picked per row, so the list keeps the table's order and item i names function
  // code i.
  for (const auto& t : kRelayFunctions) out << QString::fromUtf8(t[language == 1 ? 1 : 0]);
  return out;
}

QStringList RelayStateItems(int language) {
  if (language == 1) return {QStringLiteral("energized"), QStringLiteral("released")};
  return {QStringLiteral("angezogen"), QStringLiteral("abgefallen")};
}

// The fourth item reads "disabled" in both languages.
QStringList AnInSourceItems(int language) {
  if (language == 1)
    return {QStringLiteral("Analog input 1"), QStringLiteral("Analog input 2"), QStringLiteral("Analog input 3"),
            QStringLiteral("disabled")};
  return {QStringLiteral("Analog Eingang 1"), QStringLiteral("Analog Eingang 2"), QStringLiteral("Analog Eingang 3"),
          QStringLiteral("disabled")};
}

QString RelayContactLabel(int relay, int contact, int language) {
  // A contact code outside 0..2, such as -1 or 3, becomes No (normally open) before RelayLabel
  // indexes its word arrays.
  return RelayLabel(relay, static_cast<Contact>(contact < No || contact > NcNo ? No : contact), language);
}

// The board's contact list gives the contact of each relay in relay order, and relays are numbered
// from 1 in that order.
QStringList RelayLabels(const QString& t, int language) {
  std::vector<Contact> contacts;
  using kavex::types::RelayBoard;
  // Only the relay board of the type is used, and it sets the label count: SixRelays yields six
  // labels, TwoRelays two.
  const RelayBoard relays = kavex::types::TypeOf(t).relays;
  if (relays == RelayBoard::FiveRelays) contacts = {No, Nc, No, Nc, No};
  else if (relays == RelayBoard::SixRelays) contacts = {NcNo, NcNo, Nc, Nc, Nc, Nc};
  else if (relays == RelayBoard::EightRelays) contacts = {Nc, Nc, NcNo, NcNo, NcNo, No, No, No};
  else if (relays == RelayBoard::TwoRelays) contacts = {NcNo, NcNo};
  QStringList out;
  int k = 1;
  for (Contact c : contacts) out << RelayLabel(k++, c, language);
  // An empty list means no board above matched; eight numbered labels without a colon or a contact
  // word are produced instead.
  if (out.isEmpty()) {
    // Types whose contacts are not known here: the relay numbers only.
    for (k = 1; k <= 8; ++k) out << (language == 1 ? QStringLiteral("relays %1") : QStringLiteral("Relais %1")).arg(k);
  }
  return out;
}

}  // namespace kavex::io
