// The request primitives, the port list and the lost connection, end to end
// against the simulated converter on a pseudo-terminal.
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "common/configkeys.h"
#include "common/eventpump.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/line_deliveries.h"
#include "support/core/link_fixture.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"

namespace {
namespace link_sim_test {

namespace {

using kavex::sim::Fault;
using kavex::sim::SimOptions;
using kavex::sim::SimulatedConverter;

// The port list the tests set up goes with the converter.
class SimLinkTest : public SimulatedConverterTest<LinkTest> {
 protected:
  void TearDown() override {
    SimulatedConverterTest::TearDown();
    qunsetenv("KAVEX_PORTS");
  }
};

// ---- every primitive: success and time-out --------------------------------

struct PrimitiveCase {
  const char* name;
  kavex::sim::Generation generation;
  std::function<void()> fill;  // TxBuffer / boot page
  std::function<bool(kavex::ConverterLink&)> call;
  const char* sent;                                  // the request the converter saw
  Fault silence;                                     // makes the converter not answer in time
  std::function<void(kavex::ConverterLink&)> check;  // after success
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public SimLinkTest, public ::testing::WithParamInterface<PrimitiveCase> {};

TEST_P(PrimitiveTest, SucceedsOnTheReplyAndFailsWithoutIt) {
  const PrimitiveCase& c = GetParam();
  SimOptions options;
  options.generation = c.generation;
  StartAndOpen(options);

  c.fill();
  kavex::TestSeam(kavex::Link()).SetHexTrace(QStringLiteral("old"));
  ASSERT_TRUE(c.call(*link));
  ASSERT_TRUE(sim.waitForRequests(1, 1000));
  EXPECT_EQ(sim.requestLogHex().front(), c.sent);
  c.check(*link);
  EXPECT_FALSE(kavex::Link().LinkBusy());

  sim.clearRequestLog();
  sim.addFault(c.silence);
  c.fill();
  EXPECT_FALSE(c.call(*link));
  EXPECT_FALSE(kavex::Link().LinkBusy());
  EXPECT_FALSE(kavex::Link().PortFailed());
  EXPECT_TRUE(portErrors.empty());  // a time-out is the caller's to report
  EXPECT_TRUE(sim.waitForRequests(1, 1000));
}

const Fault kNoReply{.when = Fault::When::Always, .what = Fault::What::NoReply};

std::string Hex3(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X", a, b, c);
  return text;
}

const std::string kConfigRequest = Hex3(0x10, kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]);

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"SendIdentRequest", kavex::sim::Generation::Newer, [] { SetTx(0x06); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendIdentRequest(); }, "06 00 00",
                      kNoReply,
                      [](kavex::ConverterLink& f) {
                        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kavex::TestSeam(f).ReplyFrame), 4), "0875");
                        EXPECT_EQ(kavex::Link().RxCount(), 0);
                        EXPECT_EQ(kavex::TestSeam(f).ByteReceived, 0);
                      }},
        PrimitiveCase{"SendWaitOldIdent", kavex::sim::Generation::Older, [] { SetTx(0x01); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendWaitOldIdent(); }, "01 00 00",
                      kNoReply,
                      [](kavex::ConverterLink& f) {
                        EXPECT_EQ(kavex::TestSeam(f).ReplyFrame[0], 0xC1);
                        EXPECT_EQ(kavex::Link().RxCount(), 0);
                      }},
        PrimitiveCase{"SendWait3", kavex::sim::Generation::Newer, [] { SetTx(0x0C, 0x08, 0x02); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendWait3(); }, "0C 08 02", kNoReply,
                      [](kavex::ConverterLink& f) {
                        EXPECT_EQ(kavex::TestSeam(f).ReplyFrame[0], 0x0C);
                        EXPECT_EQ(kavex::Link().RxCount(), 0);
                        EXPECT_EQ(kavex::TestSeam(f).ByteReceived, 0);
                      }},
        PrimitiveCase{"SendWait3Timeout", kavex::sim::Generation::Newer, [] { SetTx(0x01, 0x10, 0x00); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendWait3Timeout(300); }, "01 10 00",
                      Fault{.when = Fault::When::Always, .what = Fault::What::Delay, .value = 600},
                      [](kavex::ConverterLink& f) { EXPECT_EQ(kavex::TestSeam(f).ReplyFrame[0], 0x01); }},
        PrimitiveCase{"SendByteWait3", kavex::sim::Generation::Newer, [] { SetTx('$', 0x55, 0x55); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendByteWait3(); }, "24", kNoReply,
                      [](kavex::ConverterLink& f) { EXPECT_EQ(kavex::TestSeam(f).ReplyFrame[0], '$'); }},
        PrimitiveCase{"SendWaitAck", kavex::sim::Generation::Newer,
                      [] { SetTx(0x10, kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendWaitAck(); }, kConfigRequest.c_str(),
                      kNoReply,
                      [](kavex::ConverterLink& f) {
                        EXPECT_EQ(kavex::TestSeam(f).ReplyFrame[0], 0xD0);
                        EXPECT_EQ(kavex::TestSeam(f).ByteReceived, 0);
                        EXPECT_EQ(kavex::Link().RxCount(), 1);  // keeps counting
                      }},
        PrimitiveCase{"SendByteMeasure", kavex::sim::Generation::Newer, [] { SetTx('%'); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendByteMeasure(); }, "25",
                      Fault{.when = Fault::When::Always, .what = Fault::What::Delay, .value = 4500},
                      [](kavex::ConverterLink&) { EXPECT_EQ(kavex::Link().RxCount(), 0); }},
        PrimitiveCase{"SendWaitFrame3", kavex::sim::Generation::Newer, [] { SetTx(0x0C, 0x06, 0x02); },
                      [](kavex::ConverterLink& f) { return kavex::TestSeam(f).SendWaitFrame3(300); }, "0C 06 02",
                      kNoReply,
                      [](kavex::ConverterLink& f) {
                        EXPECT_EQ(kavex::TestSeam(f).ReplyFrame[0], 0x0C);
                        EXPECT_EQ(f.ReplyMin3(), 0);
                        EXPECT_EQ(kavex::TestSeam(f).ByteReceived, 0);
                      }}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return std::string(info.param.name); });

