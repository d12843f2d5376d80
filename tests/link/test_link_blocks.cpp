// The link alone, without any window, against the simulated converter on a
// pseudo-terminal: the probes, configuration mode, block read and block
// write, and how operations take turns on the link.
#include <QTimer>

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/line_deliveries.h"
#include "support/core/link_fixture.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"

namespace {
namespace link_blocks_test {

namespace {

using kavex::CurveHeaderMode;
using kavex::sim::Bytes;
using kavex::sim::Fault;
using kavex::sim::SimOptions;

using LinkBlockTest = SimulatedConverterTest<LinkTest>;

TEST_F(LinkBlockTest, ProbesFindTheConverterAndLearnItsType) {
  SimOptions options;
  options.typeCode = "0918";
  sim.start(options);
  sim.setPortsEnvironment();
  link->EnumerateComPorts();
  ASSERT_EQ(kavex::Link().ComPortCount(), 1);
  EXPECT_EQ(kavex::TestSeam(*link).ProbePorts(kavex::ProbeOrder::FastLineFirst), kavex::ProbeOutcome::Newer);
  EXPECT_EQ(link->TypeCode(), QStringLiteral("0918"));
  EXPECT_EQ(link->Connected(), 1);
  EXPECT_EQ(kavex::TestSeam(*link).ComPort->BaudRate, 115200);
  EXPECT_TRUE(portErrors.empty());

  sim.stop();
  SimOptions older;
  older.generation = kavex::sim::Generation::Older;
  older.baud = 9600;
  sim.start(older);
  sim.setPortsEnvironment();
  link->EnumerateComPorts();
  EXPECT_EQ(kavex::TestSeam(*link).ProbePorts(kavex::ProbeOrder::SlowLineFirst), kavex::ProbeOutcome::Older);
  EXPECT_EQ(kavex::TestSeam(*link).ComPort->BaudRate, 9600);
}

TEST_F(LinkBlockTest, ReadsAndWritesBlocksInConfigurationMode) {
  SimOptions options;
  options.demoMemory = false;
  StartAndOpen(options);
  // Outside configuration mode the converter refuses blocks.
  std::array<std::uint8_t, 32> data{};
  EXPECT_FALSE(link->ReadBlock(3, data.data()));
  ASSERT_TRUE(link->EnterConfigMode());

  std::array<std::uint8_t, 32> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0xA0 + i);
  CurveHeaderMode headers = CurveHeaderMode::Unknown;
  int sent = 0;
  for (int b : {5, 300}) {
    ASSERT_TRUE(link->WriteBlock(
        b, block.data(), [&] { ++sent; }, headers))
        << b;
    ASSERT_TRUE(link->ReadBlock(b, data.data())) << b;
    EXPECT_EQ(data, block) << b;
    const auto stored = sim.block(b);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), block.begin())) << b;
  }
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(headers, CurveHeaderMode::Answered);

  // A refused data block is not written, a refused header sends no data.
  sim.addFault(Fault{.when = Fault::When::Block, .match = 6, .onData = true, .what = Fault::What::Refuse});
  EXPECT_FALSE(link->WriteBlock(6, block.data(), nullptr, headers));
  sim.clearFaults();
  sim.clearRequestLog();
  sim.addFault(Fault{.when = Fault::When::Block, .match = 301, .what = Fault::What::Refuse});
  EXPECT_FALSE(link->WriteBlock(301, block.data(), nullptr, headers));
  Pump(50);
  EXPECT_EQ(sim.requestLog().back().size(), 3u);
  // A block answered short fails the read.
  sim.addFault(Fault{.when = Fault::When::Command, .match = 0x23, .what = Fault::What::SilenceAfter, .value = 20});
  EXPECT_FALSE(link->ReadBlock(7, data.data()));
}

// A general block's header answered after its 200 ms, 250 ms or 450 ms
// late: the write fails, and the converter, having taken the header, waits
// half a second from its answer for the data. What the program sends next
// (the same write once more, or a block read) goes out only once the
// converter has given up waiting: it never lands in the block as its data.
TEST_F(LinkBlockTest, AfterAGeneralHeaderAnsweredLateNothingReachesTheBlockAsData) {
  SimOptions options;
  options.demoMemory = false;
  StartAndOpen(options);
  ASSERT_TRUE(link->EnterConfigMode());
  std::array<std::uint8_t, 32> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0x40 + i);
  for (int lateMs : {250, 450}) {
    SCOPED_TRACE(lateMs);
    const auto before = sim.block(300);
    sim.addFault({.when = Fault::When::Block, .match = 300, .what = Fault::What::Delay, .value = lateMs, .times = 1});
    CurveHeaderMode headers = CurveHeaderMode::Unknown;
    EXPECT_FALSE(link->WriteBlock(300, block.data(), nullptr, headers));
    std::array<std::uint8_t, 32> read{};
    EXPECT_TRUE(link->ReadBlock(300, read.data()));
    EXPECT_EQ(sim.block(300), before) << "a request was taken for the block's data";
    EXPECT_TRUE(std::equal(read.begin(), read.end(), before.begin()));
    EXPECT_TRUE(link->WriteBlock(300, block.data(), nullptr, headers));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), sim.block(300).begin()));
    block[0] ^= 0xFF;
  }
}

