#pragma once
// Encodings of the converter's I/O configuration in the parameter image
// (blocks 260..264): digital input words, relay function codes and their
// release mask, analog input and output codes, shutdown delays. Plain
// functions without widgets; the settings dialogs and the consoles' I/O views
// both read the fields through them.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "common/paramimage.h"

namespace kavex::io {

// ---- digital inputs (block 260) --------------------------------------------

// List positions of an input list: 0..5 digital inputs 1..6, 6..9 spindle
// inputs 1..4, then the two fixed levels.
inline constexpr int kInputAlwaysActive = 10;
inline constexpr int kInputAlwaysInactive = 11;
inline constexpr int kInputListSize = 12;
// The input bit of list positions 0..9.
inline constexpr std::array<std::uint16_t, 10> kDigInputBits = {1, 2, 4, 8, 16, 32, 256, 512, 1024, 2048};
// Bit 15 of an input word: the function is low active.
inline constexpr std::uint16_t kDigInLowBit = 0x8000;
// Number of words with an input (0..3 curve address, 4..8 functions, 9 pulse inhibit).
inline constexpr int kDigInWords = 10;
// Low-active mask bits that the dialog edits (words 0..8).
inline constexpr std::uint16_t kDigInEditedMask = 0x01FF;

// Word 0..9 of block 260 (0..3 curve address, 4 start/stop .. 9 pulse inhibit).
std::uint16_t& DigInWord(TDigitalInputsBlock& block, int word);
std::uint16_t DigInWord(const TDigitalInputsBlock& block, int word);

// The list position an input word shows: the input it names (bit 15 masked
// off), "always active" for 0 with the function's low-active bit clear, else
// "always inactive" (also for a word that names no single input).
int DigInputIndex(std::uint16_t word, bool lowActive);
// The word that a list position stores (without bit 15): the input bit, or 0
// for the two fixed levels and positions outside the list.
std::uint16_t DigInputCode(int index);
// Bit i of the low-active mask (word 13) is set.
constexpr bool DigInLowActiveBit(std::uint16_t mask, int word) { return ((mask >> word) & 1u) != 0; }
// The mask after a store of words 0..8: bits 0..8 from the nine rows
// (lowActive[i] for word i), bits 9..15 as read.
std::uint16_t DigInLowActiveMask(std::uint16_t mask, const std::array<bool, 9>& lowActive);
// The word stored for list position `index` of a row whose level is low
// active or not: the code, with bit 15 when low active; 0 for "always
// activated" and 0x8000 for "always deactivated", whatever the level.
std::uint16_t DigInputWord(int index, bool lowActive);

// ---- relay outputs (block 261) ---------------------------------------------

inline constexpr int kRelayCount = 8;
inline constexpr int kRelayDisabled = 20;  // the relay carries no function
inline constexpr int kRelayCodes = 21;     // 0..19 functions, 20 disabled

// The list position a function word shows: the code, or "disabled" for 20 and above.
constexpr int RelayFunctionIndex(std::uint16_t word) { return word < kRelayDisabled ? word : kRelayDisabled; }
// Bit c of the 32-bit release mask (words 13 and 14): "released" chosen for code c.
bool RelayReleased(const std::uint16_t (&mask)[2], int code);
void SetRelayReleased(std::uint16_t (&mask)[2], int code);

// ---- analog inputs (block 262) ---------------------------------------------

// Source words: 0 none, 1..3 analog input 1..3 (on the small types 1 is the
// external input and 2 the front-panel potentiometer).
inline constexpr int kAnInSources = 4;
constexpr bool IsAnInSource(std::uint16_t word) { return word >= 1 && word <= 3; }
// Scalings of the set-speed input and of the Variolast reference.
// In English the speeds read "RPM" with English grouping ("1V/10,000 RPM").
QStringList AnInSpeedScaleItems(int language);  // "1V/10.000 UPM", "1V/  1.000 UPM", "0-10V Min-Max"
QStringList AnInLoadScaleItems();               // "1V/10%"
// Bit 2 of the option word: the set speed comes from an analog source.
inline constexpr std::uint16_t kOptionAnalogSpeed = 0x0004;
constexpr std::uint16_t OptionFlagsForSpeedSource(std::uint16_t flags, std::uint16_t source0) {
  return static_cast<std::uint16_t>(source0 != 0 ? flags | kOptionAnalogSpeed : flags & ~kOptionAnalogSpeed);
}
// The option word as the analog inputs dialogs leave it at OK: bit 2
// follows the set-speed source word as stored, whether the user chose it or
// left it as shown, and every other bit stays. A source word the dialogs
// cannot show (above 3) stays as read, and so does the bit.
constexpr std::uint16_t OptionFlagsAtOk(std::uint16_t flags, std::uint16_t source0) {
  return source0 < kAnInSources ? OptionFlagsForSpeedSource(flags, source0) : flags;
}

// ---- analog outputs (block 263) --------------------------------------------

inline constexpr int kAnOutCount = 4;
inline constexpr int kAnOutSignals = 8;      // signal codes 0..7 have a scaling
inline constexpr int kAnOutDeactivated = 8;  // signal code 8: the output is off
// The row (0..8) an output's signal word shows: its code, or 8 for anything above.
constexpr int AnOutSignalRow(std::uint16_t word) { return word <= kAnOutDeactivated ? word : kAnOutDeactivated; }
// The scaling choices of signal 0..7 (the speeds in "RPM" in English).
QStringList AnOutScaleItems(int signal, int language);

// ---- delays (block 264) ----------------------------------------------------

inline constexpr int kDelayMinSeconds = 1;
inline constexpr int kDelayMaxSeconds = 20;
inline constexpr int kDelayScale = 256;
// Whole seconds of a delay word, remainder dropped.
constexpr int DelaySeconds(std::uint16_t word) { return word / kDelayScale; }
constexpr std::uint16_t DelayWord(int seconds) { return static_cast<std::uint16_t>(seconds * kDelayScale); }

}  // namespace kavex::io
