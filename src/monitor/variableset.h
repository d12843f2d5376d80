#pragma once
// A variable set: eight rows naming converter words by page and address, with
// a name, a scale factor and a unit each, as the service consoles, the data
// logger and the log viewer show them. On disk a variable-set file (*.van)
// holds exactly one 480-byte record; the same record heads every data-log
// file. No widget code here: the windows move the texts into their edits.
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kavex::varset {

#pragma pack(push, 1)
struct TVariableSetRow {
  char Name[32];
  char Page[2];
  char Adr[2];
  char Factor[12];
  char Unit[12];
};
struct TVariableSetRecord {
  TVariableSetRow Rows[8];
};
#pragma pack(pop)
static_assert(sizeof(TVariableSetRow) == 60);
static_assert(offsetof(TVariableSetRow, Page) == 32);
static_assert(offsetof(TVariableSetRow, Adr) == 34);
static_assert(offsetof(TVariableSetRow, Factor) == 36);
static_assert(offsetof(TVariableSetRow, Unit) == 48);
static_assert(sizeof(TVariableSetRecord) == 480);

inline constexpr int kRows = 8;
inline constexpr std::size_t kRecordSize = sizeof(TVariableSetRecord);

// The texts of one row, as the edits show them.
struct RowTexts {
  QString name, page, adr, factor, unit;
  bool operator==(const RowTexts&) const = default;
};
using SetTexts = std::array<RowTexts, kRows>;

// One parsed row: page 0 means unused.
struct VariableAddress {
  std::uint8_t Page = 0;
  std::uint8_t Adr = 0;
  bool operator==(const VariableAddress&) const = default;
};
using VariableAddresses = std::array<VariableAddress, kRows>;

// Hexadecimal digits from the first character up to the first that is not
// one; 0 for an empty text or one that does not begin with a digit.
unsigned Hex_Bin(const QString& text);

// Record fields to texts: each field up to its first NUL, or whole.
SetTexts TextsOf(const TVariableSetRecord& record);
// Texts to record fields: a text of the field's width or longer is cut to
// the width (no terminator), a shorter one ends with NUL; the rest is NUL.
void StoreTexts(TVariableSetRecord& record, const SetTexts& texts);
// The parsed addresses of the texts (values above 0xFF keep their low byte,
// which two hex digits never give).
VariableAddresses ParseAddresses(const SetTexts& texts);

// Where the text of a factor comes from: a set file (or the program), or
// the user's typing.
enum class FactorSource { File, Typed };

// The factor of a row, as typed or as a set file holds it: a number with
// decimals and no digit grouping, either separator the decimal one ("0,125"
// and "0.125" are both 0.125 on every PC and in either language). False for
// any other text (an exponent, two separators, letters), which the row marks.
// A typed factor that reads as the interface language's digit grouping
// ("20,000" in English, "20.000" in German) is refused too, as the user may
// mean either number; a file's reads as a decimal (20), on every PC.
// The text itself is kept as it stands.
bool ReadFactor(const QString& text, double& factor, FactorSource source = FactorSource::File);

// What a row shows for a word: four upper-case hex digits, the decimal
// number, and the word times the factor in the general format (empty, and
// factorOk false, when the factor text is no number).
struct RowReadout {
  QString hex, dec, value;
  bool factorOk = false;
  double scaled = 0;
};
RowReadout Readout(std::uint16_t word, const QString& factorText, FactorSource source = FactorSource::File);

// Reads the first 480 bytes of a file into `record`. On any failure the
// record is not touched and `reason` says why (the system's reason, or the
// file's size against the 480 bytes of a set).
enum class LoadError { None, CannotOpen, TooShort };
LoadError Load(const QString& path, TVariableSetRecord& record, QString* reason = nullptr);
// The same on a file's contents (the first 480 bytes count).
LoadError FromBytes(QByteArrayView bytes, TVariableSetRecord& record);
// Writes exactly the 480 bytes of the record as the whole file (a file that
// was longer is replaced, not left with foreign bytes behind the set). A
// write that fails, also half-way on a full disk, leaves the old file as it
// was; `error` says why.
bool Save(const QString& path, const TVariableSetRecord& record, QString* error = nullptr);

// The default variable-set file of a type code for a console; empty when
// the type code has none (the console keeps the name it had).
QString DefaultFileFor(const QString& typeCode, bool newerMap);

}  // namespace kavex::varset
