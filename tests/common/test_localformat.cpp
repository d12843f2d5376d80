// Numbers as the user types them, read in the interface language's format.
#include <gtest/gtest.h>

#include <QString>

#include <optional>

#include "common/localformat.h"

namespace {
namespace localformat_test {

constexpr int kGermanLanguage = 0;
constexpr int kEnglishLanguage = 1;

TEST(TypedNumber, TheLanguagesSeparatorsNeverRunDigitsTogether) {
  constexpr int kGerman = 0;
  constexpr int kEnglish = 1;
  struct Case {
    int language;
    const char* typed;
    std::optional<double> read;  // nothing: no number
  };
  const Case cases[] = {
      {kGerman, "2,5", 2.5},
      {kGerman, "2.5", 2.5},  // the point is a decimal separator too
      {kGerman, "20000.5", 20000.5},
      {kGerman, "1234,5", 1234.5},
      {kGerman, "20.000", 20000},  // grouped as German writes large numbers
      {kGerman, "1.234.567", 1234567},
      {kGerman, "20.000,5", 20000.5},
      {kGerman, "1,234", 1.234},
      {kGerman, "0.125", 0.125},  // no number starts with a group of 0
      {kGerman, "0.001", 0.001},
      {kGerman, "-0.125", -0.125},
      {kGerman, "00.125", 0.125},
      {kEnglish, "0,125", 0.125},
      {kEnglish, "0,125,000", std::nullopt},
      {kGerman, "20.00", 20},
      {kGerman, ",5", 0.5},
      {kGerman, "5,", 5},
      {kEnglish, "2.5", 2.5},
      {kEnglish, "2,5", 2.5},  // no group of three: it can only mean a decimal
      {kEnglish, "20,000", 20000},
      {kEnglish, "20,000.5", 20000.5},
      {kEnglish, "1.234", 1.234},
      {kEnglish, "20,00", 20},
      {kEnglish, "1234.5", 1234.5},
      {kGerman, "-5", -5},
      {kGerman, "\u22125", -5},
      {kEnglish, " +7 ", 7},
      {kEnglish, "-0", 0},
      {kGerman, "99999999999999999999999", 1e23},
      {kGerman, "1e1", std::nullopt},
      {kEnglish, "1E1", std::nullopt},
      {kGerman, "2x5", std::nullopt},
      {kEnglish, "1,2,3", std::nullopt},
      {kGerman, "1,2,3", std::nullopt},
      {kEnglish, "1,23.5", std::nullopt},
      {kGerman, "2,5.5", std::nullopt},
      {kGerman, "20 000", std::nullopt},
      {kGerman, "", std::nullopt},
      {kGerman, "  ", std::nullopt},
      {kGerman, "-", std::nullopt},
      {kEnglish, ".", std::nullopt},
      {kGerman, "--5", std::nullopt},
      {kEnglish, "5-", std::nullopt},
      {kGerman, "abc", std::nullopt},
      {kEnglish, "0x10", std::nullopt},
      {kEnglish, "inf", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language == kEnglish ? "English " : "German ") + c.typed);
    EXPECT_EQ(kavex::ParseTypedNumber(QString::fromUtf8(c.typed), c.language), c.read);
  }
}

// A field of decimals takes no grouping: a separator standing alone is the
// decimal one in either language, so what was typed (or written on a PC with
// the other separator) is never read a thousand times too large.
TEST(TypedNumber, AFieldWithoutGroupingReadsEitherSeparatorAsTheDecimalOne) {
  struct Case {
    const char* typed;
    std::optional<double> read;  // in both languages
  };
  const Case cases[] = {
      {"0.125", 0.125},
      {"0,125", 0.125},
      {"1.234", 1.234},
      {"1,234", 1.234},
      {"20.000", 20},
      {"20,000", 20},
      {"2.5", 2.5},
      {"-5", -5},
      {",5", 0.5},
      {"1e1", std::nullopt},
      {"1.234,5", std::nullopt},
      {"1,234.5", std::nullopt},
      {"1.234.567", std::nullopt},
      {"", std::nullopt},
  };
  for (const int language : {kGermanLanguage, kEnglishLanguage})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language == kEnglishLanguage ? "English " : "German ") + c.typed);
      EXPECT_EQ(kavex::ParseTypedNumber(QString::fromUtf8(c.typed), language, kavex::Grouping::Refused), c.read);
    }
}

// A typed factor that reads as the language's grouping may mean a thousand
// times more or the decimal: it is refused, where the same text in the
// other language has only the decimal reading.
TEST(TypedNumber, ATypedDecimalInTheLanguagesGroupingIsRefused) {
  struct Case {
    const char* typed;
    std::optional<double> german;
    std::optional<double> english;
  };
  const Case cases[] = {
      {"20.000", std::nullopt, 20},
      {"20,000", 20, std::nullopt},
      {"1.234", std::nullopt, 1.234},
      {"1,234", 1.234, std::nullopt},
      {"-20.000", std::nullopt, -20},
      {" 100,000 ", 100, std::nullopt},
      {"0.125", 0.125, 0.125},  // a number never begins with a group of 0
      {"0,125", 0.125, 0.125},
      {"2,5", 2.5, 2.5},
      {"12.3456", 12.3456, 12.3456},
      {"1.234,5", std::nullopt, std::nullopt},
      {"1,234.5", std::nullopt, std::nullopt},
      {"1e1", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(kavex::ParseTypedNumber(typed, kGermanLanguage, kavex::Grouping::Ambiguous), c.german);
    EXPECT_EQ(kavex::ParseTypedNumber(typed, kEnglishLanguage, kavex::Grouping::Ambiguous), c.english);
  }
}

TEST(TypedNumber, AWholeNumberFieldTakesTheNearestWithinItsRange) {
  struct Case {
    double typed;
    int taken;  // in a field of 1..20
  };
  const Case cases[] = {
      {2.5, 2}, {3.5, 4}, {2.4, 2}, {2.6, 3}, {-5, 1}, {0.5, 1}, {25, 20}, {20.5, 20}, {1e23, 20}, {-1e23, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(kavex::NearestWholeWithin(c.typed, 1, 20), c.taken);
  }
}

}  // namespace localformat_test
}  // namespace