TEST_F(LinkBlockTest, CurveHeadersOfASilentConverterAreLearnedOnce) {
  SimOptions options;
  options.demoMemory = false;
  options.silentCurveHeaders = true;
  StartAndOpen(options);
  ASSERT_TRUE(link->EnterConfigMode());
  std::array<std::uint8_t, 32> block{};
  block.fill(0x5C);
  CurveHeaderMode headers = CurveHeaderMode::Unknown;
  for (int b = 16; b < 20; ++b) ASSERT_TRUE(link->WriteBlock(b, block.data(), nullptr, headers)) << b;
  EXPECT_EQ(headers, CurveHeaderMode::Silent);
  for (int b = 16; b < 20; ++b) EXPECT_EQ(sim.block(b)[0], 0x5C) << b;
  // General blocks still answer their headers.
  EXPECT_TRUE(link->WriteBlock(262, block.data(), nullptr, headers));
  // A refused curve block is seen in the answer to its data.
  sim.addFault(Fault{.when = Fault::When::Block, .match = 21, .onData = true, .what = Fault::What::Refuse});
  EXPECT_FALSE(link->WriteBlock(21, block.data(), nullptr, headers));
}

// What the converter answers to a block write begins with "J", after the
// header and after the data. Whatever comes before the data's "J" (noise, a
// burst long enough to fill a block reply) or in its place (an answer after
// its time) fails the block, so does a second "J" behind one; what trails
// a "J" (a CR, a noise byte behind it) does not. The next request never takes what came late for its own
// reply.
Bytes Noise(int count) { return Bytes(std::size_t(count), 0x13); }

struct ShapeCase {
  const char* name;
  std::vector<Fault> faults;  // aimed at block 299 or 300, the two blocks written
  bool written;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class BlockAnswerShapeTest : public LinkBlockTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BlockAnswerShapeTest, OnlyTheConvertersOwnAnswersWriteTheBlocks) {
  const ShapeCase& c = GetParam();
  SimOptions options;
  options.demoMemory = false;
  StartAndOpen(options);
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x208, 0x5A5A); });
  ASSERT_TRUE(link->EnterConfigMode());
  for (const Fault& f : c.faults) sim.addFault(f);
  std::array<std::uint8_t, 32> block{};
  block.fill(0x6B);
  CurveHeaderMode headers = CurveHeaderMode::Unknown;
  const bool written =
      link->WriteBlock(299, block.data(), nullptr, headers) && link->WriteBlock(300, block.data(), nullptr, headers);
  EXPECT_EQ(written, c.written);
  // The next request never takes what came late for its own reply: a read
  // that a late byte lands in is doubtful, not read; the next one is read.
  sim.clearFaults();
  std::uint16_t status = 0;
  bool read = false;
  for (int i = 0; i < 3 && !read; ++i) read = link->ReadWord(0x208, status);
  EXPECT_TRUE(read);
  EXPECT_EQ(status, 0x5A5A);
}

Fault OnData(int block, Fault::What what, Bytes bytes = {}, int value = 0, int pauseMs = 0) {
  return Fault{.when = Fault::When::Block,
               .match = block,
               .onData = true,
               .what = what,
               .value = value,
               .pauseMs = pauseMs,
               .bytes = std::move(bytes)};
}