// The measured answer time is the time the converter took to answer.
TEST_F(SimLinkTest, SendByteMeasureTakesTheConvertersAnswerTime) {
  StartAndOpen();
  sim.addFault(Fault{.when = Fault::When::Always, .what = Fault::What::Delay, .value = 200});
  kavex::TestSeam(kavex::Link()).ResponseTime = -1;
  SetTx('%');
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendByteMeasure());
  EXPECT_GE(kavex::TestSeam(kavex::Link()).ResponseTime, 200);
  EXPECT_LT(kavex::TestSeam(kavex::Link()).ResponseTime, 4000);
}

// ---- the user's stop and late replies ----------------------------------------------

TEST_F(SimLinkTest, ALatchedStopRefusesEveryStartUntilTheUserStartsAgain) {
  StartAndOpen();
  kavex::Link().InTurn([] {
    kavex::Link().LatchStop();
    // The start as one byte, and as the consoles send it at 115,200 baud.
    SetTx(0x24);
    EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendByteWait3());
    SetTx(0x24, 0x12, 0x34);
    EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWait3());
    // A stop and a read still go out.
    SetTx(0x25);
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendByteWait3());
    SetTx(0x0C, 0x60, 0x08);
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3());
    kavex::Link().ClearStopLatch();
    SetTx(0x24);
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendByteWait3());
  });
  ASSERT_TRUE(sim.waitForRequests(3, 2000));
  EXPECT_EQ(sim.requestLogHex(), (std::vector<std::string>{"25", "0C 60 08", "24"}));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).StartsRefused(), 2);
}

// Where in a running sequence the user's stop is latched.
enum class LatchAt { Nowhere, BetweenRequests, InTransactionBeforeItsFirstRequest, InTransactionAfterItsFirstRequest };

struct SequenceStopCase {
  const char* name;
  LatchAt at;
  // The requests on the wire: the sequence's own (A, its transaction B and
  // C, D after it), a poller's it lends the link to (P), the stop, and a
  // read after the sequence has ended (E).
  std::vector<std::string> wire;
};

void PrintTo(const SequenceStopCase& c, std::ostream* os) { *os << c.name; }

class SequenceStopTest : public SimLinkTest, public ::testing::WithParamInterface<SequenceStopCase> {};

