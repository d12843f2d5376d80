// A word's answer over the pseudo-terminal, however the line hands it over
// (line_deliveries.h), at both line speeds. A read alone is judged by a look
// sized to the line: every read whose answer came as the converter sent it
// gives its own register's word, a read whose answer the line added a stray
// byte to gives no word, and no read ever gives a wrong word. Read in a
// batch, the words are judged together by what follows them: a batch is
// sound only when every answer in it was whole and nothing left over from
// them showed after, also where the line holds a byte back longer than any
// look.
#include <string>
#include <tuple>
#include <vector>

#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/line_deliveries.h"
#include "support/core/link_fixture.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"

namespace {
namespace link_words_test {

namespace {

using kavex::sim::SimOptions;

class WordAnswerTest : public SimulatedConverterTest<LinkTest>,
                       public ::testing::WithParamInterface<std::tuple<int, NamedDelivery>> {
 protected:
  // The paced converter at the case's line speed, handing its answers over
  // as the case's line does.
  void StartLine() {
    SimOptions options;
    options.baud = std::get<0>(GetParam());
    options.pace = true;
    options.delivery = std::get<1>(GetParam()).delivery;
    StartAndOpen(options);
  }
};

constexpr int kReads = 12;
constexpr std::uint16_t kFirstRegister = 0x300;
// No word of these reads, shifted by a byte (its first byte an echo 0C),
// is another's.
std::uint16_t Own(int i) { return std::uint16_t(0x1234 + 0x0101 * i); }

TEST_P(WordAnswerTest, NoWrongWordIsTakenAndNothingCarriesOver) {
  const NamedDelivery& d = std::get<1>(GetParam());
  StartLine();
  sim.withModel([](kavex::sim::ConverterModel& m) {
    for (int i = 0; i < kReads; ++i) m.setRegister(std::uint16_t(kFirstRegister + i), Own(i));
  });
  const int dropped = kavex::TestSeam(kavex::Link()).LateBytesDropped();
  std::vector<std::string> wrong, notTaken, strayTaken;
  std::vector<bool> taken(kReads, false);
  kavex::Link().InTurn([&] {
    for (int i = 0; i < kReads; ++i) {
      std::uint16_t value = 0xDEAD;
      const bool ok = kavex::Link().ReadWord(std::uint16_t(kFirstRegister + i), value);
      taken[std::size_t(i)] = ok;
      if (ok && value != Own(i)) wrong.push_back(std::to_string(i));
      if (!ok && value != 0xDEAD) wrong.push_back(std::to_string(i) + " (not taken, but changed)");
    }
  });
  for (int i = 0; i < kReads; ++i) {
    const bool ok = taken[std::size_t(i)];
    // The line counts the answers from 1. A stray byte that comes apart,
    // behind its answer, shows in the next read's exchange, or still in the
    // look after its own answer when the program ends that look late (a
    // busy machine): one of the two reads is refused.
    const bool stray = d.Stray(i + 1) && !d.StrayShowsLater();
    const bool strayApartBehind = d.Stray(i + 1) && d.StrayShowsLater();
    const bool strayApartBefore = i > 0 && d.Stray(i) && d.StrayShowsLater();
    if (!ok && !stray && !strayApartBehind && !strayApartBefore) notTaken.push_back(std::to_string(i));
    if (ok && stray) strayTaken.push_back(std::to_string(i));
    if (strayApartBefore && ok && taken[std::size_t(i - 1)])
      strayTaken.push_back(std::to_string(i - 1) + " and " + std::to_string(i));
  }
  EXPECT_TRUE(wrong.empty()) << "reads with a wrong word: " << ::testing::PrintToString(wrong);
  EXPECT_TRUE(notTaken.empty()) << "whole answers not taken: " << ::testing::PrintToString(notTaken);
  EXPECT_TRUE(strayTaken.empty()) << "answers with a stray byte taken: " << ::testing::PrintToString(strayTaken);
  // Every byte of an answer was taken within an exchange.
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).LateBytesDropped(), dropped);
  ASSERT_TRUE(sim.waitForRequests(std::size_t(kReads), 5000));
}

std::string LineName(const ::testing::TestParamInfo<std::tuple<int, NamedDelivery>>& info) {
  return std::get<1>(info.param).name + std::string("_") + std::to_string(std::get<0>(info.param));
}

// A read alone has only a look of its own: the lines a look can judge.
INSTANTIATE_TEST_SUITE_P(Lines, WordAnswerTest,
                         ::testing::Combine(::testing::Values(115200, 9600), ::testing::ValuesIn(LookDeliveries())),
                         LineName);

// ---- a batch of word reads ---------------------------------------------------------

// A batch of reads from kFirstRegister + first on: what its reads took, and
// its answers, judged later by what follows them.
struct BatchResult {
  kavex::ConverterLink::Answers answers;
  kavex::Verdict verdict = kavex::Verdict::Pending;
  std::vector<int> wrong, notTaken;
};
BatchResult ReadBatch(int first, int count) {
  BatchResult result;
  kavex::Link().InTurn([&] {
    // As a poller's tick begins: what came before is judged by the quiet since.
    kavex::Link().LetAnswersBeJudged();
    kavex::ConverterLink::WordBatch batch(kavex::Link());
    for (int i = first; i < first + count; ++i) {
      std::uint16_t value = 0;
      if (!kavex::Link().ReadWord(std::uint16_t(kFirstRegister + i), value)) result.notTaken.push_back(i);
      else if (value != Own(i)) result.wrong.push_back(i);
    }
    result.answers = batch.Taken();
  });
  return result;
}

// The verdicts of batches read back to back, once what followed each is
// known: the batch after it, and for the last the quiet after it.
void JudgeBatches(std::vector<BatchResult>& batches) {
  Pump(kavex::kReplyTailMs + 50);
  kavex::Link().InTurn([&] {
    for (BatchResult& b : batches) b.verdict = kavex::Link().Judge(b.answers);
  });
}

// Batches of the sizes below, one after the other, under each line: a batch
// a stray byte came in is doubtful, one that none came in nor in the batch
// after it (a byte there may have been left over from it) is sound, and a
// sound batch took every word whole and right.
class WordBatchLineTest : public WordAnswerTest {};

TEST_P(WordBatchLineTest, ABatchIsSoundExactlyWhenNothingLeftOverFromItsAnswersShows) {
  const NamedDelivery& d = std::get<1>(GetParam());
  StartLine();
  const std::vector<int> sizes = {2, 3, 1, 4, 2, 2};
  int reads = 0;
  for (int n : sizes) reads += n;
  sim.withModel([reads](kavex::sim::ConverterModel& m) {
    for (int i = 0; i < reads; ++i) m.setRegister(std::uint16_t(kFirstRegister + i), Own(i));
  });
  std::vector<BatchResult> batches;
  int first = 0;
  for (int n : sizes) {
    batches.push_back(ReadBatch(first, n));
    first += n;
  }
  JudgeBatches(batches);
  const TicksHit hit = TicksHitBy(d, sizes);
  for (std::size_t b = 0; b < batches.size(); ++b) {
    SCOPED_TRACE("batch " + std::to_string(b));
    const BatchResult& r = batches[b];
    ASSERT_NE(r.verdict, kavex::Verdict::Pending) << "not judged after the quiet";
    switch (ExpectedVerdict(hit, int(b))) {
      case TickVerdict::Good: EXPECT_EQ(r.verdict, kavex::Verdict::Sound); break;
      case TickVerdict::Doubtful: EXPECT_EQ(r.verdict, kavex::Verdict::Doubtful); break;
      case TickVerdict::Either: break;
    }
    if (r.verdict == kavex::Verdict::Sound) {
      EXPECT_TRUE(r.wrong.empty()) << "reads with a wrong word: " << ::testing::PrintToString(r.wrong);
      EXPECT_TRUE(r.notTaken.empty()) << "whole answers not taken: " << ::testing::PrintToString(r.notTaken);
    }
  }
  ASSERT_TRUE(sim.waitForRequests(std::size_t(reads), 5000));
}

INSTANTIATE_TEST_SUITE_P(Lines, WordBatchLineTest,
                         ::testing::Combine(::testing::Values(115200, 9600), ::testing::ValuesIn(LineDeliveries())),
                         LineName);

}  // namespace

