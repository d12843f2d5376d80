// A word's answer over the pseudo-terminal, however the line hands it over
// (line_deliveries.h), at both line speeds: every read whose answer came as
// the converter sent it gives its own register's word; a read whose answer
// the line added a stray byte to, before or behind it, cut or not, gives no
// word at all; and nothing of one answer reaches the next exchange.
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
                       public ::testing::WithParamInterface<std::tuple<int, NamedDelivery>> {};

constexpr int kReads = 12;
constexpr std::uint16_t kFirstRegister = 0x300;
// No word of these reads, shifted by a byte (its first byte an echo 0C),
// is another's.
std::uint16_t Own(int i) { return std::uint16_t(0x1234 + 0x0101 * i); }

TEST_P(WordAnswerTest, NoWrongWordIsTakenAndNothingCarriesOver) {
  const int baud = std::get<0>(GetParam());
  const NamedDelivery& d = std::get<1>(GetParam());
  SimOptions options;
  options.baud = baud;
  options.pace = true;
  options.delivery = d.delivery;
  StartAndOpen(options);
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

}  // namespace

}  // namespace link_words_test
}  // namespace
