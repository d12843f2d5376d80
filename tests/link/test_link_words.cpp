// A word's answer over the pseudo-terminal, however the line hands it over
// (line_deliveries.h), at both line speeds: every read whose answer came as
// the converter sent it gives its own register's word; a read whose answer
// the line added a stray byte to, before or behind it, cut or not, gives no
// word at all; and nothing of one answer reaches the next exchange. Read in
// a batch, the words are judged together: the batch is sound only when
// every answer in it was whole.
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
  kavex::Link().InTurn([&] {
    for (int i = 0; i < kReads; ++i) {
      std::uint16_t value = 0xDEAD;
      const bool ok = kavex::Link().ReadWord(std::uint16_t(kFirstRegister + i), value);
      // The line counts the answers from 1: every StrayEvery-th has a stray byte.
      const bool stray = d.StrayEvery() > 0 && (i + 1) % d.StrayEvery() == 0;
      if (ok && value != Own(i)) wrong.push_back(std::to_string(i));
      if (!ok && value != 0xDEAD) wrong.push_back(std::to_string(i) + " (not taken, but changed)");
      if (!ok && !stray) notTaken.push_back(std::to_string(i));
      if (ok && stray) strayTaken.push_back(std::to_string(i));
    }
  });
  EXPECT_TRUE(wrong.empty()) << "reads with a wrong word: " << ::testing::PrintToString(wrong);
  EXPECT_TRUE(notTaken.empty()) << "whole answers not taken: " << ::testing::PrintToString(notTaken);
  EXPECT_TRUE(strayTaken.empty()) << "answers with a stray byte taken: " << ::testing::PrintToString(strayTaken);
  // Every byte of an answer was taken within its own exchange.
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).LateBytesDropped(), dropped);
  ASSERT_TRUE(sim.waitForRequests(std::size_t(kReads), 5000));
}

INSTANTIATE_TEST_SUITE_P(Lines, WordAnswerTest,
                         ::testing::Combine(::testing::Values(115200, 9600), ::testing::ValuesIn(LineDeliveries())),
                         [](const ::testing::TestParamInfo<std::tuple<int, NamedDelivery>>& info) {
                           return std::get<1>(info.param).name + std::string("_") +
                                  std::to_string(std::get<0>(info.param));
                         });

// ---- a batch of word reads ---------------------------------------------------------

// Reads `count` words from kFirstRegister + first on in one batch: whether
// the batch was judged sound, and which reads took a wrong word or none.
struct BatchResult {
  bool sound = false;
  std::vector<int> wrong, notTaken;
};
BatchResult ReadBatch(int first, int count) {
  BatchResult result;
  kavex::Link().InTurn([&] {
    kavex::ConverterLink::WordBatch batch(kavex::Link());
    for (int i = first; i < first + count; ++i) {
      std::uint16_t value = 0;
      if (!kavex::Link().ReadWord(std::uint16_t(kFirstRegister + i), value)) result.notTaken.push_back(i);
      else if (value != Own(i)) result.wrong.push_back(i);
    }
    result.sound = batch.Sound();
  });
  return result;
}

// Batches of the sizes below, one after the other, under each line: a batch
// is sound exactly when none of its answers had a stray byte, and a sound
// batch took every word whole and right, also the batch right after one
// that was not (nothing of it carried over).
TEST_P(WordAnswerTest, ABatchIsSoundExactlyWhenNoneOfItsAnswersHadAStrayByte) {
  const NamedDelivery& d = std::get<1>(GetParam());
  StartLine();
  const std::vector<int> sizes = {2, 3, 1, 4, 2, 2};
  int reads = 0;
  for (int n : sizes) reads += n;
  sim.withModel([reads](kavex::sim::ConverterModel& m) {
    for (int i = 0; i < reads; ++i) m.setRegister(std::uint16_t(kFirstRegister + i), Own(i));
  });
  int first = 0;
  for (int n : sizes) {
    SCOPED_TRACE("the batch of reads " + std::to_string(first) + " to " + std::to_string(first + n - 1));
    bool stray = false;
    for (int i = first; i < first + n; ++i) stray = stray || (d.StrayEvery() > 0 && (i + 1) % d.StrayEvery() == 0);
    const BatchResult r = ReadBatch(first, n);
    EXPECT_EQ(r.sound, !stray);
    if (r.sound) {
      EXPECT_TRUE(r.wrong.empty()) << "reads with a wrong word: " << ::testing::PrintToString(r.wrong);
      EXPECT_TRUE(r.notTaken.empty()) << "whole answers not taken: " << ::testing::PrintToString(r.notTaken);
    }
    first += n;
  }
  ASSERT_TRUE(sim.waitForRequests(std::size_t(reads), 5000));
}

}  // namespace

// What one request of a batch of four meets: a stray byte before or behind
// its answer (on the first, an inner or the last read), an answer that
// stops short, no answer, an answer that comes after its time. The batch's
// verdict, and which reads gave no word; a clean batch right after it is
// sound with every word right (nothing carried over).
struct BatchFaultCase {
  const char* name;
  kavex::sim::Fault::What what;
  int request;  // 1 to 4
  int value;
  bool sound;
  std::vector<int> notTaken;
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
  using kavex::sim::Fault;
  Fault fault{.when = Fault::When::NthRequest, .match = c.request, .what = c.what, .value = c.value, .times = 1};
  if (c.what == Fault::What::Prepend || c.what == Fault::What::Append) fault.bytes = kavex::sim::Bytes{0x55};
  sim.addFault(fault);
  const BatchResult faulty = ReadBatch(0, 4);
  EXPECT_EQ(faulty.sound, c.sound);
  EXPECT_EQ(faulty.notTaken, c.notTaken);
  if (faulty.sound) {
    EXPECT_TRUE(faulty.wrong.empty()) << ::testing::PrintToString(faulty.wrong);
  }
  const BatchResult clean = ReadBatch(4, 4);
  EXPECT_TRUE(clean.sound);
  EXPECT_TRUE(clean.wrong.empty()) << ::testing::PrintToString(clean.wrong);
  EXPECT_TRUE(clean.notTaken.empty()) << ::testing::PrintToString(clean.notTaken);
  ASSERT_TRUE(sim.waitForRequests(8, 5000));
}

using W = kavex::sim::Fault::What;
INSTANTIATE_TEST_SUITE_P(Faults, WordBatchFaultTest,
                         ::testing::Values(BatchFaultCase{"StrayBeforeFirst", W::Prepend, 1, 0, false, {}},
                                           BatchFaultCase{"StrayBeforeInner", W::Prepend, 3, 0, false, {}},
                                           BatchFaultCase{"StrayBeforeLast", W::Prepend, 4, 0, false, {}},
                                           BatchFaultCase{"StrayBehindFirst", W::Append, 1, 0, false, {}},
                                           BatchFaultCase{"StrayBehindLast", W::Append, 4, 0, false, {}},
                                           BatchFaultCase{"AnswerCutShort", W::SilenceAfter, 2, 2, false, {1}},
                                           // The other reads are whole: only the one unanswered gives no word.
                                           BatchFaultCase{"NoAnswer", W::NoReply, 2, 0, true, {1}},
                                           BatchFaultCase{"AnswerAfterItsTime", W::Delay, 2, 300, false, {1}}),
                         [](const ::testing::TestParamInfo<BatchFaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace link_words_test
}  // namespace
