// Block lists, progress numbers and the answer rule of the converter writes.
#include <gtest/gtest.h>

#include "support/block_ranges.h"

#include <QString>

#include <array>
#include <vector>

#include "link/blockwrite.h"

namespace {
namespace write_plan_test {

namespace {

using kavex::WriteKind;

TEST(WritePlan, BlockListsInOrder) {
  EXPECT_EQ(kavex::WriteBlocks(WriteKind::ProjectData), Concat(BlockRange(0, 255), BlockRange(260, 265)));
  EXPECT_EQ(kavex::WriteBlocks(WriteKind::All), BlockRange(0, 306));
  EXPECT_EQ(kavex::WriteBlocks(WriteKind::IoOnly), BlockRange(260, 265));
  EXPECT_EQ(kavex::WriteBlocks(WriteKind::Curve, 1), BlockRange(0, 15));
  EXPECT_EQ(kavex::WriteBlocks(WriteKind::Curve, 16), BlockRange(240, 255));
  for (int bad : {0, -1, 17, 100}) EXPECT_TRUE(kavex::WriteBlocks(WriteKind::Curve, bad).empty()) << bad;
}

struct ProgressCase {
  WriteKind kind;
  int block;
  int position;
  const char* percent;
};

TEST(WritePlan, ProgressAfterEachBlock) {
  const ProgressCase cases[] = {
      {WriteKind::ProjectData, 0, 1, "0%"},
      {WriteKind::ProjectData, 255, 256, "98%"},
      {WriteKind::ProjectData, 260, 257, "98%"},
      {WriteKind::ProjectData, 265, 262, "100%"},
      {WriteKind::All, 0, 1, "0%"},
      {WriteKind::All, 256, 257, "83%"},
      {WriteKind::All, 306, 307, "100%"},
      {WriteKind::IoOnly, 260, 1, "16%"},
      {WriteKind::IoOnly, 261, 2, "33%"},
      {WriteKind::IoOnly, 262, 3, "50%"},
      {WriteKind::IoOnly, 263, 4, "66%"},
      {WriteKind::IoOnly, 264, 5, "83%"},
      {WriteKind::IoOnly, 265, 6, "100%"},
      {WriteKind::Curve, 64, 0, "0%"},
      {WriteKind::Curve, 79, 15, "100%"},
  };
  for (const ProgressCase& c : cases) {
    const int max = kavex::WriteProgressMaximum(c.kind);
    EXPECT_EQ(kavex::WriteProgressPosition(c.kind, c.block), c.position) << c.block;
    EXPECT_EQ(QString::number(kavex::WritePercent(c.position, max)) + "%", QString::fromLatin1(c.percent)) << c.block;
  }
  EXPECT_EQ(kavex::WriteProgressMaximum(WriteKind::ProjectData), 261);
  EXPECT_EQ(kavex::WriteProgressMaximum(WriteKind::All), 307);
  EXPECT_EQ(kavex::WriteProgressMaximum(WriteKind::IoOnly), 6);
  EXPECT_EQ(kavex::WriteProgressMaximum(WriteKind::Curve), 15);
}

struct AnswerCase {
  const char* name;
  std::vector<std::uint8_t> received;  // bytes since the header, whenever they came
  bool complete;
  bool accepted;
  bool headerSilent = false;
  bool secondAnswer = false;  // a second "J" answer behind the first
};

// `first`, `noise` bytes of noise, then `last`.
std::vector<std::uint8_t> Burst(std::uint8_t first, int noise, std::uint8_t last) {
  std::vector<std::uint8_t> out(std::size_t(noise) + 2, 0x13);
  out.front() = first;
  out.back() = last;
  return out;
}

// Each answer is judged by what it is and where it stands: the header's
// answer first (before the data or after), the data's behind it and the
// one byte that may trail it. When the bytes came does not count.
TEST(WritePlan, TheDatasAnswerStandsBehindTheHeaders) {
  const std::uint8_t J = 'J', N = 'N', CR = 0x0D;
  const AnswerCase cases[] = {
      {"header and data acknowledged", {J, J}, true, true, false, true},
      // "N" may still be what trails the header's "J": the data's answer is
      // waited for behind it.
      {"header acknowledged, data refused", {J, N}, false, false, false, false},
      {"header acknowledged, data refused with a CR", {J, N, CR}, true, false},
      {"header acknowledged, data unanswered", {J}, false, false},
      {"header refused, data acknowledged", {N, J}, true, false},
      // A lone "J" after an unanswered or late header may be the header's.
      {"one J after a late header", {J}, false, false},
      {"nothing at all", {}, false, false},
      {"silent header, data acknowledged", {J}, true, true, true},
      {"silent header, data refused", {N}, true, false, true},
      {"silent header, nothing", {}, false, false, true},
      {"silent header, a second answer", {J, J}, true, true, true, true},
      {"silent header, a second answer behind a CR", {J, CR, J}, true, true, true, true},
      {"silent header, data acknowledged, noise behind", {J, 0x13}, true, true, true},
      {"silent header, noise before the J", {0x13, J}, true, false, true},
      {"data acknowledged, a CR behind", {J, J, CR}, true, true, false, true},
      {"both answers with a CR behind", {J, CR, J, CR}, true, true, false, true},
      {"data acknowledged, noise behind", {J, J, 0x13}, true, true, false, true},
      {"header answered with noise behind, data acknowledged", {J, 0x13, J}, true, true, false, true},
      {"two bytes between the answers", {J, 0x13, 0x13, J}, true, false},
      {"a CR, then noise before the data's J", {J, CR, 0x13, J}, true, false},
      {"a block reply of noise after the header's J, then J", Burst(J, 32, J), true, false},
  };
  for (const AnswerCase& c : cases) {
    std::array<std::uint8_t, 65> frame{};
    std::copy(c.received.begin(), c.received.end(), frame.begin());
    const kavex::BlockAnswer a{frame, static_cast<int>(c.received.size()), !c.headerSilent};
    EXPECT_EQ(kavex::DataAnswerComplete(a), c.complete) << c.name;
    EXPECT_EQ(kavex::DataAccepted(a), c.accepted) << c.name;
    EXPECT_EQ(kavex::SecondAnswerFollows(a), c.secondAnswer) << c.name;
  }
}

}  // namespace

}  // namespace write_plan_test
}  // namespace