TEST_P(SequenceStopTest, AStopEndsItsSequenceOnTheLineButForATransactionBegun) {
  StartAndOpen();
  const LatchAt at = GetParam().at;
  const auto read = [](std::uint8_t low, std::uint8_t high) {
    SetTx(0x0C, low, high);
    return kavex::TestSeam(kavex::Link()).SendWait3();
  };
  const auto latchIf = [at](LatchAt here) {
    if (at == here) kavex::Link().LatchStop();
  };
  bool pollerRead = false;
  std::vector<bool> quiet;  // a refused request counts as one the stop cut short
  kavex::Link().StartCommand([&] {
    kavex::SequenceScope sequence(kavex::Sharing::LendBetweenRequests);
    read(0x60, 0x08);  // A
    latchIf(LatchAt::BetweenRequests);
    {
      kavex::NoLendScope transaction;
      latchIf(LatchAt::InTransactionBeforeItsFirstRequest);
      if (!read(0x5C, 0x08)) quiet.push_back(kavex::Link().WaitCutByStop());  // B
      latchIf(LatchAt::InTransactionAfterItsFirstRequest);
      if (!read(0x90, 0x08)) quiet.push_back(kavex::Link().WaitCutByStop());  // C
    }
    QTimer::singleShot(0, [&] {
      kavex::LinkTurn turn = kavex::Link().TryTurn();
      pollerRead = turn && read(0xB6, 0x0B);  // P
    });
    kavex::PauseBetweenRequests(20);
    SetTx(0x25);
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendByteWait3()) << "the stop did not go out";
    if (!read(0x00, 0x01)) quiet.push_back(kavex::Link().WaitCutByStop());  // D
  });
  kavex::Link().InTurn([&] { EXPECT_TRUE(read(0x02, 0x01)); });  // E: the sequence has ended
  EXPECT_TRUE(pollerRead) << "the poller the sequence lends the link to was refused";
  const std::vector<std::string>& wire = GetParam().wire;
  ASSERT_TRUE(sim.waitForRequests(wire.size(), 2000));
  EXPECT_EQ(sim.requestLogHex(), wire);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).SequenceRequestsRefused(), int(quiet.size()));
  for (const bool q : quiet) EXPECT_TRUE(q) << "a refused request does not say that the user's stop ended it";
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).SendsOutsideTurn(), 0);
  kavex::Link().ClearStopLatch();
}

INSTANTIATE_TEST_SUITE_P(
    Latched, SequenceStopTest,
    ::testing::Values(SequenceStopCase{"Nowhere",
                                       LatchAt::Nowhere,
                                       {"0C 60 08", "0C 5C 08", "0C 90 08", "0C B6 0B", "25", "0C 00 01", "0C 02 01"}},
                      SequenceStopCase{
                          "BetweenRequests", LatchAt::BetweenRequests, {"0C 60 08", "0C B6 0B", "25", "0C 02 01"}},
                      SequenceStopCase{"InTransactionBeforeItsFirstRequest",
                                       LatchAt::InTransactionBeforeItsFirstRequest,
                                       {"0C 60 08", "0C B6 0B", "25", "0C 02 01"}},
                      SequenceStopCase{"InTransactionAfterItsFirstRequest",
                                       LatchAt::InTransactionAfterItsFirstRequest,
                                       {"0C 60 08", "0C 5C 08", "0C 90 08", "0C B6 0B", "25", "0C 02 01"}}),
    [](const ::testing::TestParamInfo<SequenceStopCase>& info) { return std::string(info.param.name); });

TEST_F(SimLinkTest, AReplyThatComesAfterItsTimeOutIsNeverTakenForTheNextRequest) {
  StartAndOpen();
  sim.withModel([](kavex::sim::ConverterModel& m) {
    m.setRegister(0x100, 0x1111);
    m.setRegister(0x102, 0x2222);
    m.setRegister(0x104, 0x3333);
  });
  // The first read is answered 60 ms after its time-out (100 ms).
  sim.addFault({.when = Fault::When::NthRequest, .match = 1, .what = Fault::What::Delay, .value = 160, .times = 1});
  auto read = [](std::uint16_t address, std::uint16_t& value) {
    SetTx(0x0C, std::uint8_t(address & 0xFF), std::uint8_t(address >> 8));
    if (!kavex::TestSeam(kavex::Link()).SendWait3()) return false;
    value =
        std::uint16_t(kavex::TestSeam(kavex::Link()).ReplyFrame[1] | kavex::TestSeam(kavex::Link()).ReplyFrame[2] << 8);
    return true;
  };
  std::uint16_t first = 0, second = 0, third = 0;
  kavex::Link().InTurn([&] {
    EXPECT_FALSE(read(0x100, first));
    // Each of the next reads gets its own register's value, whenever the
    // late reply lands.
    EXPECT_TRUE(read(0x102, second));
    EXPECT_TRUE(read(0x104, third));
  });
  EXPECT_EQ(second, 0x2222);
  EXPECT_EQ(third, 0x3333);
  EXPECT_GE(kavex::TestSeam(kavex::Link()).LateBytesDropped(), 3);
}

