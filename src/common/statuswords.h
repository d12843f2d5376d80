#pragma once
// The converter's status word and error word: their registers and the
// captions of the bits in each window's caption set and language. The
// windows show the words through monitor/statuswords.h.
#include <QString>
#include <cstdint>

namespace kavex::status {

// The caption sets of the windows:
//   A   the start/stop panels (German or English by the language)
//   A7  the newer-map console: A with status bit 2 "Impulssperre aktiv"
//   C   the older-map console, written by the main window's language switch
//   D   the data logger and the log viewer, English in both languages
enum class CaptionSet { A, A7, C, D };

inline constexpr int kBits = 16;

// Word addresses of the two registers for a type code.
struct WordRegisters {
  std::uint16_t status = 0;
  std::uint16_t error = 0;
};
WordRegisters RegistersFor(const QString& typeCode);

// Caption of status bit `bit` (0..15). language: 0 German, 1 English.
QString StatusCaption(CaptionSet set, int language, int bit);
// Caption of error bit `bit` (0..15). For set C, error bit 12 follows the
// rule of DcMotorCaption (dcMotor says which of its two texts applies).
QString ErrorCaption(CaptionSet set, int language, int bit, bool dcMotor = false);
// Set C, error bit 12: the converters whose bit 12 reports a DC-motor start
// error (0873, 0884, 0875, 0871 with the option word SpindleTestOff set)
// show that; all others report regenerative energy too high.
bool DcMotorBit12(const QString& typeCode, std::uint16_t spindleTestOff);
// The German text of an error bit in the data logger's error log.
QString ErrorLogText(int bit);

// Bit tests of the status word.
inline bool Running(std::uint16_t status) { return (status & 0x0002) != 0; }
inline bool NotReady(std::uint16_t status) { return (status & (0x0800 | 0x1000)) != 0; }

}  // namespace kavex::status
