/*
 * Tests of the 258-word curve record. Named arrays sit on word indices: 13 rows of 15 points, each
 * followed by its row sum. Words 18..241 form 14 checksum groups, each of 15 data words and a sum
 * word that is their wrapped 16-bit total. CheckPrfSum returns true on a mismatch and false on a
 * valid record. Further tests cover the used-slot rule, slot numbers 1..16 in ParamImage, and
 * where each type code keeps its DC-motor marker. PatternCurve supplies a filled record with
 * correct sums, which the tests then disturb.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/curverecord.h"
#include "common/paramimage.h"

namespace {
namespace curverecord_test {

using namespace kavex;

namespace {

// A record with some value in every word, and correct sums.
TCurveRecord PatternCurve() {
  TCurveRecord c{};
  // Neighbouring words get different values; w × 257 + 11 wraps past 65535 from w = 255 on.
  for (int w = 0; w < 258; ++w) c.SetWord(w, static_cast<std::uint16_t>(w * 257 + 11));
  BerechnePrfSum(c);
  return c;
}

// Group g's data words are 18 + 16g .. 32 + 16g and its sum word is 33 + 16g: group 0 sums into
// word 33, and group 13 holds 226..240 with its sum at 241.
int DataWord(int group, int i) { return 18 + 16 * group + i; }  // i = 0..14

}  // namespace

TEST(CurveRecordLayout, RowsAndSumsByIndex) {
  TCurveRecord c{};
  for (int r = 0; r < 13; ++r) {
    for (int p = 1; p <= 15; ++p) {
      c.Row(r)[p - 1] = static_cast<std::uint16_t>(1000 + 16 * r + p);
      // Row r, point p lies at 33 + 16r + p; row 0, point 1 is word 34, the first data word of
      // group 1, so rows are groups 1..13.
      ASSERT_EQ(c.Word(33 + 16 * r + p), 1000 + 16 * r + p) << "row " << r << " point " << p;
    }
    c.RowSum(r) = static_cast<std::uint16_t>(r + 1);
    // RowSum(r) at 49 + 16r is the sum word of group r + 1.
    EXPECT_EQ(c.Word(49 + 16 * r), r + 1) << "row " << r;
  }
  EXPECT_EQ(&c.Row(0)[0], &c.Speed[0]);
  EXPECT_EQ(&c.Row(11)[14], &c.NoLoadCurrent[14]);
  EXPECT_EQ(&c.RowSum(12), &c.VectorNoLoadSum);
  // The SetWord(-1) below only has to leave the record and the program intact.
  EXPECT_EQ(c.Word(258), 0);  // out of range reads 0, writes nothing
  c.SetWord(-1, 5);
}

TEST(CurveChecksums, EmptyCurveIsValid) {
  // All words are zero, so every wrapped sum is zero and matches.
  EXPECT_FALSE(CheckPrfSum(EmptyCurve));
  EXPECT_EQ(FirstBadCurveGroup(EmptyCurve), -1);
  for (auto byte : CurveBytes(EmptyCurve)) ASSERT_EQ(byte, 0);
}

TEST(CurveChecksums, GroupSumsWrap) {
  struct Case {
    std::uint16_t point;
    std::uint16_t sum;
  };
  // The sum is 15 × point, wrapped to 16 bits: 15 × 0xFFFF = 0xEFFF1, which keeps 0xFFF1.
  const Case cases[] = {{0x1000, 0xF000}, {0xFFFF, 0xFFF1}, {1, 15}, {0, 0}};
  for (const auto& c : cases) {
    for (int g = 0; g < 14; ++g) {
      TCurveRecord rec{};
      for (int i = 0; i < 15; ++i) rec.SetWord(DataWord(g, i), c.point);
      BerechnePrfSum(rec);
      EXPECT_EQ(rec.Word(CurveGroupSumWord(g)), c.sum) << "group " << g << " point " << c.point;
      EXPECT_FALSE(CheckPrfSum(rec));
    }
  }
}

TEST(CurveChecksums, EachGroupIsCheckedOnItsOwn) {
  for (int g = 0; g < 14; ++g) {
    // Changing word 15, the sum word itself, must be caught as well.
    for (int i : {0, 14, 15}) {  // first and last data word, and the sum word
      SCOPED_TRACE(testing::Message() << "group " << g << " word " << i);
      TCurveRecord rec = PatternCurve();
      const int w = 18 + 16 * g + i;
      rec.SetWord(w, static_cast<std::uint16_t>(rec.Word(w) + 1));
      EXPECT_TRUE(CheckPrfSum(rec));
      EXPECT_EQ(FirstBadCurveGroup(rec), g);
      BerechnePrfSum(rec);
      EXPECT_FALSE(CheckPrfSum(rec));
    }
  }
}

TEST(CurveChecksums, RecomputingChangesOnlyTheOwnSum) {
  TCurveRecord rec = PatternCurve();
  const TCurveRecord before = rec;
  rec.VectorNoLoad[14] = static_cast<std::uint16_t>(rec.VectorNoLoad[14] + 3);  // word 240
  BerechnePrfSum(rec);
  for (int w = 0; w < 258; ++w) {
    // Only the changed word 240 and its group's sum word 241 may differ.
    if (w == 240 || w == 241) continue;
    ASSERT_EQ(rec.Word(w), before.Word(w)) << "word " << w;
  }
  // The sum grows by exactly the 3 that was added.
  EXPECT_EQ(rec.Word(241), static_cast<std::uint16_t>(before.Word(241) + 3));
}

TEST(CurveChecksums, NameHoursAndReservedWordsCarryNoSum) {
  TCurveRecord rec = PatternCurve();
  // Words 0..17 lie before the first group and 242..257 after the last sum, so flipping them
  // leaves every sum valid.
  for (int w : {0, 1, 2, 17, 242, 249, 250, 257}) rec.SetWord(w, static_cast<std::uint16_t>(~rec.Word(w)));
  EXPECT_FALSE(CheckPrfSum(rec));
}

TEST(CurveChecksums, SeveralBadGroupsGiveOneAnswer) {
  TCurveRecord rec = PatternCurve();
  rec.BasicSum ^= 1;
  rec.VectorNoLoadSum ^= 1;
  EXPECT_TRUE(CheckPrfSum(rec));
  // With groups 0 and 13 both bad, the lowest group is reported.
  EXPECT_EQ(FirstBadCurveGroup(rec), 0);
}

TEST(CurveSlots, UsedSlotRule) {
  struct Case {
    const char* name;  // copied into the name field, rest stays 0
    bool used;
  };
  // An empty name or a leading blank means an unused slot; any other first byte, even 0x01, means
  // a used one.
  const Case cases[] = {{"", false}, {" Spindle", false}, {"A", true}, {"Spindel 1", true}, {"\x01", true}};
  for (const auto& c : cases) {
    TCurveRecord rec = PatternCurve();
    std::memset(rec.SpindleName, 0, sizeof rec.SpindleName);
    std::memcpy(rec.SpindleName, c.name, std::strlen(c.name));
    EXPECT_EQ(CurveIsUsed(rec), c.used) << '"' << c.name << '"';
  }
  // A blank first character makes the slot empty, whatever else it holds.
  TCurveRecord rec = PatternCurve();
  std::memset(rec.SpindleName, 'X', sizeof rec.SpindleName);
  rec.SpindleName[0] = ' ';
  EXPECT_FALSE(CurveIsUsed(rec));
}

TEST(CurveSlots, SlotNumbersOfTheImage) {
  // The image is saved on the heap, zeroed, and restored at the end so later tests see it
  // unchanged.
  const auto saved = std::make_unique<TParameterImage>(ParamImage);
  std::memset(&ParamImage, 0, sizeof ParamImage);
  ParamImage.Curves[15].SpindleName[0] = 'Z';
  // Slot numbers count from 1: Curves[15] is slot 16, and 0 and 17 lie outside.
  EXPECT_TRUE(CurveSlotUsed(16));
  EXPECT_FALSE(CurveSlotUsed(1));
  EXPECT_FALSE(CurveSlotUsed(0));
  EXPECT_FALSE(CurveSlotUsed(17));
  ParamImage = *saved;
}

TEST(CurveDcMarker, ByTypeCode) {
  struct Case {
    const char* type;
    std::uint16_t word224;      // point 15 of row 11
    std::uint16_t word240;      // point 15 of row 12
    std::uint16_t optionsWord;  // TOptionsBlock.SpindleTestOff
    bool dc;
  };
  // For "0875" only word 224 = 1023 marks DC (1024 does not, and the option word is ignored);
  // "0743" and "0714" use word 240; "0873", "0745" and "0926" go by SpindleTestOff = 1; "0884",
  // "0736", "0767" and the empty code are not DC even with both words at 1023.
  const Case cases[] = {
      {"0875", 1023, 0, 0, true},     {"0875", 1024, 0, 0, false},    {"0875", 0, 1023, 1, false},
      {"0743", 0, 1023, 0, true},     {"0714", 0, 1023, 0, true},     {"0743", 1023, 0, 0, false},
      {"0873", 0, 0, 1, true},        {"0884", 1023, 1023, 0, false}, {"0745", 0, 0, 1, true},
      {"0926", 0, 0, 1, true},        {"0956", 0, 0, 2, false},       {"0736", 1023, 1023, 1, false},
      {"0767", 1023, 1023, 1, false}, {"", 1023, 1023, 1, false},
  };
  for (const auto& c : cases) {
    TCurveRecord rec{};
    rec.SetWord(224, c.word224);
    rec.SetWord(240, c.word240);
    TOptionsBlock options{};
    options.SpindleTestOff = c.optionsWord;
    EXPECT_EQ(IsDcMotorCurve(QString::fromLatin1(c.type), rec, options), c.dc)
        << c.type << " " << c.word224 << " " << c.word240 << " " << c.optionsWord;
  }
}

TEST(CurveDcMarker, SetOnlyWhereTheRecordHoldsIt) {
  TCurveRecord rec{};
  // The marker is written as 1023 or 0 where the record holds it, and true is returned.
  EXPECT_TRUE(SetDcMotorMarker(QStringLiteral("0875"), rec, true));
  EXPECT_EQ(rec.Word(224), 1023);
  EXPECT_TRUE(SetDcMotorMarker(QStringLiteral("0875"), rec, false));
  EXPECT_EQ(rec.Word(224), 0);
  EXPECT_TRUE(SetDcMotorMarker(QStringLiteral("0714"), rec, true));
  EXPECT_EQ(rec.Word(240), 1023);
  const TCurveRecord before = rec;
  // Types whose marker is not in the record return false and, as the memcmp checks, leave it
  // untouched.
  EXPECT_FALSE(SetDcMotorMarker(QStringLiteral("0873"), rec, true));
  EXPECT_FALSE(SetDcMotorMarker(QStringLiteral("0736"), rec, true));
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
}

}  // namespace curverecord_test
}  // namespace