// What a request waits for after the one before it, and what it takes for
// its own answer, on the converter's line: an answered read leaves nothing
// to wait for; an unanswered one makes the next read wait once, until its
// reply can no longer come (the longest reply delay after it went out), and
// its late reply is dropped; noise on the line (a byte every 200 ms) does not
// make that wait longer, nor keep any request from going out; a stray byte
// before or behind a word's three makes the answer doubtful: no word is
// taken from it. Every read that is taken has its own register's value. The
// table runs under each way the line hands the answers over
// (line_deliveries.h): whole, byte by byte, cut with pauses of up to 20 ms,
// and with a stray byte beside every third answer, which makes just that
// read doubtful and leaves the next one whole.
struct SettleCase {
  const char* name;
  std::function<void(SimulatedConverter&)> line;  // before the first read
  bool firstTaken;                                // the first read gives its word
  bool secondWaits;                               // the second read waited for a late reply
  bool doubtful;                                  // the first answer was doubtful
  bool noisy = false;                             // noise on the line may hit any read
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class SettleTest : public SimLinkTest, public ::testing::WithParamInterface<std::tuple<SettleCase, NamedDelivery>> {};

constexpr std::uint16_t kFirstRegister = 0x100;
Fault OnFirstRead(Fault::What what, int value = 0, kavex::sim::Bytes bytes = {}) {
  return Fault{.when = Fault::When::NthRequest, .match = 1, .what = what, .value = value, .bytes = std::move(bytes)};
}

TEST_P(SettleTest, ARequestWaitsOnlyForALateReplyAndTakesOnlyItsOwn) {
  const SettleCase& c = std::get<0>(GetParam());
  const NamedDelivery& d = std::get<1>(GetParam());
  SimOptions options;
  options.delivery = d.delivery;
  StartAndOpen(options);
  constexpr int kReads = 8;
  sim.withModel([](kavex::sim::ConverterModel& m) {
    for (int i = 0; i < kReads; ++i)
      m.setRegister(std::uint16_t(kFirstRegister + 2 * i), std::uint16_t(0x1111 * (i + 1)));
  });
  c.line(sim);
  const int waitsBefore = kavex::TestSeam(kavex::Link()).SettleWaits();
  const int doubtfulBefore = kavex::TestSeam(kavex::Link()).DoubtfulReplies();
  std::vector<int> taken;  // per read: 1 its own word, 0 not taken
  bool wrongWord = false;
  QElapsedTimer clock;
  clock.start();
  kavex::Link().InTurn([&] {
    for (int i = 0; i < kReads; ++i) {
      std::uint16_t value = 0xDEAD;
      const bool ok = kavex::Link().ReadWord(std::uint16_t(kFirstRegister + 2 * i), value);
      taken.push_back(ok ? 1 : 0);
      if (ok && value != 0x1111 * (i + 1)) wrongWord = true;
      if (!ok) {
        EXPECT_EQ(value, 0xDEAD) << "a read not taken changed the word";
      }
      if (i == 0) {
        EXPECT_EQ(kavex::TestSeam(kavex::Link()).SettleWaits() > waitsBefore, false) << "the first read waited";
      }
      if (i == 1) {
        EXPECT_EQ(kavex::TestSeam(kavex::Link()).SettleWaits() > waitsBefore, c.secondWaits);
      }
    }
  });
  const qint64 elapsed = clock.elapsed();
  EXPECT_FALSE(wrongWord) << "a read took another request's answer";
  // The line's stray bytes come with the third and sixth answers, never the first.
  EXPECT_EQ(taken[0], c.firstTaken ? 1 : 0);
  const int strays = d.StrayEvery() ? (kReads - 1) / d.StrayEvery() : 0;
  const bool doubtful = kavex::TestSeam(kavex::Link()).DoubtfulReplies() > doubtfulBefore;
  if (c.doubtful || strays > 0) {
    EXPECT_TRUE(doubtful);
  } else if (!c.noisy) {
    EXPECT_FALSE(doubtful);
  }
  // Every request went out, the first one's wait the only one.
  ASSERT_TRUE(sim.waitForRequests(std::size_t(kReads), 5000));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).SettleWaits() - waitsBefore, c.secondWaits ? 1 : 0);
  // The converter answers every read: all but the first are taken, unless
  // the line added a byte to one's answer, or noise landed in one.
  const int later = int(std::count(taken.begin() + 1, taken.end(), 1));
  if (c.noisy) {
    EXPECT_GE(later, kReads - 1 - strays - 2);
  } else {
    EXPECT_EQ(later, kReads - 1 - strays);
  }
  // The second read went out only once the first one's reply could no
  // longer come: not before the longest reply delay after the first (less
  // what a busy machine may have held the converter's note of the first
  // request up by).
  const auto times = sim.requestTimes();
  if (c.secondWaits) {
    EXPECT_GE(times[1] - times[0], kavex::kLongestReplyDelayMs - 50);
  }
  // A bounded wait: the reads end in seconds, noise or not.
  EXPECT_LT(elapsed, 5000);
  if (c.noisy) {
    EXPECT_GE(kavex::TestSeam(kavex::Link()).LateBytesDropped(), 1) << "no noise came during the wait";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SettleTest,
    ::testing::Combine(
        ::testing::Values(
            SettleCase{"Answered", [](SimulatedConverter&) {}, true, false, false},
            SettleCase{"Unanswered",
                       [](SimulatedConverter& sim) {
                         sim.withModel(
                             [](kavex::sim::ConverterModel& m) { m.setRegisterSilent(kFirstRegister, true); });
                       },
                       false, true, false},
            SettleCase{"AnsweredLate",
                       [](SimulatedConverter& sim) { sim.addFault(OnFirstRead(Fault::What::Delay, 300)); }, false, true,
                       false},
            SettleCase{"UnansweredOnANoisyLine",
                       [](SimulatedConverter& sim) {
                         sim.withModel([](kavex::sim::ConverterModel& m) {
                           m.setRegisterSilent(kFirstRegister, true);
                           m.setLineNoise(0x55, 200);
                         });
                       },
                       false, true, false, true},
            SettleCase{
                "AStrayByteBeforeTheAnswer",
                [](SimulatedConverter& sim) {
                  sim.addFault(OnFirstRead(Fault::What::Prepend, 0, kavex::sim::Bytes{0x55}));
                },
                false, false, true},
            SettleCase{"AStrayByteBehindTheAnswer",
                       [](SimulatedConverter&
                              sim) { sim.addFault(OnFirstRead(Fault::What::Append, 0, kavex::sim::Bytes{0x55})); },
                       false, false, true}),
        ::testing::ValuesIn(LookDeliveries())),
    [](const ::testing::TestParamInfo<std::tuple<SettleCase, NamedDelivery>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A busy machine holds the converter up for 300 ms, three times the read's
// time: an answer it gives at once still counts, and one it never gives, or
// gives later than the read's time on purpose, still ends the read (without
// waiting the few seconds a held-up answer is given at most).
struct HeldUpCase {
  const char* name;
  std::optional<Fault> fault;
  bool answered;
};

void PrintTo(const HeldUpCase& c, std::ostream* os) { *os << c.name; }

class HeldUpConverterTest : public SimLinkTest, public ::testing::WithParamInterface<HeldUpCase> {};

TEST_P(HeldUpConverterTest, TheConverterNotTheMachineDecidesWhetherARequestWasAnswered) {
  const HeldUpCase& c = GetParam();
  StartAndOpen();
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x100, 0x1234); });
  if (c.fault) sim.addFault(*c.fault);
  std::promise<void> holding;
  std::thread holder([&] {
    sim.withModel([&](kavex::sim::ConverterModel&) {
      holding.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
  });
  holding.get_future().wait();
  QElapsedTimer clock;
  clock.start();
  bool ok = false;
  kavex::Link().InTurn([&] {
    SetTx(0x0C, 0x00, 0x01);
    ok = kavex::TestSeam(kavex::Link()).SendWait3();
  });
  const qint64 elapsed = clock.elapsed();
  holder.join();
  EXPECT_EQ(ok, c.answered);
  if (ok) {
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[1] | kavex::TestSeam(kavex::Link()).ReplyFrame[2] << 8, 0x1234);
  }
  EXPECT_LT(elapsed, 4000) << "the read waited for an answer that was not coming";
  ASSERT_TRUE(sim.waitForRequests(1, 5000));
  EXPECT_EQ(sim.requestLogHex().front(), "0C 00 01");
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldUpConverterTest,
                         ::testing::Values(HeldUpCase{"AnswersAtOnce", std::nullopt, true},
                                           HeldUpCase{"Silent", Fault{.what = Fault::What::NoReply}, false},
                                           HeldUpCase{"AnswersAfterTheTimeOut",
                                                      Fault{.what = Fault::What::Delay, .value = 400}, false}),
                         [](const ::testing::TestParamInfo<HeldUpCase>& info) { return std::string(info.param.name); });

