// The "h:mm" text of operating hours and the whole numbers the settings
// dialogs take from their edits.
#include <gtest/gtest.h>

#include "settings/hourstext.h"

namespace {
namespace hourstext_test {

namespace {

// Both fetchwords forms must agree. Zero hours print as "00" and any other hour count without
// padding. Minutes always take two digits, and above 59 they print as stored, so {3, 75} gives
// "3:75" with nothing carried.
TEST(HoursText, ShowsStoredPairs) {
  struct Case {
    std::uint16_t h, m;
    const char* text;
  };
  const Case cases[] = {{0, 0, "00:00"},  {5, 7, "5:07"},  {123, 45, "123:45"},
                        {0, 12, "00:12"}, {3, 75, "3:75"}, {7, 10, "7:10"},
                        {1, 0, "1:00"},   {0, 9, "00:09"}, {65535, 65535, "65535:65535"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kavex::fetchwords(c.h, c.m), QString::fromLatin1(c.text));
    EXPECT_EQ(kavex::fetchwords(THoursCounter{c.h, c.m}), QString::fromLatin1(c.text));
  }
}

// Only the form hours:minutes is a time. An empty text is 0:00. Hours above 65535 become 65535 and
// minutes above 59 become 59, so "70000:3" gives 65535:3 and "3:75" gives 3:59. Spaces around the
// text and a plus before each part are allowed. A missing part, a minus, a third part, a comma,
// hex or an inner space refuse the text.
TEST(HoursText, ParsesTypedTimesAndRefusesTheRest) {
  struct Case {
    const char* text;
    int h, m;  // h < 0: not a time
  };
  const Case cases[] = {
      {"", 0, 0},
      {"5:07", 5, 7},
      {"12:30", 12, 30},
      {"00:00", 0, 0},
      {"70000:3", 65535, 3},
      {"3:75", 3, 59},
      {"65535:59", 65535, 59},
      {" 4:05 ", 4, 5},
      {"+2:+3", 2, 3},
      {"99999999999999:99999999999", 65535, 59},
      {"12", -1, 0},
      {"abc", -1, 0},
      {"-1:00", -1, 0},
      {"1:-5", -1, 0},
      {"1:", -1, 0},
      {":30", -1, 0},
      {"1:2:3", -1, 0},
      {"1,5:00", -1, 0},
      {"0x10:00", -1, 0},
      {" ", -1, 0},
      {"1 0:00", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto pair = kavex::ParseHoursText(QString::fromLatin1(c.text));
    // Sentinels: any write by formwords on a refused text would show as a changed value.
    std::uint16_t h = 111, m = 222;
    const bool ok = kavex::formwords(QString::fromLatin1(c.text), h, m);
    if (c.h < 0) {
      EXPECT_FALSE(pair.has_value());
      EXPECT_FALSE(ok);
      // Nothing is written for a text that is not a time.
      EXPECT_EQ(h, 111);
      EXPECT_EQ(m, 222);
    } else {
      ASSERT_TRUE(pair.has_value());
      EXPECT_EQ(pair->Hours, c.h);
      EXPECT_EQ(pair->Minutes, c.m);
      EXPECT_TRUE(ok);
      EXPECT_EQ(h, c.h);
      EXPECT_EQ(m, c.m);
    }
  }
}

// BandTotal adds the first three counters and carries whole hours out of the minutes. In the first
// case 50 + 30 + 47 = 127 minutes is 2:07; added to 1 + 2 + 0 hours, it gives "5:07". Counter[3]
// is set only to show that it is ignored.
TEST(HoursText, BandTotalCarriesMinutesAndWrapsHours) {
  struct Case {
    THoursCounter bands[3];
    THoursCounter stored;  // never read
    const char* text;
  };
  const Case cases[] = {
      {{{1, 50}, {2, 30}, {0, 47}}, {99, 1}, "5:07"},
      {{{10, 59}, {0, 59}, {0, 59}}, {0, 0}, "12:57"},
      {{{0, 0}, {0, 0}, {0, 0}}, {7, 7}, "00:00"},
      {{{3, 75}, {0, 0}, {0, 0}}, {0, 0}, "4:15"},
      // 65,000 + 500 + 100 hours and one carried from 60 minutes: 65,601 wraps to 65.
      {{{65000, 20}, {500, 20}, {100, 20}}, {0, 0}, "65:00"},
      // Minutes are added in 16 bits too: 3 x 65,535 wraps to 65,533.
      {{{0, 65535}, {0, 65535}, {0, 65535}}, {0, 0}, "1092:13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOperatingHours hours{};
    for (int b = 0; b < 3; ++b) hours.Counter[b] = c.bands[b];
    hours.Counter[3] = c.stored;
    EXPECT_EQ(kavex::fetchwords(kavex::BandTotal(hours)), QString::fromLatin1(c.text));
  }
}

// Surrounding spaces are trimmed and one leading plus is allowed. A lone sign, a minus, a point,
// letters, an inner space or a non-ASCII digit refuse the text. A value beyond 32 bits becomes
// 0xFFFFFFFF, so 99999999999 gives 4294967295.
TEST(WholeNumber, DigitsWithAnOptionalPlusOnly) {
  struct Case {
    const char* text;
    long long value;  // -1: refused
  };
  const Case cases[] = {{"0", 0},         {"2008", 2008}, {" 31 ", 31}, {"+7", 7},
                        {"65536", 65536}, {"", -1},       {"  ", -1},   {"-1", -1},
                        {"-0", -1},       {"1.5", -1},    {"12a", -1},  {"$10", -1},
                        {"+", -1},        {"1 2", -1},    {"٣", -1},    {"99999999999", 0xFFFFFFFFLL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = kavex::ParseWholeNumber(QString::fromUtf8(c.text));
    if (c.value < 0) {
      EXPECT_FALSE(v.has_value());
    } else {
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, static_cast<std::uint32_t>(c.value));
    }
  }
}

TEST(WholeNumber, SignedNumbersAreNumbersOutsideARangeNotMalformedOnes) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
    int language = 0;
  };
  // A minus is allowed and "-0" is 0, but a doubled sign or an exponent is refused, and no range
  // is checked ("300" passes). Language 0 reads a comma as the decimal mark and a point as a group
  // mark, and language 1 reads them the other way round. So "20,000" is 20 in language 0 and 20000
  // in language 1, while "1.5" and "0.125" are refused in language 0.
  const Case cases[] = {{"-1", -1},
                        {" +7 ", 7},
                        {"-0", 0},
                        {"300", 300},
                        {"", std::nullopt},
                        {"-", std::nullopt},
                        {"1.5", std::nullopt},
                        {"--1", std::nullopt},
                        {"1 2", std::nullopt},
                        {"1e3", std::nullopt},
                        {"20.000", 20000},
                        {"20,000", 20},  // German decimals that make a whole number
                        {"20,000", 20000, 1},
                        {"20.000", 20, 1},
                        {"0.125", std::nullopt}};
  // Comparing the optionals checks refusal (nullopt) and value in one step.
  for (const Case& c : cases)
    EXPECT_EQ(kavex::ParseSignedWholeNumber(QString::fromUtf8(c.text), c.language), c.value)
        << c.text << " in language " << c.language;
}

}  // namespace

}  // namespace hourstext_test
}  // namespace
