/*
 * Maps a converter type code and the console variant (newer or older map) to what the service
 * console's I/O views lay out, and turns parameter-image words into list positions and captions.
 * Every function is stateless. The type-dependent ones look the code up through TypeOf and branch
 * on its family, relay board and console flags. The decoders leave bit extraction to the io
 * helpers, and the captions join fixed German or English texts, where language 1 picks English.
 * Callers first pick the group or count for a type, then decode each word into the positions their
 * views select.
 */
#include "monitor/consoleviews.h"

#include "common/typecodes.h"
#include "settings/io_fields.h"
#include "settings/io_texts.h"

namespace kavex::ioview {

// ---- relay outputs ------------------------------------------------------------

std::vector<Contact> RelayGroup(const QString& t, bool newerMap) {
  using C = Contact;
  using kavex::types::RelayBoard;
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  // Small-platform types get five relays of alternating contact kind whatever the console or
  // board, so this test comes before the board checks.
  if (type.family == kavex::types::Family::SmallPlatform) return {C::No, C::Nc, C::No, C::Nc, C::No};
  // The six-relay group, on the console of the type's map: on the newer-map
  // console relay 6 is reserved for the pulse blocking system.
  if (type.relays == RelayBoard::SixRelays && type.NewerMap() == newerMap)
    return newerMap ? std::vector<Contact>{C::NcNo, C::NcNo, C::Nc, C::Nc, C::Nc, C::Reserved}
                    : std::vector<Contact>{C::NcNo, C::NcNo, C::Nc, C::Nc, C::Nc, C::Nc};
  // Only the six-relay group depends on the console matching the type's map. A six-relay type
  // viewed on the other console fails these two tests too and gets an empty group.
  if (type.relays == RelayBoard::EightRelays) return {C::Nc, C::Nc, C::NcNo, C::NcNo, C::NcNo, C::No, C::No, C::No};
  if (type.relays == RelayBoard::TwoRelays) return {C::NcNo, C::NcNo};
  return {};
}

// The contact picks the io label variant: 0 for No, 1 for Nc, 2 for NcNo; Reserved leaves the
// switch.
QString RelayCaption(int relay, Contact contact, int language) {
  switch (contact) {
    case Contact::No: return io::RelayContactLabel(relay, 0, language);
    case Contact::Nc: return io::RelayContactLabel(relay, 1, language);
    case Contact::NcNo: return io::RelayContactLabel(relay, 2, language);
    case Contact::Reserved: break;
  }
  // Only a reserved relay reaches this line; any language other than 1 gives the German
  // reservation text.
  return RelayPlainCaption(relay, language) +
         (language == 1 ? QStringLiteral("res. for pulse blocking system") : QStringLiteral("res. für Impulssperre"));
}

QString RelayPlainCaption(int relay, int language) {
  // The relay number fills %1, so relay 2 in English gives "relays 2:".
  return (language == 1 ? QStringLiteral("relays %1:") : QStringLiteral("Relais %1:")).arg(relay);
}

// The function index comes from the io helper. Only an index below the disabled position reads its
// release bit; a disabled relay keeps state -1, so the console's state list shows no selection.
RelayChoice DecodeRelay(std::uint16_t code, const std::uint16_t (&releaseMask)[2]) {
  RelayChoice c;
  c.function = io::RelayFunctionIndex(code);
  // Codes 0..15 are bits of the first mask word, 16..19 bits 0..3 of the second.
  if (c.function < io::kRelayDisabled) c.state = io::RelayReleased(releaseMask, c.function) ? 1 : 0;
  return c;
}

QStringList RelayFunctionNames(int language) {
  // The German names are the settings dialog's; the console has English names of its own.
  if (language != 1) return io::RelayFunctionItems(0);
  // The 21 English names are in code order, with "disabled" at 20, so the list position equals the
  // function index DecodeRelay returns.
  return {QStringLiteral("Converter ready"),
          QStringLiteral("Spindle ready"),
          QStringLiteral("Converter&spindle ready"),
          QStringLiteral("Overtemperature converter"),
          QStringLiteral("Overtemperature spindle"),
          QStringLiteral("Overtemperature converter or spindle"),
          QStringLiteral("Spindle overload"),
          QStringLiteral("Undervoltage"),
          QStringLiteral("Overvoltage"),
          QStringLiteral("Shortage trip"),
          QStringLiteral("Duty speed reached"),
          QStringLiteral("Real speed reached"),
          QStringLiteral("Duty&real speed reached"),
          QStringLiteral("Standstill converter"),
          QStringLiteral("Standstill spindle"),
          QStringLiteral("Standstill converter&spindle"),
          QStringLiteral("Acknowledge emergency stop"),
          QStringLiteral("Acknowledge power stage off"),
          QStringLiteral("Varioload reached"),
          QStringLiteral("Error RS232"),
          QStringLiteral("disabled")};
}

// ---- digital inputs -----------------------------------------------------------

InputGroup InputGroupOf(const QString& t, bool newerMap) {
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  // Order matters. On the older console a small-I/O type is WithoutCurveAddress even if a later
  // test would match. A newer-map type gets curve-address rows on either console. An older-map
  // type gets them only on the older console and only with its console flag. Everything else falls
  // to Other.
  if (!newerMap && type.console.smallIo) return InputGroup::WithoutCurveAddress;
  if (type.NewerMap()) return InputGroup::WithCurveAddress;
  if (!newerMap && type.console.curveAddressInputs) return InputGroup::WithCurveAddress;
  return InputGroup::Other;
}

bool HidesCurveSelection(const QString& t) { return kavex::types::TypeOf(t).hidesCurveSelection; }

// Row picks the bit of the low-active mask. The level is worked out first because it is passed to
// the io helper that turns the word into a list position.
InputChoice DecodeInput(std::uint16_t word, std::uint16_t lowActiveMask, int row) {
  InputChoice c;
  c.level = io::DigInLowActiveBit(lowActiveMask, row) ? 1 : 0;
  c.input = io::DigInputIndex(word, c.level == 1);
  return c;
}

QStringList InputNames(int language) {
  const bool en = language == 1;
  QStringList out;
  for (int k = 1; k <= 6; ++k)
    out << (en ? QStringLiteral("Digital input %1") : QStringLiteral("Digitaleingang %1")).arg(k);
  for (int k = 1; k <= 4; ++k)
    out << (en ? QStringLiteral("Spindle interface input %1") : QStringLiteral("Spindeleingang %1")).arg(k);
  return out;
}

// ---- analog inputs and outputs --------------------------------------------------

bool ThreeInputType(const QString& t) {
  return kavex::types::TypeOf(t).family == kavex::types::Family::SecondLogicBoard;
}

QString SmallSpeedCaption(std::uint16_t source, std::uint16_t scale) {
  // Source 2 ignores the scale; source 1 picks its caption by scale 0..2. For example, source 1
  // with scale 1 gives "ext. Inp. 1V/1000", and any other source or scale gives an empty string.
  if (source == 2) return QStringLiteral("Poti 0-5V min/max");
  if (source != 1) return QString();
  switch (scale) {
    case 0: return QStringLiteral("ext. Inp. 1V/10000");
    case 1: return QStringLiteral("ext. Inp. 1V/1000");
    case 2: return QStringLiteral("ext. Inp. 0-10V min/max");
    default: return QString();
  }
}

QString VarioCaption(std::uint16_t varioload) {
  // Integer division drops the last digit: 755 gives "Vario:75%".
  return QStringLiteral("Vario:") + QString::number(varioload / 10) + QStringLiteral("%");
}

std::array<QString, 3> InputScaleCaptions(std::uint16_t speedSource, std::uint16_t varioSource,
                                          std::uint16_t speedScale) {
  std::array<QString, 3> out;
  static const char* const kSpeed[] = {"Drz. 1V/10000", "Drz. 1V/1000", "Drz. 0-10V min/max"};
  // A source is the 1-based input number, so source 2 fills out[1]. The vario caption is written
  // second and so replaces the speed caption when both name the same input. A speed scale above 2
  // leaves its input empty.
  if (io::IsAnInSource(speedSource) && speedScale <= 2)
    out[std::size_t(speedSource - 1)] = QString::fromLatin1(kSpeed[speedScale]);
  if (io::IsAnInSource(varioSource)) out[std::size_t(varioSource - 1)] = QStringLiteral("Vario 1V=10%");
  return out;
}

int AnalogOutputCount(const QString& t, bool newerMap) {
  const kavex::types::ConverterType& type = kavex::types::TypeOf(t);
  // The two outputs of an older-map board show on the older console only.
  if (newerMap && !type.NewerMap() && type.console.analogOutputs == 2) return 0;
  // Otherwise the type's own count is used, so an older-map type with two outputs gives 2 on the
  // older console and 0 on the newer.
  return type.console.analogOutputs;
}

QString OutputScaleCaption(int signal, std::uint16_t scale) {
  // Scales above 2 return early, before the three-entry tables are indexed.
  if (scale > 2) return QString();
  static const char* const kSpeed[] = {"1V/10000", "1V/1000", "0-10V min/max"};
  static const char* const kCurrent[] = {"1V=1A", "1V=2A", "1V=5A"};
  static const char* const kVoltage[] = {"1V=50V", "1V=100V", "1V=100V"};
  // Signals 0..2 share the speed table, signal 3 has one caption whatever the scale, 4..5 use the
  // current table and 6..7 the voltage table. For example, signal 5 with scale 2 gives "1V=5A".
  switch (signal) {
    case 0:
    case 1:
    case 2: return QString::fromLatin1(kSpeed[scale]);
    case 3: return QStringLiteral("1V=10%");
    case 4:
    case 5: return QString::fromLatin1(kCurrent[scale]);
    case 6:
    case 7: return QString::fromLatin1(kVoltage[scale]);
    default: return QString();
  }
}

}  // namespace kavex::ioview