TEST_F(SimLinkTest, ASequenceLendsTheLinkToPollersOnlyBetweenItsRequests) {
  StartAndOpen();
  // What a poller gets when its tick comes at each moment of a sequence.
  std::vector<std::string> got;
  auto poll = [&got](const char* when) {
    kavex::LinkTurn turn = kavex::Link().TryTurn();
    got.push_back(std::string(when) + (turn ? ":lent" : ":refused"));
    if (!turn) return;
    SetTx(0x0C, 0x60, 0x08);
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3());
  };
  auto atLendPoint = [&](const char* when) {
    QTimer::singleShot(0, [&poll, when] { poll(when); });
    kavex::PauseBetweenRequests(20);
  };
  kavex::Link().StartCommand([&] {
    {
      kavex::SequenceScope sequence(kavex::Sharing::LendBetweenRequests);
      atLendPoint("between");
      {
        kavex::NoLendScope transaction;
        atLendPoint("transaction");
      }
      poll("no lend point");
    }
    {
      kavex::SequenceScope download(kavex::Sharing::Exclusive);
      atLendPoint("exclusive");
    }
    // Back in the sequence's own turn: its request goes out as usual.
    SetTx(0x0C, 0x5C, 0x08);
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3());
  });
  EXPECT_EQ(got, (std::vector<std::string>{"between:lent", "transaction:refused", "no lend point:refused",
                                           "exclusive:refused"}));
  ASSERT_TRUE(sim.waitForRequests(2, 2000));
  EXPECT_EQ(sim.requestLogHex(), (std::vector<std::string>{"0C 60 08", "0C 5C 08"}));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).SendsOutsideTurn(), 0);
  EXPECT_FALSE(kavex::Link().TurnHeld());
}

