// The judgement of answers by what follows them (link/answerjudge.h), as a
// table of what the link sees on the line, and the look sized to the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/answerjudge.h"

namespace {
namespace answer_judge_test {

using kavex::AnswerJudge;
using kavex::LineLook;
using kavex::Verdict;

// At 115,200 baud: the look 304 us; an answer's last byte may be held back 100 ms.
constexpr std::int64_t kLookUs = 304;
constexpr std::int64_t kTailUs = 100000;

// What the link sees, one letter a step, a microsecond clock moving 100 us
// a step: 'a' an answer taken whole, 'x' an answer with a byte too many,
// 'd' a byte no answer can own, 'q' the line quiet for the look after the
// last answer, 'Q' quiet until no byte of it can come any more, 'b' a
// request whose answer has no fixed length, 'l' a look after the last that
// found nothing.
struct Case {
  const char* name;
  const char* steps;
  // The verdict on each answer, in order ('S' sound, 'D' doubtful, 'P' pending).
  const char* verdicts;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AnswerJudgeTable : public ::testing::TestWithParam<Case> {};

TEST_P(AnswerJudgeTable, EachAnswerIsJudgedByWhatFollowsIt) {
  AnswerJudge judge;
  std::int64_t now = 0;
  std::vector<AnswerJudge::Id> answers;
  for (const char* p = GetParam().steps; *p; ++p) {
    now += 100;
    switch (*p) {
      case 'a': answers.push_back(judge.Taken(now)); break;
      case 'x':
        answers.push_back(judge.Taken(now));
        judge.Doubt();
        break;
      case 'd': judge.Doubt(); break;
      case 'q':
        now = judge.LastEndUs() + kLookUs;
        judge.QuietUntil(now, kLookUs, kTailUs);
        break;
      case 'Q':
        now = judge.LastEndUs() + kTailUs;
        judge.QuietUntil(now, kLookUs, kTailUs);
        break;
      case 'b': judge.Blind(); break;
      case 'l': judge.LookedAfterLast(); break;
      default: FAIL() << "no such step: " << *p;
    }
  }
  std::string got;
  for (AnswerJudge::Id id : answers) {
    const Verdict v = judge.Of(id, id);
    got += v == Verdict::Sound ? 'S' : v == Verdict::Doubtful ? 'D' : 'P';
  }
  EXPECT_EQ(got, GetParam().verdicts);
  // A span is doubtful when one of its answers is, pending while one is.
  if (!answers.empty()) {
    const Verdict all = judge.Of(answers.front(), answers.back());
    const std::string want = GetParam().verdicts;
    const char expected = want.find('D') != std::string::npos ? 'D' : want.find('P') != std::string::npos ? 'P' : 'S';
    EXPECT_EQ(all == Verdict::Sound ? 'S' : all == Verdict::Doubtful ? 'D' : 'P', expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, AnswerJudgeTable,
                         ::testing::Values(
                             // Back to back, nothing after: nothing is known yet.
                             Case{"BackToBack", "aaa", "PPP"},
                             // The quiet for the look after the last: those before it are sound;
                             // the last waits for what follows it, or for the whole tail.
                             Case{"QuietAfterTheLast", "aaaq", "SSP"}, Case{"TailAfterTheLast", "aaaQ", "SSS"},
                             // What follows the last, then the quiet: the last is sound too.
                             Case{"TheNextAnswerThenQuiet", "aaqaq", "SSP"},
                             // A byte left over from an answer shows in the next exchange: every
                             // answer not final yet is doubtful (the last one before the quiet
                             // among them), none before it.
                             Case{"AByteTooManyInTheNext", "aaqax", "SDDD"},
                             Case{"AByteBetweenTwoTicks", "aaaqaad", "SSDDD"}, Case{"AByteAfterTheTail", "aaQd", "SS"},
                             // After a doubt the line starts afresh.
                             Case{"AfterADoubt", "axaaQ", "DDSS"}, Case{"TwoDoubtsApart", "axqaaqax", "DDSDDD"},
                             // An answer without a fixed length hides what is left over: without
                             // a look before it, what is not final is doubtful.
                             Case{"BlindWithoutALook", "aab", "DD"}, Case{"BlindAfterALook", "aalb", "SS"},
                             Case{"NothingPendingBeforeBlind", "aQba", "SP"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The answers a poller asks about are recent; one from beyond the judge's
// memory is not known to be good.
TEST(AnswerJudge, AnAnswerLongGoneIsNotKnownToBeGood) {
  AnswerJudge judge;
  const AnswerJudge::Id first = judge.Taken(0);
  for (int i = 0; i < (1 << 20) + 10; ++i) judge.Taken(i);
  judge.QuietUntil(200000000, kLookUs, kTailUs);
  EXPECT_EQ(judge.Of(first, first), Verdict::Doubtful);
  EXPECT_EQ(judge.Of(judge.Last(), judge.Last()), Verdict::Sound);
}

// The look is 3.5 character times of the line (ten or eleven bits a
// character), and 20 ms while a port has lately handed two pieces of one
// answer over further apart than the line and the program's reading
// explain; a new line or port starts afresh, and a port that shows no
// pieces for a while is taken at the line's pace again.
TEST(LineLook, ThreeAndAHalfCharacterTimesOrTheLongestPieceGap) {
  LineLook look;
  std::int64_t now = 1000;
  look.SetLine(115200, 10);
  EXPECT_EQ(look.CharacterUs(), 87);
  EXPECT_EQ(look.LookUs(now), 304);
  look.SetLine(9600, 11);
  EXPECT_EQ(look.CharacterUs(), 1146);
  EXPECT_EQ(look.LookUs(now), 4011);
  look.SetLine(115200, 10);
  // Bytes a character time apart, and a little later as a busy machine
  // reads them, are the line's own pace.
  look.NotePieces(87, now);
  look.NotePieces(400, now);
  EXPECT_FALSE(look.Pieces(now));
  EXPECT_EQ(look.LookUs(now), 304);
  look.NotePieces(1500, now);
  EXPECT_TRUE(look.Pieces(now));
  EXPECT_EQ(look.LookUs(now), 20000);
  look.SetLine(115200, 10);
  EXPECT_TRUE(look.Pieces(now)) << "the same line keeps what it learnt";
  now += LineLook::kPiecesRememberedUs - 1;
  EXPECT_EQ(look.LookUs(now), 20000);
  now += 2;
  EXPECT_EQ(look.LookUs(now), 304) << "no pieces for a while";
  look.NotePieces(1500, now);
  look.SetLine(9600, 10);
  EXPECT_FALSE(look.Pieces(now));
  look.NotePieces(1500, now);
  EXPECT_FALSE(look.Pieces(now)) << "at 9,600 baud 1.5 ms is the line's own pace";
  look.NotePieces(5000, now);
  EXPECT_TRUE(look.Pieces(now));
  look.Reset();
  EXPECT_FALSE(look.Pieces(now));
}

}  // namespace answer_judge_test
}  // namespace
