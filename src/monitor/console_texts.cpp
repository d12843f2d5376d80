/*
 * Builds the language tables for the service consoles and start/stop panels as lists of rows
 * (control name, German text, English text). Each table is assembled once, on first request, from
 * fixed arrays and the signal names of the analog-outputs dialog, and is kept in a function-local
 * static so the returned span stays valid. ApplyConsoleTexts passes the Formdebug and StartStop
 * tables to ApplyTextTable and then sets error bit 12's label by hand, because that text depends
 * on the converter's type code and an option in the parameter image. The untranslated windows get
 * rows whose English column is a copy of the German.
 */
#include "monitor/console_texts.h"

#include <QLabel>
#include <algorithm>
#include <vector>

#include "common/paramimage.h"
#include "common/statuswords.h"
#include "link/converterlink.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "settings/io_texts.h"

namespace kavex::console {
namespace {

// LabelE13 and LabelE14 have no row here: E13 is set by ErrorBit12Text, and E14 keeps its
// design-time text. Trailing spaces in the texts are part of the shown strings.
constexpr TextRow kFormdebugFixed[] = {
    {"LabelS1", "reserviert", "reserved"},
    {"LabelS2", "Start/Stop", "Start/Stop"},
    {"LabelS3", "reserviert", "reserved"},
    {"LabelS4", "Fernbedienung ein", "remote on"},
    {"LabelS5", "IstDrehzahl erreicht", "real speed reached"},
    {"LabelS6", "SollDrehzahl erreicht", "duty speed reached"},
    {"LabelS7", "Spindel Stillstand", "spindle zero speed"},
    {"LabelS8", "Unterspannung", "undervoltage"},
    {"LabelS9", "Überspannung", "overvoltage"},
    {"LabelS10", "Variolast erreicht", "varioload reached"},
    {"LabelS11", "Störung Schnittstelle", "error RS232"},
    {"LabelS12", "Spindel nicht bereit", "spindle not ready"},
    {"LabelS13", "Umformer nicht bereit", "converter not ready"},
    {"LabelS14", "Überlast ", "overload "},
    {"LabelS15", "Übertemp. Umformer", "overtemp. converter"},
    {"LabelS16", "Übertemp Spindel", "overtemp spindle"},
    {"LabelE1", "Überlast (Verz. abgelaufen)", "oveload after delay"},
    {"LabelE2", "Übertemperatur Umformer", "overtemp converter"},
    {"LabelE3", "Übertemperatur Spindel", "overtemp spindle"},
    {"LabelE4", "Übertemp. Umf od. Spindel", "overtemp conv. or spindle"},
    {"LabelE5", "Überspannung aus", "overvoltage off"},
    {"LabelE6", "Unterspannung aus", "undervoltage off"},
    {"LabelE7", "Unterspannung stop", "undervoltage stop"},
    {"LabelE8", "PDP Int., Endstufe aus", "PDP Int., power stage off"},
    {"LabelE9", "Not Aus Eing. verriegelt", "emergency stop active"},
    {"LabelE10", "Ohne Spindel, Kabelbruch", "no spindle or cable off"},
    {"LabelE11", "Timeout RS232", "Timeout RS232"},
    {"LabelE12", "Kennlinie ungültig", "not valid diagram"},
    {"LabelE15", "reserviert", "reserved"},
    {"LabelE16", "Encoder Fehler", "Encoder Error"},
    {"Label11", "(in  HEX eingeben)", "(HEX input)"},
    {"Panel2", "Störung !", "Error !"},
    {"Datei1", "Datei         ", "&File         "},
};

// The texts both consoles show in German; the newer-map console shows them
// in German in either language.
constexpr TextRow kConsoleShared[] = {
    {"Label4", "Faktor", "factor"},
    {"Label7", "Wert", "value"},
    {"Label8", "Einh.", "unit"},
    {"Label14", "Drehzahlvorgabe", "duty speed"},
    {"Label15", "Istdrehzahl", "real speed"},
    {"KonfigLaden1", "Konfig &Laden", "&load config"},
    {"KonfigSpeichern1", "Konfig &Speichern", "&save config"},
};

// The newer-map console's own texts (German in either language).
constexpr TextRow kForm7Own[] = {
    {"Label11", "(in HEX eingeben)", "(in HEX eingeben)"},
    {"Panel2", "Störung ", "Störung "},
    {"Datei1", "Datei", "Datei"},
};

// The first three rows are those of the controls both start/stop panels
// have; the power-stage test's panel shows them in German in either language.
constexpr TextRow kStartStop[] = {
    {"Label12", "Statuswort", "status word"},
    {"Label13", "Fehlerwort", "error word"},
    {"Panel2", "Störung siehe Fehlerwort", "error see error word"},
    {"Label2", "Drehzahlvorgabe", "duty speed"},
    {"Label5", "Istdrehzahl", "real speed"},
    {"Label4", "Schlupf", "speed loss"},
};
// How many leading rows of kStartStop the power-stage panel shares (Label12, Label13, Panel2);
// this count must change if those rows are reordered or new rows are added in front of them.
constexpr std::size_t kStartStopShared = 3;

// The power-stage test panel's own texts (German in either language).
constexpr TextRow kStartform0743Own[] = {
    {"LabelSetPoint", "Drehzahlvorgabe", "Drehzahlvorgabe"},
    {"LabelActual", "Istdrehzahl", "Istdrehzahl"},
    {"Label3", "Schlupf", "Schlupf"},
};

// The rows with their German text in both languages: for a window that is
// not translated.
void AddGerman(std::vector<TextRow>& rows, std::span<const TextRow> from) {
  // The English column gets the German text, so ApplyTextTable shows German whichever language is
  // chosen.
  for (const TextRow& row : from) rows.push_back({row.Control, row.German, row.German});
}

// The console's three output columns carry the signal names of the analog
// outputs dialog (its labels 2 to 10, in that order).
std::vector<TextRow> SignalTexts() {
  // Index i pairs column[i] with kSignals[i]; for example, LabelO2, LabelP2 and LabelQ2 all take
  // the texts of the dialog's Label2.
  static const char* const kColumns[3][9] = {
      {"LabelO2", "LabelO3", "LabelO4", "LabelO5", "LabelO6", "LabelO7", "LabelO8", "LabelO9", "LabelO10"},
      {"LabelP2", "LabelP3", "LabelP4", "LabelP5", "LabelP6", "LabelP7", "LabelP8", "LabelP9", "LabelP10"},
      {"LabelQ2", "LabelQ3", "LabelQ4", "LabelQ5", "LabelQ6", "LabelQ7", "LabelQ8", "LabelQ9", "LabelQ10"}};
  static const char* const kSignals[9] = {"Label2", "Label3", "Label4", "Label5", "Label6",
                                          "Label7", "Label8", "Label9", "Label10"};
  std::vector<TextRow> rows;
  // For each column and index, AnAusgTexts is scanned for the matching control name. Rows come
  // column by column in label order. A name missing from AnAusgTexts gives no row for that label,
  // and a duplicate gives two rows.
  for (const auto& column : kColumns)
    for (int i = 0; i < 9; ++i)
      for (const TextRow& signal : kavex::io::AnAusgTexts())
        if (qstrcmp(signal.Control, kSignals[i]) == 0) rows.push_back({column[i], signal.German, signal.English});
  return rows;
}

// Formdebug is the only console whose signal and shared rows keep their English column.
std::vector<TextRow> BuildFormdebugTexts() {
  std::vector<TextRow> rows = SignalTexts();
  rows.insert(rows.end(), std::begin(kFormdebugFixed), std::end(kFormdebugFixed));
  rows.insert(rows.end(), std::begin(kConsoleShared), std::end(kConsoleShared));
  return rows;
}

// Signal and shared rows are forced to German; the window's own rows are already German in both
// columns.
std::vector<TextRow> BuildForm7Texts() {
  std::vector<TextRow> rows;
  AddGerman(rows, SignalTexts());
  AddGerman(rows, kConsoleShared);
  rows.insert(rows.end(), std::begin(kForm7Own), std::end(kForm7Own));
  return rows;
}

// Only the first kStartStopShared rows are used; the speed labels of kStartStop are not on this
// panel.
std::vector<TextRow> BuildStartform0743Texts() {
  std::vector<TextRow> rows;
  AddGerman(rows, std::span(kStartStop).first(kStartStopShared));
  rows.insert(rows.end(), std::begin(kStartform0743Own), std::end(kStartform0743Own));
  return rows;
}

}  // namespace

// The static is built on the first call; the span points into it, and it lives until the program
// ends.
std::span<const TextRow> FormdebugTexts() {
  static const std::vector<TextRow> rows = BuildFormdebugTexts();
  return rows;
}

std::span<const TextRow> Form7Texts() {
  static const std::vector<TextRow> rows = BuildForm7Texts();
  return rows;
}

std::span<const TextRow> Startform0743Texts() {
  static const std::vector<TextRow> rows = BuildStartform0743Texts();
  return rows;
}

// Language 1 selects English; any other value gives German.
QString ErrorBit12Text(bool dcMotor, int language) {
  if (dcMotor) return language == 1 ? QStringLiteral("DC motor start error") : QStringLiteral("DC Motor Anlauferror");
  return language == 1 ? QStringLiteral("backenergy too high") : QStringLiteral("Rückenergie zu hoch");
}

// No build step is needed; the span covers the constexpr array directly.
std::span<const TextRow> StartStopTexts() { return kStartStop; }

}  // namespace kavex::console

void ApplyConsoleTexts(int language) {
  using namespace kavex::console;
  // Each window is skipped while its global pointer is null.
  if (Formdebug) {
    kavex::ApplyTextTable(Formdebug, FormdebugTexts(), language);
    // Link() is called only when HasLink reports a link; otherwise an empty type code goes to
    // DcMotorBit12.
    const QString type = kavex::HasLink() ? kavex::Link().TypeCode() : QString();
    // The text reflects the type code and the SpindleTestOff option at the moment of this call; a
    // later change of either needs another call.
    Formdebug->ErrorLabels[12]->setText(
        ErrorBit12Text(kavex::status::DcMotorBit12(type, ParamImage.General.Options.SpindleTestOff), language));
  }
  if (StartStop) kavex::ApplyTextTable(StartStop, StartStopTexts(), language);
}