TEST_F(SimLinkTest, SendWaitFrame24WaitsForTwentyFourBytes) {
  // The identification with 8 bytes more stands in for the test mode's
  // longer frames.
  StartAndOpen();
  sim.addFault(Fault{
      .when = Fault::When::Command, .match = 0x06, .what = Fault::What::Append, .bytes = kavex::sim::Bytes(8, 0xA5)});
  std::memset(kavex::TestSeam(kavex::Link()).ReplyFrame, 0x77, sizeof kavex::TestSeam(kavex::Link()).ReplyFrame);
  kavex::TestSeam(kavex::Link()).SetHexTrace(QStringLiteral("old"));
  SetTx(0x06);
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWaitFrame24(500));
  EXPECT_EQ(kavex::Link().RxCount(), 24);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ByteReceived, 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[16], 0xA5);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[23], 0xA5);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[24], 0);  // the frame was cleared first
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).HexTrace().startsWith(QStringLiteral("old")));  // the trace was not

  // 16 bytes are not enough.
  sim.clearFaults();
  SetTx(0x06);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWaitFrame24(200));
  EXPECT_EQ(kavex::Link().RxCount(), 16);
}

TEST_F(SimLinkTest, SendBootPageSendsTheLoadersPage) {
  StartAndOpen();
  // A page the converter reads as one word read and 42 requests it does not
  // answer (and one byte more): the word's three reply bytes end the wait.
  std::uint8_t page[130];
  std::memset(page, 0x0D, 130);
  std::memcpy(page, "\x0C\x01\x00", 3);
  sim.addFault(Fault{.when = Fault::When::Command, .match = 0x0D, .what = Fault::What::NoReply});
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendBootPage(500, page));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 0x0C);
  ASSERT_TRUE(sim.waitForRequests(43, 1000));
  EXPECT_EQ(sim.requestLogHex().front(), "0C 01 00");
  EXPECT_EQ(sim.requestLogHex().back(), "0D 0D 0D");

  sim.clearRequestLog();
  std::memset(page, 0x0D, 130);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendBootPage(100, page));
}

