#pragma once
// How the curve editor shows the words of a curve record and takes typed
// values back: the scaling of each row by converter type and DC-motor
// reading, the display formats, the digit grouping each row takes, the
// row titles, and the values of the row fills. No widgets here.
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "common/localformat.h"

namespace kavex {

// ---- numbers ------------------------------------------------------------

// Typed numbers are read with kavex::ParseTypedNumber, in the interface
// language's format, and each row says whether it takes digit grouping: only
// where the field itself shows grouped whole numbers (the speeds). Elsewhere
// a group separator standing alone is the decimal one: "1,500" typed for
// 1.5 A must not become 1500.

// The stored word of a scaled value: rounded to the nearest integer with
// halves to even, then its low 16 bits (two's complement for negatives).
std::uint16_t WordOfValue(double scaled);

// A value rounded to `precision` significant digits and shown with `decimals`
// decimals, with the locale's digit grouping when `grouping` is set. A value
// whose integer part has more digits than `precision` is shown in scientific
// notation (for example "1,02E+03").
QString FormatCurveFloat(double value, int precision, int decimals, bool grouping, const QLocale& locale);

// ---- the 13 rows ------------------------------------------------------------

// The value a stored word of row r (0..12) means on screen.
double RowDisplayValue(int row, std::uint16_t word, const QString& typeCode, bool dc);
// Whether row r shows its values with digit grouping (and so takes typed
// grouping back).
Grouping RowGrouping(int row, bool dc);
// The cell text of a stored word of row r.
QString FormatRowWord(int row, std::uint16_t word, const QString& typeCode, bool dc, const QLocale& locale);

// What a typed value v of row r stores. `ceiling` is the current ceiling of
// row 10 in A (nothing when it is not a number: the entry then fails).
enum class RowEntryStatus {
  Stored,     // `word` holds the word to store
  NotStored,  // this row stores nothing on this type; the cell shows the old value again
  NoCeiling,  // row 10 without a valid ceiling: like an invalid number
};
struct RowEntry {
  RowEntryStatus status = RowEntryStatus::NotStored;
  std::uint16_t word = 0;
};
RowEntry RowEntryWord(int row, double v, const QString& typeCode, bool dc, std::optional<double> ceiling);

// Row 3 on these types also sets the options word SpindleTestOff (1 when DC).
bool SlipRowSetsSpindleTest(const QString& typeCode);

// ---- the basic grid (words 19..23) ---------------------------------------------

// Rows 0..3 speeds (word x 10 rpm), row 4 current (word / 100 A).
QString FormatBasicWord(int row, std::uint16_t word, const QLocale& locale);
// The speeds (rows 0..3) show grouping, the current does not.
Grouping BasicRowGrouping(int row);
std::uint16_t BasicEntryWord(int row, double v);

// The speed window (word 28): signed word x 10 rpm, with grouping.
QString FormatSpeedWindow(std::uint16_t word, const QLocale& locale);
// The PWM period of 0875 (word 223): fixed, one decimal.
QString FormatPwmPeriod(std::uint16_t word, const QLocale& locale);

// ---- titles -------------------------------------------------------------------

struct CurveTitles {
  std::array<QString, 13> rows;
  std::array<QString, 13> units;
  std::array<QString, 5> basic;
  std::array<QString, 5> basicUnits;
};

enum class TitleSet { GermanStandard, EnglishStandard, GermanVector, EnglishVector, Dc };
// Puts one title set over `titles`. The vector sets change rows 7, 11 and 12
// only. `typeCode` picks the current-limit title of the basic grid's row 4;
// `germanRow11` is row 11's German standard title ("reserviert" on
// activation, "Leerl. Regelstrom" when the window is created).
void ApplyTitleSet(CurveTitles& titles, TitleSet set, const QString& typeCode, const QString& germanRow11);

// The titles as the editor's activation builds them (German standard, the
// German vector set on the vector types, then the English sets), or the DC set.
CurveTitles ActivationTitles(const QString& typeCode, int language, bool dc);
// The titles as the window's creation and the DC-box click build them.
CurveTitles CreationTitles(const QString& typeCode, int language, bool dc);

// ---- row fills --------------------------------------------------------------

// Row 0: 15 speed points evenly from a to b.
std::array<double, 15> SpreadFill(double a, double b);
// Rows 5 and 6: the line through a at 0 rpm with slope (b - a) / (S15 - S1),
// at the 15 speed points S (rpm). Nothing when S1 = S15.
std::optional<std::array<double, 15>> LineFill(double a, double b, const std::array<double, 15>& speeds);
// A fill value as written into a cell: general number format of the locale,
// without grouping.
QString FormatFillValue(double v, const QLocale& locale);

// ---- ceilings ------------------------------------------------------------------

// The current ceiling of row 10 in `Edit2` before a curve is loaded (not
// DC), by type: "10,0" on the vector types, "13,0" on 0884 and 0875 ...;
// nothing where the type keeps what it shows.
std::optional<double> PresetCeiling(const QString& typeCode);
// The ceiling once a curve is loaded; nothing where the type keeps it.
std::optional<double> LoadedCeiling(const QString& typeCode);
// A ceiling as the editor shows it.
QString FormatCeiling(double amps, int decimals, const QLocale& locale);

}  // namespace kavex