Fault OnHeader(int block, Fault::What what, Bytes bytes = {}) {
  return Fault{.when = Fault::When::Block, .match = block, .what = what, .bytes = std::move(bytes)};
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BlockAnswerShapeTest,
    ::testing::Values(
        ShapeCase{"ExactAnswers", {}, true},
        ShapeCase{"ACrBehindEveryJ",
                  {OnHeader(299, Fault::What::Append, Bytes{0x0D}), OnData(299, Fault::What::Append, Bytes{0x0D}),
                   OnHeader(300, Fault::What::Append, Bytes{0x0D}), OnData(300, Fault::What::Append, Bytes{0x0D})},
                  true},
        ShapeCase{"NoiseBeforeTheHeadersJ", {OnHeader(299, Fault::What::Prepend, Noise(1))}, false},
        ShapeCase{"NoiseBehindTheHeadersJ", {OnHeader(300, Fault::What::Append, Noise(1))}, true},
        ShapeCase{"NoiseBeforeTheDatasJ", {OnData(299, Fault::What::Prepend, Noise(2))}, false},
        ShapeCase{"NoiseBehindTheDatasJ", {OnData(299, Fault::What::Append, Noise(1))}, true},
        // A second "J" behind one: which is the data's own is not known (the
        // one behind the header's came before the data went out).
        ShapeCase{"ASecondJBehindTheHeadersJ", {OnHeader(299, Fault::What::Append, Bytes{0x4A})}, false},
        ShapeCase{"ASecondJBehindTheDatasJ", {OnData(299, Fault::What::Append, Bytes{0x4A, 0x4E, 0x00})}, false},
        ShapeCase{"NoiseLongBehindTheLastDatasJ",
                  {OnData(300, Fault::What::Append, Noise(1)), OnData(300, Fault::What::Split, {}, 1, 15)},
                  true},
        ShapeCase{"ABlockReplysWorthOfNoiseThenJ", {OnData(299, Fault::What::Prepend, Noise(32))}, false},
        ShapeCase{"MoreThanABlockReplyThenJ", {OnData(300, Fault::What::Prepend, Noise(40))}, false},
        // 32 bytes of noise, and 30 ms later 00 4A.
        ShapeCase{"NoiseThenALateZeroAndJ",
                  {OnData(299, Fault::What::Prepend, Noise(32)), OnData(299, Fault::What::WrongFirstByte, {}, 0x00),
                   OnData(299, Fault::What::Append, Bytes{0x4A}), OnData(299, Fault::What::Split, {}, 32, 30)},
                  false},
        ShapeCase{"TheDatasJAfterItsTime", {OnData(300, Fault::What::Delay, {}, 600)}, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Block writes under each way the line hands the answers over
// (line_deliveries.h): a converter that answers its headers, one that leaves
// curve headers unanswered, one that ends each answer with a CR (which a
// line that cuts answers hands over apart from its "J" or "D0", after the
// next request went out), and one whose
// header of block 34 is answered 230 ms late, which keeps the data sent
// meanwhile or loses them. A block counts as written only when the
// converter holds it: a header's late "J" is never the data's answer. On a
// line that hands answers over whole, in pieces or byte by byte, each
// converter's blocks are written, but the one whose data were lost.
struct BlockLineCase {
  const char* name;
  bool silentHeaders = false;
  bool dropsEarlyData = false;
  std::vector<Fault> faults;
  int lost = -1;  // the block whose data the converter lost (the write stops there)
};

void PrintTo(const BlockLineCase& c, std::ostream* os) { *os << c.name; }

class BlockLineTest : public LinkBlockTest,
                      public ::testing::WithParamInterface<std::tuple<BlockLineCase, NamedDelivery>> {};

const Fault kHeaderLate{.when = Fault::When::Block, .match = 34, .what = Fault::What::Delay, .value = 230, .times = 1};

TEST_P(BlockLineTest, ABlockCountsAsWrittenOnlyWhenTheConverterHoldsIt) {
  const BlockLineCase& c = std::get<0>(GetParam());
  const NamedDelivery& d = std::get<1>(GetParam());
  SimOptions options;
  options.demoMemory = false;
  options.silentCurveHeaders = c.silentHeaders;
  options.dropsDataBeforeHeaderAnswer = c.dropsEarlyData;
  options.delivery = d.delivery;
  StartAndOpen(options);
  for (const Fault& f : c.faults) sim.addFault(f);
  ASSERT_TRUE(link->EnterConfigMode());
  CurveHeaderMode headers = CurveHeaderMode::Unknown;
  std::vector<int> written, notHeld;
  int stoppedAt = -1;
  for (int b : {32, 33, 34, 35, 300}) {
    std::array<std::uint8_t, 32> block{};
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = std::uint8_t(b + 3 * i);
    const bool ok = link->WriteBlock(b, block.data(), nullptr, headers);
    if (!ok) {
      stoppedAt = b;
      break;
    }
    written.push_back(b);
    const auto held = sim.block(b);
    if (!std::equal(held.begin(), held.end(), block.begin())) notHeld.push_back(b);
  }
  EXPECT_TRUE(notHeld.empty()) << "blocks taken as written that the converter does not hold: "
                               << ::testing::PrintToString(notHeld);
  if (d.StrayEvery() == 0) {
    EXPECT_EQ(stoppedAt, c.lost) << "written: " << ::testing::PrintToString(written);
    if (c.lost < 0) {
      EXPECT_EQ(headers, c.silentHeaders ? CurveHeaderMode::Silent : CurveHeaderMode::Answered);
    }
  } else if (c.lost >= 0) {
    EXPECT_TRUE(stoppedAt >= 0 && stoppedAt <= c.lost) << "written: " << ::testing::PrintToString(written);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BlockLineTest,
    ::testing::Combine(
        ::testing::Values(
            BlockLineCase{"AnsweredHeaders", false, false, {}}, BlockLineCase{"SilentHeaders", true, false, {}},
            BlockLineCase{"ACrBehindEachAnswer",
                          false,
                          false,
                          {{.when = Fault::When::Command, .match = 0x10, .what = Fault::What::Append, .bytes = {0x0D}},
                           {.when = Fault::When::Command, .match = 0x22, .what = Fault::What::Append, .bytes = {0x0D}},
                           {.when = Fault::When::Command,
                            .match = 0x22,
                            .onData = true,
                            .what = Fault::What::Append,
                            .bytes = {0x0D}}}},
            BlockLineCase{"AHeaderAnsweredLateTheDataKept", false, false, {kHeaderLate}},
            BlockLineCase{"AHeaderAnsweredLateTheDataLost", false, true, {kHeaderLate}, 34}),
        ::testing::ValuesIn(LineDeliveries())),
    [](const ::testing::TestParamInfo<std::tuple<BlockLineCase, NamedDelivery>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The first curve header of a write stays unanswered for its whole 200 ms:
// the converter is taken for one that leaves curve headers unanswered. When
// its "J" comes only after the data (250 ms), that "J" cannot be told from
// the data's answer there: the block is read back, and a converter that
// lost the data, having answered late, fails the block; one that keeps
// them is seen to answer its headers after all, by the second "J".
TEST_F(LinkBlockTest, AFirstCurveHeaderAnsweredAfterItsTimeIsNeverTakenForTheDatasAnswer) {
  for (bool drops : {true, false}) {
    SCOPED_TRACE(drops ? "the data lost" : "the data kept");
    SimOptions options;
    options.demoMemory = false;
    options.dropsDataBeforeHeaderAnswer = drops;
    StartAndOpen(options);
    ASSERT_TRUE(link->EnterConfigMode());
    sim.addFault({.when = Fault::When::Block, .match = 16, .what = Fault::What::Delay, .value = 250, .times = 1});
    std::array<std::uint8_t, 32> block{};
    block.fill(0x3C);
    CurveHeaderMode headers = CurveHeaderMode::Unknown;
    const bool ok = link->WriteBlock(16, block.data(), nullptr, headers);
    EXPECT_EQ(ok, !drops);
    EXPECT_EQ(sim.block(16)[0], drops ? 0 : 0x3C);
    if (!drops) {
      EXPECT_EQ(headers, CurveHeaderMode::Answered);
      // The next block goes as with any converter that answers its headers.
      EXPECT_TRUE(link->WriteBlock(17, block.data(), nullptr, headers));
      EXPECT_EQ(sim.block(17)[0], 0x3C);
    }
    CloseAndStop();
  }
}

TEST_F(LinkBlockTest, OperationsTakeTurns) {
  // A periodic tick gets the link when it is free, not while a command holds it.
  {
    kavex::LinkTurn poll = link->TryTurn();
    ASSERT_TRUE(poll);
    EXPECT_FALSE(link->TryTurn());
    // A command started meanwhile waits for the poll and then runs.
    int runs = 0;
    EXPECT_EQ(link->StartCommand([&] { ++runs; }), kavex::ConverterLink::Start::Queued);
    EXPECT_EQ(link->StartCommand([&] { ++runs; }), kavex::ConverterLink::Start::Refused);
    EXPECT_EQ(runs, 0);
    poll.Release();
    EXPECT_FALSE(link->TryTurn());  // the waiting command goes first
    Pump(20);
    EXPECT_EQ(runs, 1);
  }
  bool innerPoll = true;
  kavex::ConverterLink::Start inner = kavex::ConverterLink::Start::Now;
  EXPECT_EQ(link->StartCommand([&] {
    EXPECT_TRUE(link->CommandRunning());
    innerPoll = static_cast<bool>(link->TryTurn());
    inner = link->StartCommand([] {});
  }),
            kavex::ConverterLink::Start::Now);
  EXPECT_FALSE(innerPoll);
  EXPECT_EQ(inner, kavex::ConverterLink::Start::Refused);
  EXPECT_FALSE(link->TurnHeld());
  EXPECT_TRUE(link->TryTurn());
}

}  // namespace

}  // namespace link_blocks_test
}  // namespace
