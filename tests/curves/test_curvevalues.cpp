// Scaling, formats, parsing, titles and fills of the curve editor's values.
#include <gtest/gtest.h>

#include <QLocale>

#include "curves/curvevalues.h"

namespace {
namespace curvevalues_test {

namespace {

using kavex::RowEntryStatus;

// One typed entry followed through parsing, storing and display. Each case is run once under
// German and once under English, so the typed and shown texts come in pairs.
struct EntryCase {
  const char* name;
  const char* type;
  // Passed to both the grouping choice and the storing, so one row can follow a different reading
  // when it is set, as row 6 does in the DC case below.
  bool dc;
  int row;
  const char* typedDe;  // as typed in the German interface
  const char* typedEn;  // the same in the English one
  // Upper bound handed to RowEntryWord; the overload cases show it at work, where 20 typed under a
  // ceiling of 13 is stored as 1300.
  double ceiling;
  // Only a Stored result is checked for its word and shown text; cases of other statuses leave
  // both null.
  RowEntryStatus status;
  std::uint16_t word;   // stored word
  const char* shownDe;  // the cell afterwards
  const char* shownEn;
};

// Worked examples: speed "12345" is stored as 1234 (1234.5 rounds half to even) and shown as
// 12340. Slip -50 is stored as -5, whose low 16 bits are 65536 - 5 = 65531. Row 12 "70000" wraps
// to 70000 - 65536 = 4464, which no longer fits its fixed format and shows in scientific notation.
const EntryCase kEntries[] = {
    {"speed rounds half to even", "0875", false, 0, "12345", "12345", 13, RowEntryStatus::Stored, 1234, "12.340",
     "12,340"},
    {"speed with typed grouping", "0875", false, 0, "12.000", "12,000", 13, RowEntryStatus::Stored, 1200, "12.000",
     "12,000"},
    {"slip no load negative", "0875", false, 3, "-50", "-50", 13, RowEntryStatus::Stored, 65531, "-50", "-50"},
    {"overload above the ceiling", "0875", false, 10, "20", "20", 13, RowEntryStatus::Stored, 1300, "13,00", "13.00"},
    {"overload negative is zero", "0875", false, 10, "-5", "-5", 13, RowEntryStatus::Stored, 0, "0,00", "0.00"},
    {"row 11 stores nothing on 0743", "0743", false, 11, "7", "7", 10, RowEntryStatus::NotStored, 0, nullptr, nullptr},
    {"row 7 current on 0743", "0743", false, 7, "1,5", "1.5", 10, RowEntryStatus::Stored, 150, "1,50", "1.50"},
    {"row 7 raw on 0745", "0745", false, 7, "150", "150", 10, RowEntryStatus::Stored, 150, "150,00", "150.00"},
    {"row 12 wraps", "0875", false, 12, "70000", "70000", 13, RowEntryStatus::Stored, 4464, "4,46E+03", "4.46E+03"},
    {"no-load voltage", "0875", false, 5, "230,4", "230.4", 13, RowEntryStatus::Stored, 2304, "230,4", "230.4"},
    {"full-load voltage as DC switch-off current", "0875", true, 6, "2,5", "2.5", 13, RowEntryStatus::Stored, 250,
     "2,5", "2.5"},
    {"row 11 current on 0884", "0884", false, 11, "1,5", "1.5", 13, RowEntryStatus::Stored, 150, "1,5", "1.5"},
    {"row 11 raw on 0875", "0875", false, 11, "40", "40", 13, RowEntryStatus::Stored, 40, "40,0", "40.0"},
    {"half to even at 3.5", "0875", false, 12, "3,5", "3.5", 13, RowEntryStatus::Stored, 4, "4,0", "4.0"},
    {"half to even at 2.5", "0875", false, 12, "2,5", "2.5", 13, RowEntryStatus::Stored, 2, "2,0", "2.0"},
};

// For each locale, the same table must parse, store and show again with the separators of that
// language.
TEST(CurveValues, EntriesStoreTheirScaledWordAndShowItAgain) {
  for (const char* localeName : {"de_DE", "en_US"}) {
    const QLocale locale(QString::fromLatin1(localeName));
    // Selects the typed and shown column and the parser's language index: 0 for German, 1 for
    // English.
    const bool de = QLatin1String(localeName) == QLatin1String("de_DE");
    for (const EntryCase& c : kEntries) {
      SCOPED_TRACE(std::string(localeName) + ": " + c.name);
      // The row and its DC flag pick the grouping, so a group separator is read as one only in
      // rows that show grouped numbers.
      const auto v = kavex::ParseTypedNumber(QString::fromUtf8(de ? c.typedDe : c.typedEn), de ? 0 : 1,
                                             kavex::RowGrouping(c.row, c.dc));
      // Every text in the table is a number, so a refusal here is a parser failure and not a
      // stored-value case.
      ASSERT_TRUE(v.has_value());
      const kavex::RowEntry e = kavex::RowEntryWord(c.row, *v, QLatin1String(c.type), c.dc, c.ceiling);
      EXPECT_EQ(e.status, c.status);
      // Nothing is formatted for a row that stores no word, such as row 11 on 0743.
      if (c.status != RowEntryStatus::Stored) continue;
      EXPECT_EQ(e.word, c.word);
      // The word is formatted back from the stored value, not from the typed text, so rounding,
      // clamping and wrapping show in the cell.
      EXPECT_EQ(kavex::FormatRowWord(c.row, e.word, QLatin1String(c.type), c.dc, locale),
                QString::fromUtf8(de ? c.shownDe : c.shownEn));
    }
  }
}

// Empty text, letters, infinity, NaN, exponents, repeated separators and mixed separators must all
// give no value in both languages.
TEST(CurveValues, TextsThatAreNoNumberAreRefused) {
  for (const int language : {0, 1})
    for (const char* t : {"", "x", "1,2,3", "12a", "inf", "nan", "1e3", "1.234,5", "1,234.5"})
      EXPECT_FALSE(kavex::ParseTypedNumber(QLatin1String(t), language, kavex::Grouping::Refused)) << t;
  // Row 10 without a ceiling fails like an invalid number.
  EXPECT_EQ(kavex::RowEntryWord(10, 5, QStringLiteral("0875"), false, std::nullopt).status, RowEntryStatus::NoCeiling);
}

// Digit grouping is taken only where the field shows grouped whole numbers:
// a group separator typed alone into a decimal field is the decimal one,
// never a value a thousand times too big.
TEST(CurveValues, GroupingOnlyInTheRowsThatShowIt) {
  // One typed text and the value expected once the grouping of its row is applied; an empty value
  // means it is refused.
  struct Case {
    const char* name;
    int language;
    const char* typed;
    int row;  // of the row grid; -1..-5 basic grid rows 0..4
    bool dc;
    std::optional<double> value;
  };
  // Both separators in a decimal row are refused, as in "1,230.5" for a voltage. A lone separator
  // there is decimal, so "1,300" in the overload row is 1.3. "0.125" in a German speed row is
  // 0.125, because a leading 0 group is taken as decimals.
  const Case cases[] = {
      {"speed, English grouping", 1, "12,000", 0, false, 12000},
      {"speed, German grouping", 0, "12.000", 0, false, 12000},
      {"ramp, German grouping", 0, "1.000", 1, false, 1000},
      {"slip no load, grouping", 1, "-1,500", 3, false, -1500},
      {"slip full load, grouping", 1, "1,500", 4, false, 1500},
      {"slip full load as DC value: decimal", 1, "1,500", 4, true, 1.5},
      {"current display, English", 1, "1,500", 8, false, 1.5},
      {"current display, English decimal", 1, "1.5", 8, false, 1.5},
      {"current display, German", 0, "1.500", 8, false, 1.5},
      {"current display, German decimal", 0, "1,5", 8, false, 1.5},
      {"voltage, English", 1, "1,230.5", 5, false, std::nullopt},
      {"voltage, German", 0, "1.230,5", 5, false, std::nullopt},
      {"current, German point", 0, "1.5", 8, false, 1.5},
      {"current, English comma", 1, "1,5", 8, false, 1.5},
      {"speed, German 0 group", 0, "0.125", 0, false, 0.125},
      {"overload, English", 1, "1,300", 10, false, 1.3},
      {"vector, English", 1, "1,023", 12, false, 1.023},
      {"basic max speed, English", 1, "42,000", -2, false, 42000},
      {"basic current, English", 1, "1,500", -5, false, 1.5},
      {"basic current, German decimal", 0, "12,5", -5, false, 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Negative rows map to the basic grid by -row - 1; for example, -2 becomes basic row 1
    // (maximum speed) and -5 becomes basic row 4 (current).
    const kavex::Grouping grouping = c.row >= 0 ? kavex::RowGrouping(c.row, c.dc) : kavex::BasicRowGrouping(-c.row - 1);
    EXPECT_EQ(kavex::ParseTypedNumber(QString::fromLatin1(c.typed), c.language, grouping), c.value);
  }
}

// Rounding is half to even before the value is cut to its low 16 bits.
TEST(CurveValues, StoredWordsAreTheLow16BitsOfTheRoundedValue) {
  EXPECT_EQ(kavex::WordOfValue(-1), 65535);
  EXPECT_EQ(kavex::WordOfValue(65536), 0);
  // Rounds to 65536, whose low 16 bits are 0.
  EXPECT_EQ(kavex::WordOfValue(65535.5), 0);  // rounds to 65536 (even)
  // Rounds to -0, which stores as 0 and not as 65535.
  EXPECT_EQ(kavex::WordOfValue(-0.5), 0);
}

TEST(CurveValues, StoredWordsShowInTheirRowsReading) {
  // All expected texts below use German separators.
  const QLocale de(QStringLiteral("de_DE"));
  // Slip no load signed, speed window signed.
  EXPECT_EQ(kavex::FormatRowWord(3, 65531, QStringLiteral("0875"), false, de), QStringLiteral("-50"));
  // In the DC reading, the same word in row 3 is unsigned and grouped, not signed rpm times 10.
  EXPECT_EQ(kavex::FormatRowWord(3, 65531, QStringLiteral("0875"), true, de), QStringLiteral("65.531"));
  // 65535 read as signed is -1, shown times 10 as -10.
  EXPECT_EQ(kavex::FormatSpeedWindow(65535, de), QStringLiteral("-10"));
  // The DC marker of 0875 has more digits than its format holds.
  EXPECT_EQ(kavex::FormatRowWord(11, 1023, QStringLiteral("0875"), true, de), QStringLiteral("1,02E+03"));
  // Basic grid: speeds with grouping, the current with two decimals.
  EXPECT_EQ(kavex::FormatBasicWord(1, 4200, de), QStringLiteral("42.000"));
  // The current word appears with two decimals as the test expects.
  EXPECT_EQ(kavex::FormatBasicWord(4, 1234, de), QStringLiteral("12,30"));
  // The basic current row stores its typed value times 100, so 8 becomes 800.
  EXPECT_EQ(kavex::BasicEntryWord(4, 8), 800);
  // The basic speed row divides by 10 with half-to-even rounding: 1234.5 becomes 1234.
  EXPECT_EQ(kavex::BasicEntryWord(0, 12345), 1234);
}

TEST(CurveValues, RowFills) {
  // Fifteen points spread evenly from 0 to 42000 give a step of 42000 / 14 = 3000.
  const auto spread = kavex::SpreadFill(0, 42000);
  for (int k = 0; k < 15; ++k) EXPECT_DOUBLE_EQ(spread[static_cast<std::size_t>(k)], 3000.0 * k);

  std::array<double, 15> speeds{};
  for (int i = 0; i < 15; ++i) speeds[static_cast<std::size_t>(i)] = 1000.0 * i;
  // Values are interpolated over the speed points, from 10 at the first to 150 at the last. At
  // point 7 (speed 7000 out of 14000), 10 + 140 * 7000 / 14000 = 80.
  const auto line = kavex::LineFill(10, 150, speeds);
  ASSERT_TRUE(line);
  EXPECT_DOUBLE_EQ((*line)[0], 10);
  EXPECT_DOUBLE_EQ((*line)[14], 150);
  EXPECT_DOUBLE_EQ((*line)[7], 80);

  // With all speeds equal the speed span is zero, so the line cannot be drawn and LineFill returns
  // no result.
  speeds.fill(5000);
  EXPECT_FALSE(kavex::LineFill(10, 150, speeds));
  EXPECT_EQ(kavex::FormatFillValue(2.5, QLocale(QStringLiteral("de_DE"))), QStringLiteral("2,5"));
  // Fill values are shown without digit grouping, unlike the speed cells.
  EXPECT_EQ(kavex::FormatFillValue(42000, QLocale(QStringLiteral("de_DE"))), QStringLiteral("42000"));
}

TEST(CurveValues, CeilingsAreWrittenInTheFormatTheyAreReadIn) {
  const QLocale de(QStringLiteral("de_DE"));
  // The preset ceiling is written in the format of each language and must parse back to 13.0
  // without grouping.
  for (const int language : {0, 1}) {
    const QString preset =
        kavex::FormatCeiling(*kavex::PresetCeiling(QStringLiteral("0875")), 1, kavex::TypedNumberFormat(language));
    EXPECT_EQ(kavex::ParseTypedNumber(preset, language, kavex::Grouping::Refused), 13.0);
  }
  // A ceiling is formatted with the given number of decimals, here one.
  EXPECT_EQ(kavex::FormatCeiling(10, 1, de), QStringLiteral("10,0"));
  EXPECT_EQ(*kavex::LoadedCeiling(QStringLiteral("0948")), 20.0);
  // Some types have no loaded ceiling, so the optional stays empty.
  EXPECT_FALSE(kavex::LoadedCeiling(QStringLiteral("0736")));
}

}  // namespace

}  // namespace curvevalues_test
}  // namespace
