/*
 * Converts between the 16-bit words of a curve record and the numbers the curve editor shows and
 * accepts, row by row. DC types, and types whose row 7 or row 11 differ, get their own scalings.
 * FormatOfRow sets each row's significant digits, decimals and grouping, and RowDisplayValue and
 * RowEntryWord scale in opposite directions for the same row. Every scaled number becomes a word
 * through WordOfValue. The file also picks row titles and units by language and type, and computes
 * the two fill series and the current ceilings.
 */
#include "curves/curvevalues.h"

#include "common/typecodes.h"

#include <cmath>

namespace kavex {

namespace {

// Works on a copy, so the caller's locale keeps its own options.
QLocale WithGrouping(const QLocale& locale, bool grouping) {
  QLocale l = locale;
  QLocale::NumberOptions o = l.numberOptions();
  if (grouping) o &= ~QLocale::NumberOptions(QLocale::OmitGroupSeparator);
  else o |= QLocale::OmitGroupSeparator;
  l.setNumberOptions(o);
  return l;
}

// Two's complement reading: 65535 gives -1 and 32768 gives -32768.
double Signed(std::uint16_t w) { return w >= 32768 ? static_cast<double>(w) - 65536.0 : static_cast<double>(w); }

// Row 7 holds a raw vector value on these types, a current on all others.
bool VectorFullRaw(const QString& t) { return kavex::types::TypeOf(t).rawVectorRow7; }

// precision is the count of significant digits before a value falls into exponent form; decimals
// is the count of fraction digits in fixed form; grouping says whether thousands separators are
// shown and accepted.
struct RowFormat {
  int precision;
  int decimals;
  bool grouping;
};

// Rows 0..2 are speeds with up to six digits and grouping. Rows 8..10 are currents with two
// decimals. Rows 11 and 12 take the default of three digits and one decimal. The dc flag changes
// only rows 4..7.
RowFormat FormatOfRow(int row, bool dc) {
  switch (row) {
    case 0:
    case 1:
    case 2: return {6, 0, true};
    case 3: return {5, 0, true};
    case 4: return dc ? RowFormat{5, 0, false} : RowFormat{5, 0, true};
    case 5: return dc ? RowFormat{4, 0, false} : RowFormat{4, 1, false};
    case 6: return dc ? RowFormat{3, 1, false} : RowFormat{4, 1, false};
    case 7: return dc ? RowFormat{3, 0, false} : RowFormat{3, 2, false};
    case 8:
    case 9:
    case 10: return {3, 2, false};
    default: return {3, 1, false};
  }
}

// Indexed by curve row 0..12; in the German standard set, row 11 is replaced by the caller's text.
const char* const kGermanRows[13] = {"Drehzahl",         "Rampe auf",           "Rampe ab",
                                     "Schlupf Leerlauf", "Schlupf Vollast",     "Spannung Leerlauf",
                                     "Spannung Vollast", "Strom Reg. voll",     "Strom Anz. 0%",
                                     "Strom Anz 100%",   "Strom \u00dcberlast", "reserviert",
                                     "1=norm,2=qu,3=kub"};
const char* const kEnglishRows[13] = {"Speed",
                                      "Accel. +",
                                      "Accel. -",
                                      "Speed loss at zero",
                                      "Speed loss at full load",
                                      "Voltage zero load",
                                      "Voltagr full  load",
                                      "Current regulator full",
                                      "Current display 0%",
                                      "Current display 100%",
                                      "Current overload",
                                      "Current regulator zero",
                                      "1=norm,2=qu,3=kub"};
const char* const kDcRows[13] = {
    "Revolution",         "Acceleration+",       "Acceleration-", "I factor",           "Bemf Korr. rising",
    "Bemf Korr. falling", "Switch off current",  "P Factor",      "Current display 0%", "Current display 100%",
    "Current overload",   "Start/Min/Max-Volt.", "D Factor"};
// German speed units; the English set turns UPM into RPM when it is applied.
const char* const kStandardUnits[13] = {"UPM", "UPM", "UPM", "UPM", "UPM", "V", "V", "A", "A", "A", "A", "A", "1,2,3"};
const char* const kDcUnits[13] = {"RPM", "RPM", "RPM", "", "", "", "A", "A", "A", "A", "A", "V", ""};

}  // namespace

// Rounds, then wraps modulo 65536. fmod keeps the sign, so a negative is lifted: -1 gives 65535,
// 65536.4 gives 0, and 2.5 gives 2. NaN and infinities give 0.
std::uint16_t WordOfValue(double scaled) {
  if (!std::isfinite(scaled)) return 0;
  // nearbyint rounds halves to even in the default rounding mode.
  double m = std::fmod(std::nearbyint(scaled), 65536.0);
  if (m < 0) m += 65536.0;
  return static_cast<std::uint16_t>(m);
}

// Rounds to `precision` significant digits first, so the length check sees the rounded value.
// Example with precision 3 and 999.6: 'g' gives 1e+03, which reads back as 1000; its integer part
// "1000" has four digits, more than three, so the value is printed in exponent form with two
// fraction digits.
QString FormatCurveFloat(double value, int precision, int decimals, bool grouping, const QLocale& locale) {
  const QLocale l = WithGrouping(locale, grouping);
  const double r = QString::number(value, 'g', precision).toDouble();
  const QString integerPart = QString::number(std::floor(std::fabs(r)), 'f', 0);
  if (integerPart.size() > precision) return l.toString(r, 'E', precision - 1);
  QString s = l.toString(r, 'f', decimals);
  // No "-0" for a value that rounds to zero.
  if (r == 0.0 && s.startsWith(l.negativeSign())) s.remove(0, l.negativeSign().size());
  return s;
}

// Speeds show ×10 (word 150 → 1500 rpm), voltages /10 and currents /100. On standard types row 3
// is signed, so 65535 shows -10. Row 7 stays raw on DC types and on types whose row 7 holds a
// vector value.
double RowDisplayValue(int row, std::uint16_t w, const QString& t, bool dc) {
  const double v = w;
  switch (row) {
    case 0:
    case 1:
    case 2: return v * 10.0;
    case 3: return dc ? v : Signed(w) * 10.0;
    case 4: return dc ? v : v * 10.0;
    case 5: return dc ? v : v / 10.0;
    case 6: return dc ? v / 100.0 : v / 10.0;
    case 7: return (dc || VectorFullRaw(t)) ? v : v / 100.0;
    case 8:
    case 9:
    case 10: return v / 100.0;
    // Hundredths apply only to non-DC types marked that way; every other type shows the raw word.
    case 11: return (!dc && kavex::types::TypeOf(t).row11 == kavex::types::CurveRow11::Hundredths) ? v / 100.0 : v;
    default: return v;
  }
}

// Uses the same flag as the display, so what a row prints with separators it also accepts with
// separators.
Grouping RowGrouping(int row, bool dc) {
  return FormatOfRow(row, dc).grouping ? Grouping::Accepted : Grouping::Refused;
}

QString FormatRowWord(int row, std::uint16_t word, const QString& typeCode, bool dc, const QLocale& locale) {
  const RowFormat f = FormatOfRow(row, dc);
  return FormatCurveFloat(RowDisplayValue(row, word, typeCode, dc), f.precision, f.decimals, f.grouping, locale);
}

// Reverses RowDisplayValue: 1500 in row 0 gives word 150, and 2.35 A in row 8 gives 235. A
// negative slip in row 3 is stored through WordOfValue's wrap, so -10 becomes -1 and then 65535,
// which the signed display reads back as -10.
RowEntry RowEntryWord(int row, double v, const QString& t, bool dc, std::optional<double> ceiling) {
  auto stored = [](double scaled) { return RowEntry{RowEntryStatus::Stored, WordOfValue(scaled)}; };
  switch (row) {
    case 0:
    case 1:
    case 2: return stored(v / 10.0);
    case 3:
    case 4: return stored(dc ? v : v / 10.0);
    case 5: return stored(dc ? v : v * 10.0);
    case 6: return stored(dc ? v * 100.0 : v * 10.0);
    case 7: return stored((dc || VectorFullRaw(t)) ? v : v * 100.0);
    case 8:
    case 9: return stored(v * 100.0);
    case 10:
      // Without a ceiling for the type, nothing is stored. With a ceiling of 20 A, a typed 25 is
      // cut to 20 and stored as 2000.
      if (!ceiling) return {RowEntryStatus::NoCeiling, 0};
      // A negative current is no current: it must not wrap to a huge one.
      return stored(std::min(std::max(v, 0.0), *ceiling) * 100.0);
    case 11:
      if (kavex::types::TypeOf(t).row11 == kavex::types::CurveRow11::Hundredths) return stored(dc ? v : v * 100.0);
      if (kavex::types::TypeOf(t).row11 == kavex::types::CurveRow11::Whole) return stored(v);
      // A type with neither row-11 mode gets NotStored, meaning the typed value has no word for
      // that type.
      return {RowEntryStatus::NotStored, 0};
    default: return stored(v);
  }
}

bool SlipRowSetsSpindleTest(const QString& t) { return kavex::types::TypeOf(t).dcMarker == DcMarkerPlace::OptionsWord; }

// Row 4 is a current in hundredths (word 1250 → 12.50, no grouping); any other row is a speed in
// tens (150 → 1500, grouped by the locale).
QString FormatBasicWord(int row, std::uint16_t word, const QLocale& locale) {
  if (row == 4) return FormatCurveFloat(word / 100.0, 3, 2, false, locale);
  return FormatCurveFloat(word * 10.0, 6, 0, true, locale);
}

Grouping BasicRowGrouping(int row) { return row == 4 ? Grouping::Refused : Grouping::Accepted; }

// Reverses FormatBasicWord: 12.5 in row 4 gives 1250, and 1500 in any other row gives 150.
std::uint16_t BasicEntryWord(int row, double v) { return WordOfValue(row == 4 ? v * 100.0 : v / 10.0); }

// The speed window is signed, so word 65526 reads as -10 and shows as -100.
QString FormatSpeedWindow(std::uint16_t word, const QLocale& locale) {
  return FormatCurveFloat(Signed(word) * 10.0, 6, 0, true, locale);
}

// 15 significant digits are more than any 16-bit word has, so the raw period never switches to
// exponent form.
QString FormatPwmPeriod(std::uint16_t word, const QLocale& locale) {
  return FormatCurveFloat(word, 15, 1, false, locale);
}

// The two vector sets overwrite only rows 7, 11 and 12, so they take effect only when applied
// after a standard set. The type's currentLimitTitle flag picks the fifth basic title.
void ApplyTitleSet(CurveTitles& titles, TitleSet set, const QString& typeCode, const QString& germanRow11) {
  const bool currentLimit = kavex::types::TypeOf(typeCode).currentLimitTitle;
  switch (set) {
    case TitleSet::GermanStandard:
      for (int r = 0; r < 13; ++r) {
        titles.rows[r] = QString::fromUtf8(kGermanRows[r]);
        titles.units[r] = QLatin1String(kStandardUnits[r]);
      }
      // The caller supplies this title: "reserviert" on activation and "Leerl. Regelstrom" on
      // creation.
      titles.rows[11] = germanRow11;
      titles.basic = {QStringLiteral("Min Drz"), QStringLiteral("Max Drz"), QStringLiteral("Spindel min"),
                      QStringLiteral("Spindel max"),
                      currentLimit ? QStringLiteral("Strombegrenzung") : QStringLiteral("Nennstrom")};
      titles.basicUnits = {QStringLiteral("UPM"), QStringLiteral("UPM"), QStringLiteral("UPM"), QStringLiteral("UPM"),
                           QStringLiteral("A")};
      break;
    case TitleSet::EnglishStandard:
      for (int r = 0; r < 13; ++r) {
        titles.rows[r] = QLatin1String(kEnglishRows[r]);
        const QString unit = QLatin1String(kStandardUnits[r]);
        titles.units[r] = unit == QLatin1String("UPM") ? QStringLiteral("RPM") : unit;
      }
      titles.basic = {QStringLiteral("Min speed"), QStringLiteral("Max speed"), QStringLiteral("Spindle min"),
                      QStringLiteral("Spindle max"),
                      currentLimit ? QStringLiteral("Current limit") : QStringLiteral("Nominal current")};
      titles.basicUnits = {QStringLiteral("RPM"), QStringLiteral("RPM"), QStringLiteral("RPM"), QStringLiteral("RPM"),
                           QStringLiteral("A")};
      break;
    case TitleSet::GermanVector:
      titles.rows[7] = QStringLiteral("Vektor voll");
      titles.rows[11] = QStringLiteral("Stromregler");
      titles.rows[12] = QStringLiteral("Vektor leer");
      break;
    case TitleSet::EnglishVector:
      titles.rows[7] = QStringLiteral("Vector 100%");
      titles.rows[11] = QStringLiteral("Current regulator");
      titles.rows[12] = QStringLiteral("Vector 0%");
      break;
    case TitleSet::Dc:
      for (int r = 0; r < 13; ++r) {
        titles.rows[r] = QLatin1String(kDcRows[r]);
        titles.units[r] = QLatin1String(kDcUnits[r]);
      }
      titles.basic = {QStringLiteral("Min rpm"), QStringLiteral("Max rpm"), QStringLiteral("Spindle min"),
                      QStringLiteral("Spindle max"),
                      currentLimit ? QStringLiteral("Current limit") : QStringLiteral("Nominal current")};
      titles.basicUnits = {QStringLiteral("RPM"), QStringLiteral("RPM"), QStringLiteral("RPM"), QStringLiteral("RPM"),
                           QStringLiteral("A")};
      break;
  }
}

// Builds titles in layers: the German standard set, then the German vector rows for types with
// vectorTitles. For English, the English standard set replaces all 13 rows and the basic titles,
// so the German vector rows survive only in German. The English vector rows follow a different
// flag, the raw row 7.
CurveTitles ActivationTitles(const QString& t, int language, bool dc) {
  CurveTitles titles;
  if (dc) {
    ApplyTitleSet(titles, TitleSet::Dc, t, QString());
    return titles;
  }
  ApplyTitleSet(titles, TitleSet::GermanStandard, t, QStringLiteral("reserviert"));
  if (kavex::types::TypeOf(t).vectorTitles) ApplyTitleSet(titles, TitleSet::GermanVector, t, QString());
  if (language == 1) {
    ApplyTitleSet(titles, TitleSet::EnglishStandard, t, QString());
    if (VectorFullRaw(t)) ApplyTitleSet(titles, TitleSet::EnglishVector, t, QString());
  }
  return titles;
}

// Uses a single set with no vector overlay, and a German row-11 title that differs from the one
// used on activation.
CurveTitles CreationTitles(const QString& t, int language, bool dc) {
  CurveTitles titles;
  if (dc) ApplyTitleSet(titles, TitleSet::Dc, t, QString());
  else if (language == 1) ApplyTitleSet(titles, TitleSet::EnglishStandard, t, QString());
  else ApplyTitleSet(titles, TitleSet::GermanStandard, t, QStringLiteral("Leerl. Regelstrom"));
  return titles;
}

// Equal steps from a to b: a=0 and b=14 give 0, 1, …, 14, and point 14 equals b up to rounding.
std::array<double, 15> SpreadFill(double a, double b) {
  std::array<double, 15> out{};
  for (int k = 0; k < 15; ++k) out[static_cast<std::size_t>(k)] = a + (b - a) / 14.0 * k;
  return out;
}

// Each point is scaled by its speed over the spread of speeds. With speeds 0..7000, a=0 and b=100,
// a point at 3500 gets 50. The ends equal a and b only when speeds[0] is 0, and equal first and
// last speeds give no fill.
std::optional<std::array<double, 15>> LineFill(double a, double b, const std::array<double, 15>& speeds) {
  const double span = speeds[14] - speeds[0];
  if (span == 0.0) return std::nullopt;
  std::array<double, 15> out{};
  for (std::size_t i = 0; i < 15; ++i) out[i] = a + (b - a) * speeds[i] / span;
  return out;
}

// Printed with up to 15 significant digits and never grouped.
QString FormatFillValue(double v, const QLocale& locale) { return WithGrouping(locale, false).toString(v, 'g', 15); }

// A table value of 0 or less means the type has no ceiling, and RowEntryWord then stores nothing
// for row 10.
std::optional<double> PresetCeiling(const QString& t) {
  if (const double amps = kavex::types::TypeOf(t).presetCeiling; amps > 0) return amps;
  return std::nullopt;
}

std::optional<double> LoadedCeiling(const QString& t) {
  if (const double amps = kavex::types::TypeOf(t).loadedCeiling; amps > 0) return amps;
  return std::nullopt;
}

QString FormatCeiling(double amps, int decimals, const QLocale& locale) {
  return WithGrouping(locale, false).toString(amps, 'f', decimals);
}

}  // namespace kavex