// What one request of a batch of four meets: a stray byte before or behind
// its answer (on the first, an inner or the last read), a stray byte before
// the last answer whose own last byte comes 60 ms later, an answer that stops
// short, no answer, an answer that comes after its time. The batch's
// verdict once a clean batch has followed it, which reads gave no word, and
// the verdict of the clean batch (a byte left over from the faulty one may
// land in it).
struct BatchFaultCase {
  const char* name;
  std::vector<kavex::sim::Fault> faults;
  bool sound;
  std::vector<int> notTaken;
  bool cleanSound = true;
};

void PrintTo(const BatchFaultCase& c, std::ostream* os) { *os << c.name; }

class WordBatchFaultTest : public SimulatedConverterTest<LinkTest>,
                           public ::testing::WithParamInterface<BatchFaultCase> {};

TEST_P(WordBatchFaultTest, TheBatchSaysWhetherEveryAnswerWasWholeAndNothingCarriesOver) {
  const BatchFaultCase& c = GetParam();
  SimOptions options;
  options.pace = true;
  StartAndOpen(options);
  sim.withModel([](kavex::sim::ConverterModel& m) {
    for (int i = 0; i < 8; ++i) m.setRegister(std::uint16_t(kFirstRegister + i), Own(i));
  });
  for (const kavex::sim::Fault& f : c.faults) sim.addFault(f);
  std::vector<BatchResult> batches = {ReadBatch(0, 4), ReadBatch(4, 4)};
  JudgeBatches(batches);
  const BatchResult& faulty = batches[0];
  const BatchResult& clean = batches[1];
  EXPECT_EQ(faulty.verdict, c.sound ? kavex::Verdict::Sound : kavex::Verdict::Doubtful);
  EXPECT_EQ(faulty.notTaken, c.notTaken);
  if (faulty.verdict == kavex::Verdict::Sound) {
    EXPECT_TRUE(faulty.wrong.empty()) << ::testing::PrintToString(faulty.wrong);
  }
  EXPECT_EQ(clean.verdict, c.cleanSound ? kavex::Verdict::Sound : kavex::Verdict::Doubtful);
  EXPECT_TRUE(clean.wrong.empty() || clean.verdict != kavex::Verdict::Sound) << ::testing::PrintToString(clean.wrong);
  if (c.cleanSound) {
    EXPECT_TRUE(clean.notTaken.empty()) << ::testing::PrintToString(clean.notTaken);
  }
  ASSERT_TRUE(sim.waitForRequests(8, 5000));
}

