#pragma once
// The user's locale and its number and date formats. The main window takes
// them again on every activation, so a change of the system locale shows the
// next time the window is activated; all number formatting uses LocalFormat.
//
// Numbers the user types into a number field or a speed preset are read in
// the format of the interface's language instead (German or English), the
// language the program speaks whatever the system's locale:
//
//   German (0)                      English (1)
//   "2,5"      -> 2.5               "2.5"       -> 2.5
//   "2.5"      -> 2.5               "2,5"       -> 2.5
//   "20.000"   -> 20000             "20,000"    -> 20000
//   "20.000,5" -> 20000.5           "20,000.5"  -> 20000.5
//   "1,234"    -> 1.234             "1.234"     -> 1.234
//   "0.125"    -> 0.125             "0,125"     -> 0.125
//   "-5", "+5", " 7 " -> -5, 5, 7   "1e1", "2x5", "1,2,3", "", "abc" -> no number
//
// The language's decimal separator is always one. Its digit-group separator
// ("." in German, "," in English) groups digits where it stands between
// groups of three behind a first group that is no 0 ("20.000", "1,234,567"),
// as the language writes large numbers; standing anywhere else it can only
// be meant as a decimal separator, and is read as one. No number ever has its
// digits run together.
//
// A field whose values have decimals and never grow to thousands (a factor,
// a current in amperes, a voltage) takes no grouping at all: there either
// separator, standing alone, is the decimal one ("1.234" and "1,234" are
// both 1.234, in either language). Where the user types such a number and
// the text reads as the language's grouping ("20,000" in English, "20.000"
// in German), the user may have meant either number: such a field refuses
// the text, and the other separator stays the decimal one ("20.000" in
// English is 20).
#include <QLocale>
#include <QString>

#include <optional>

// The user's default locale, by name (for example "de_DE").
extern QString UserLcid;
// Number and date formats of that locale.
extern QLocale LocalFormat;

// UserLcid, LocalFormat := the user's default locale (QLocale's default, which
// is the system locale unless the program set another).
void TakeUserLocale();

namespace kavex {

// The interface's language for typed numbers (0 German, 1 English). The
// message catalogue sets it whenever it loads a language; German until then.
void SetNumberLanguage(int language);
int NumberLanguage();

// Whether a field takes the language's digit grouping in what is typed:
// Accepted, or Refused (a separator standing alone is the decimal one), or
// Ambiguous: refused, and a text that reads as the language's grouping is
// no number at all.
enum class Grouping { Refused, Accepted, Ambiguous };

// A typed number in the format of `language` (table above): optional blanks
// around an optional sign and digits with at most one decimal separator.
// Nothing for any other text.
std::optional<double> ParseTypedNumber(const QString& text, int language, Grouping grouping = Grouping::Accepted);

// The number format of `language` (German or English, grouping as the
// language writes it), in which a field that the user types into shows its
// number, so that what it shows reads back as the same number.
QLocale TypedNumberFormat(int language);

// A whole number for a field that takes whole numbers: the nearest one, a
// half to the even neighbour (2.5 -> 2, 3.5 -> 4, as the curve editor rounds
// what is typed into it), then brought into min..max.
int NearestWholeWithin(double value, int min, int max);

}  // namespace kavex
