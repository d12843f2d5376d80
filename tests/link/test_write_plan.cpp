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
  std::vector<std::uint8_t> received;  // bytes since the header
  int dataMark;                        // count when the data went out
  bool complete;
  bool accepted;
  bool headerSilent = false;
};

// `first`, `noise` bytes of noise, then `last`.
std::vector<std::uint8_t> Burst(std::uint8_t first, int noise, std::uint8_t last) {
  std::vector<std::uint8_t> out(std::size_t(noise) + 2, 0x13);
  out.front() = first;
  out.back() = last;
  return out;
}

TEST(WritePlan, OnlyTheAnswerToTheDataDecides) {
  const std::uint8_t J = 'J', N = 'N', CR = 0x0D;
  const AnswerCase cases[] = {
      {"header and data acknowledged", {J, J}, 1, true, true},
      {"header acknowledged, data refused", {J, N}, 1, true, false},
      {"header acknowledged, data unanswered", {J}, 1, false, false},
      {"header refused, data acknowledged", {N, J}, 1, true, true},
      {"header late, both acknowledged", {J, J}, 0, true, true},
      {"header late, data refused", {J, N}, 0, true, false},
      {"header never answered, data acknowledged", {J}, 0, false, true},
      {"header never answered, data refused", {N}, 0, false, false},
      {"nothing at all", {}, 0, false, false},
      {"nothing after the data", {J}, 1, false, false},
      {"silent header, data acknowledged", {J}, 0, true, true, true},
      {"silent header, data refused", {N}, 0, true, false, true},
      {"silent header, nothing", {}, 0, false, false, true},
      // Each answer is judged by its first byte: what trails a "J" is no
      // part of it, what comes before the data's "J" fails the block.
      {"data acknowledged, a CR behind", {J, J, CR}, 1, true, true},
      {"both answers with a CR behind", {J, CR, J, CR}, 2, true, true},
      {"data acknowledged, noise behind", {J, J, 0x13}, 1, true, true},
      {"noise, then the data acknowledged", {J, 0x13, J}, 1, true, false},
      {"header answered with noise behind, data acknowledged", {J, 0x13, J}, 2, true, true},
      {"a block reply of noise after the data, then J", Burst(J, 32, J), 1, true, false},
      {"header late, both acknowledged, noise behind", {J, J, 0x13}, 0, true, true},
      {"header never answered, noise", {0x13}, 0, false, false},
      {"silent header, data acknowledged, noise behind", {J, 0x13}, 0, true, true, true},
      {"silent header, noise before the J", {0x13, J}, 0, true, false, true},
  };
  for (const AnswerCase& c : cases) {
    std::array<std::uint8_t, 65> frame{};
    std::copy(c.received.begin(), c.received.end(), frame.begin());
    const kavex::BlockAnswer a{frame, static_cast<int>(c.received.size()), c.dataMark, c.headerSilent};
    EXPECT_EQ(kavex::DataAnswerComplete(a), c.complete) << c.name;
    EXPECT_EQ(kavex::DataAccepted(a), c.accepted) << c.name;
  }
}

}  // namespace

}  // namespace write_plan_test
}  // namespace