using W = kavex::sim::Fault::What;
kavex::sim::Fault On(int request, W what, int value = 0, int pauseMs = 0) {
  kavex::sim::Fault f{.when = kavex::sim::Fault::When::NthRequest,
                      .match = request,
                      .what = what,
                      .value = value,
                      .pauseMs = pauseMs,
                      .times = 1};
  if (what == W::Prepend || what == W::Append) f.bytes = kavex::sim::Bytes{0x55};
  return f;
}
INSTANTIATE_TEST_SUITE_P(
    Faults, WordBatchFaultTest,
    ::testing::Values(
        BatchFaultCase{"StrayBeforeFirst", {On(1, W::Prepend)}, false, {}},
        BatchFaultCase{"StrayBeforeInner", {On(3, W::Prepend)}, false, {}},
        BatchFaultCase{"StrayBeforeLast", {On(4, W::Prepend)}, false, {}},
        BatchFaultCase{"StrayBehindFirst", {On(1, W::Append)}, false, {}},
        BatchFaultCase{"StrayBehindLast", {On(4, W::Append)}, false, {}},
        // The stray byte and the answer's first two come at once, its last 60 ms
        // later: the first exchange of the batch after carries it.
        BatchFaultCase{"StrayBeforeLastItsLastByteLate", {On(4, W::Prepend), On(4, W::Split, 3, 60)}, false, {}, false},
        BatchFaultCase{"StrayBeforeInnerItsLastByteLate", {On(2, W::Prepend), On(2, W::Split, 3, 60)}, false, {}},
        BatchFaultCase{"AnswerCutShort", {On(2, W::SilenceAfter, 2)}, false, {1}},
        // The other reads are whole: only the one unanswered gives no word.
        BatchFaultCase{"NoAnswer", {On(2, W::NoReply)}, true, {1}},
        // Its late answer comes while the next read waits for it: a byte between two
        // exchanges of the batch.
        BatchFaultCase{"AnswerAfterItsTime", {On(2, W::Delay, 300)}, false, {1}}),
    [](const ::testing::TestParamInfo<BatchFaultCase>& info) { return std::string(info.param.name); });

}  // namespace link_words_test
}  // namespace