// Nothing comes over a port that is gone: a wait on it ends at once, also
// one that waits on its own after a request (the converter unplugged).
TEST_F(SimLinkTest, AWaitOnAPortThatIsGoneEndsAtOnce) {
  StartAndOpen();
  sim.hangUp();
  kavex::Link().LineLost();
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(kavex::Link().WaitFor([] { return false; }, 5000));
  EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(SimLinkTest, SendWaitAny10sSucceedsOnTheFirstByte) {
  StartAndOpen();
  SetTx(0x10, 0x00, 0x00);  // a wrong key: refused with one byte
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWaitAny10s());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 'N');
}

TEST_F(SimLinkTest, BlockRepliesAreCompleteAfterTheAckAndTheWait) {
  // The read's exchange for each block: the acknowledgement through
  // SendWaitAck, then a wait for ReplyComplete that expects the rest.
  StartAndOpen();
  SetTx(0x10, kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]);
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWaitAck());
  ASSERT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 0xD0);
  for (int b : {0, 255, 256, 306}) {
    kavex::TestSeam(kavex::Link()).SetReplyComplete(0);
    SetTx(0x23, std::uint8_t(b & 0xFF), std::uint8_t(b >> 8));
    ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWaitAck()) << b;
    ASSERT_TRUE(kavex::Link().WaitFor([] { return kavex::TestSeam(kavex::Link()).ReplyComplete() == 1; }, 1000,
                                      33 - kavex::Link().RxCount()))
        << b;
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 'J');
    const auto block = sim.block(b);
    EXPECT_EQ(0, std::memcmp(kavex::TestSeam(kavex::Link()).ReplyFrame + 1, block.data(), 32)) << b;
    EXPECT_EQ(kavex::Link().RxCount(), 0);
  }
  // A reply one byte short: the wait ends at its time-out and the 32 bytes
  // that came are counted, none left behind for the next request.
  sim.addFault(Fault{.when = Fault::When::Command, .match = 0x23, .what = Fault::What::SilenceAfter, .value = 32});
  kavex::TestSeam(kavex::Link()).SetReplyComplete(0);
  SetTx(0x23, 7, 0);
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWaitAck());
  EXPECT_FALSE(kavex::Link().WaitFor([] { return kavex::TestSeam(kavex::Link()).ReplyComplete() == 1; }, 300,
                                     33 - kavex::Link().RxCount()));
  EXPECT_EQ(kavex::Link().RxCount(), 32);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->InputCount(), 0);
}

// ---- the port list -------------------------------------------------------------

TEST_F(SimLinkTest, PortListKeepsThePortsThatOpen) {
  StartAndOpen();
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  SimulatedConverter busy;
  const QString busyPath = QString::fromStdString(busy.start());
  QSerialPort other;  // another program has this one
  other.setPortName(busyPath);
  ASSERT_TRUE(other.open(QIODevice::ReadWrite));

  const QString simPath = QString::fromStdString(sim.path());
  qputenv("KAVEX_PORTS",
          (QStringLiteral("/dev/kavex-no-such-port:") + busyPath + QLatin1Char(':') + simPath).toLocal8Bit());
  kavex::Link().EnumerateComPorts();
  EXPECT_EQ(kavex::Link().ComPortCount(), 1);
  EXPECT_EQ(kavex::Link().ComPortName(0), simPath);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  // The busy port said so; the missing one did not.
  ASSERT_EQ(portErrors.size(), 1u);
  EXPECT_TRUE(portErrors[0].startsWith(QStringLiteral("Error 5: "))) << portErrors[0].toStdString();
  other.close();
  busy.stop();
}

TEST_F(SimLinkTest, PseudoTerminalQuirksAreNoErrors) {
  StartAndOpen();
  auto* port = kavex::TestSeam(kavex::Link()).ComPort;
  EXPECT_TRUE(port->IsPseudoTerminal());
  port->Parity = kavex::TParity::Even;
  EXPECT_TRUE(port->ApplySettings());
  EXPECT_TRUE(port->SetDTR(true));
  EXPECT_TRUE(port->SetRTS(false));
  EXPECT_TRUE(portErrors.empty());
  // Still talking at 8E1 as far as the pseudo-terminal goes.
  SetTx(0x06);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendIdentRequest());
}

}  // namespace

}  // namespace link_sim_test
}  // namespace
