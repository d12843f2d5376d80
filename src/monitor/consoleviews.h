#pragma once
// What the service consoles' I/O views show of the parameter image's I/O
// configuration: the relay, digital-input and analog groups by converter
// type, the decoders of the image words and the view texts. Plain functions
// without widgets; the consoles apply them in their views.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace kavex::ioview {

// ---- relay outputs ------------------------------------------------------------

enum class Contact { No, Nc, NcNo, Reserved };

// The contacts of the relays a type has on the console (newerMap: TForm7),
// relay 1 first; empty for a type in no group.
std::vector<Contact> RelayGroup(const QString& typeCode, bool newerMap);
// "Relais 3:Öffner" / "relays 3:nc contact"; the reserved relay of the
// newer-map console reads "Relais 6:res. für Impulssperre".
QString RelayCaption(int relay, Contact contact, int language);
// The caption of a relay whose contact the console does not know: "Relais 4:".
QString RelayPlainCaption(int relay, int language);

// The list positions a relay shows: function 0..19 or 20 ("disabled"), and
// state 0 energized, 1 released, or -1 (nothing selected) for a disabled relay.
struct RelayChoice {
  int function = 20;
  int state = -1;
};
RelayChoice DecodeRelay(std::uint16_t code, const std::uint16_t (&releaseMask)[2]);

// The 21 function names of the console's lists (codes 0..20).
QStringList RelayFunctionNames(int language);

// ---- digital inputs -----------------------------------------------------------

enum class InputGroup {
  WithoutCurveAddress,  // small types: no curve-address rows, inputs 4..10 absent
  WithCurveAddress,
  Other,  // the form's own layout
};
InputGroup InputGroupOf(const QString& typeCode, bool newerMap);
// The curve-selection line is hidden for the two-relay types.
bool HidesCurveSelection(const QString& typeCode);

// Input words 0..3 (curve address) and 4..8 (start/stop .. error reset):
// the input list position and the level (0 high, 1 low active). The level
// is the row's bit of the low-active mask, not bit 15 of the word.
struct InputChoice {
  int input = 11;
  int level = 0;
};
InputChoice DecodeInput(std::uint16_t word, std::uint16_t lowActiveMask, int row);

// Positions 0..9 of the console's input lists: "Digitaleingang 1" ..
// "Spindeleingang 4" / "Digital input 1" .. "Spindle interface input 4".
QStringList InputNames(int language);

// ---- analog inputs and outputs --------------------------------------------------

// The types with a third analog input.
bool ThreeInputType(const QString& typeCode);
// The set-speed caption of a small type's input 1: empty when the source or
// its scaling names nothing the console knows.
QString SmallSpeedCaption(std::uint16_t source, std::uint16_t scale);
// "Vario:" + tenths of a percent div 10 + "%".
QString VarioCaption(std::uint16_t varioload);
// The scaling captions of inputs 1..3 of the other types: the set speed's
// scaling at its input, "Vario 1V=10%" at the Variolast input (which wins
// where both are the same input), empty elsewhere.
std::array<QString, 3> InputScaleCaptions(std::uint16_t speedSource, std::uint16_t varioSource,
                                          std::uint16_t speedScale);

// How many analog outputs the console's view fills for a type (0..3).
int AnalogOutputCount(const QString& typeCode, bool newerMap);
// The scaling caption of a signal 0..7 with the signal's scaling word;
// empty for a scaling the signal does not have.
QString OutputScaleCaption(int signal, std::uint16_t scale);

}  // namespace kavex::ioview
