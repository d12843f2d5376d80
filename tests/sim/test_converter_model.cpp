// The simulated converter's answers, checked byte for byte against what the
// converter is known to send, with a clock the test drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "converter_model.h"
#include "demo_memory.h"

namespace {
namespace converter_model_test {

using namespace kavex::sim;

namespace {

// Narrows each int to a byte, so characters such as '$' fit into a request.
Bytes bytesOf(std::initializer_list<int> list) {
  Bytes b;
  for (int v : list) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Command, then the block number low byte first: block 261 gives 05 01.
Bytes blockRequest(std::uint8_t command, int block) {
  return Bytes{command, static_cast<std::uint8_t>(block & 0xFF), static_cast<std::uint8_t>(block >> 8)};
}

// n bytes counting up from start and wrapping past 0xFF.
Bytes pattern(std::size_t n, std::uint8_t start) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(start + i);
  return b;
}

// A converter and a clock in milliseconds.
struct Line {
  ConverterModel model;
  // Moved only by collect and by the tests themselves, never by the model.
  double now = 1000;

  explicit Line(ConverterModel m = ConverterModel()) : model(std::move(m)) {}

  // Baud 0 is passed unless a rate is given.
  void send(const Bytes& bytes, int baud = 0) { model.receive(bytes, now, baud); }
  // Everything due within `ms` from now.
  Bytes collect(double ms = 5) {
    now += ms;
    return model.takeDue(now).bytes;
  }
  // Sends the request and returns what is due within 5 ms.
  Bytes ask(const Bytes& request) {
    send(request);
    return collect();
  }
  // Asserts that the converter answers D0 to the configuration request carrying its own key.
  void enterConfig() {
    const kavex::ConfigKey k = model.configKey();
    ASSERT_EQ(toHex(ask(Bytes{kCmdEnterConfig, k[0], k[1]})), "D0");
  }
};

// ---------------------------------------------------------------- requests and replies

struct ExchangeCase {
  const char* name;
  std::string type;
  Generation generation;
  // Whether the model starts already in configuration mode, which block reads need.
  bool configMode;
  Bytes request;
  std::string reply;  // hex; empty = no answer
};

// Names each case in gtest's output.
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class SimExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(SimExchange, AnswersAsTheConverterDoes) {
  const ExchangeCase& c = GetParam();
  // Each case builds its model from type and generation, loaded with that type's demo memory.
  ConverterModel m(c.type, c.generation);
  m.setMemory(demoMemory(c.type));
  m.setConfigMode(c.configMode);
  Line line(m);
  EXPECT_EQ(toHex(line.ask(c.request)), c.reply);
}

// Bytes 261 * 32 up to 262 * 32 of the demo memory, which the ReadBlock case expects after 4A.
const std::string kBlock261 = [] {
  Bytes b = demoMemory("0875");
  return toHex(Bytes(b.begin() + 261 * 32, b.begin() + 262 * 32));
}();

// Single requests: 01 and 08 are echoed, 0C reads a register addressed low byte first, and block
// requests get 4A with data or 4E. Block 0x133 = 307 lies beyond the 9824 / 32 = 307 blocks
// (0..306). An unknown first byte gets no answer even in configuration mode.
INSTANTIATE_TEST_SUITE_P(
    Requests, SimExchange,
    ::testing::Values(
        ExchangeCase{"Identify", "0875", Generation::Newer, false, bytesOf({0x06, 0, 0}),
                     toHex(textBytes("0875 V4.12 2021 "))},
        ExchangeCase{"IdentifyReportsTheTypeCode", "0948", Generation::Newer, false, bytesOf({0x06, 0, 0}),
                     toHex(textBytes("0948 V4.12 2021 "))},
        ExchangeCase{"OlderGenerationDoesNotIdentify", "0743", Generation::Older, false, bytesOf({0x06, 0, 0}), ""},
        ExchangeCase{"SetSpeedEchoes", "0875", Generation::Newer, false, bytesOf({0x01, 0xD2, 0x04}), "01 D2 04"},
        ExchangeCase{"SetSpeedZeroIsNoOlderGenerationMark", "0875", Generation::Newer, false, bytesOf({0x01, 0, 0}),
                     "01 00 00"},
        ExchangeCase{"OlderGenerationProbe", "0743", Generation::Older, false, bytesOf({0x01, 0, 0}), "C1 00 00"},
        ExchangeCase{"SetPassword", "0875", Generation::Newer, false, bytesOf({0x08, 0x39, 0x30}), "08 39 30"},
        ExchangeCase{"ReadStatusWordStopped", "0875", Generation::Newer, false, bytesOf({0x0C, 0x60, 0x08}),
                     "0C 40 00"},
        ExchangeCase{"ReadErrorWord", "0875", Generation::Newer, false, bytesOf({0x0C, 0x5C, 0x08}), "0C 00 00"},
        ExchangeCase{"StatusWordOfOtherTypes", "0873", Generation::Newer, false, bytesOf({0x0C, 0x08, 0x02}),
                     "0C 40 00"},
        ExchangeCase{"UnknownRegisterReadsZero", "0875", Generation::Newer, false, bytesOf({0x0C, 0x34, 0x12}),
                     "0C 00 00"},
        ExchangeCase{"StartSpindle", "0875", Generation::Newer, false, bytesOf({'$'}), "24 72 00"},
        ExchangeCase{"StopSpindle", "0875", Generation::Newer, false, bytesOf({'%'}), "25 40 00"},
        ExchangeCase{"ConfigurationModeRightKey", "0875", Generation::Newer, false, bytesOf({0x10, 0x4B, 0x58}), "D0"},
        ExchangeCase{"ConfigurationModeWrongKey", "0875", Generation::Newer, false, bytesOf({0x10, 0x41, 0x4C}), "4E"},
        ExchangeCase{"TypesWithTheirOwnKey", "0741", Generation::Newer, false, bytesOf({0x10, 0x41, 0x4C}), "D0"},
        ExchangeCase{"TypesWithTheirOwnKeyRefuseTheDefault", "0871", Generation::Newer, false,
                     bytesOf({0x10, 0x4B, 0x58}), "4E"},
        ExchangeCase{"OlderGenerationKey", "0743", Generation::Older, false, bytesOf({0x10, 0x20, 0x04}), "D0"},
        ExchangeCase{"ReadBlockNeedsConfigurationMode", "0875", Generation::Newer, false, bytesOf({0x23, 0x05, 0x01}),
                     "4E"},
        ExchangeCase{"ReadBlock", "0875", Generation::Newer, true, bytesOf({0x23, 0x05, 0x01}), "4A " + kBlock261},
        ExchangeCase{"ReadBlockBeyondTheMemory", "0875", Generation::Newer, true, bytesOf({0x23, 0x33, 0x01}), "4E"},
        ExchangeCase{"AutomaticMode", "0875", Generation::Newer, false, bytesOf({0x12, 0x4B, 0x58}), "12 4B 58"},
        ExchangeCase{"AutomaticModeWrongKey", "0875", Generation::Newer, false, bytesOf({0x12, 0x4B, 0x00}), "4E"},
        ExchangeCase{"OpenWriteOutsideAutomaticMode", "0875", Generation::Newer, false, bytesOf({0x15, 0x4B, 0x58}),
                     "4E"},
        ExchangeCase{"CloseWrite", "0875", Generation::Newer, false, bytesOf({0x19, 0x4B, 0x58}), "19 4B 58"},
        ExchangeCase{"UnknownRequestGoesUnanswered", "0875", Generation::Newer, true, bytesOf({0x7F, 0, 0}), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- block writes

TEST(SimBlockWrite, HeaderAndDataAreAcknowledgedAndTheDataStored) {
  Line line;
  line.enterConfig();
  const Bytes data = pattern(32, 0x40);
  // Header and data each get 4A.
  EXPECT_EQ(toHex(line.ask(blockRequest(kCmdWriteBlock, 261))), "4A");
  EXPECT_EQ(toHex(line.ask(data)), "4A");
  const Block stored = line.model.block(261);
  EXPECT_EQ(Bytes(stored.begin(), stored.end()), data);
  // One log entry: header followed by the data.
  ASSERT_EQ(line.model.requestLog().size(), 2u);
  EXPECT_EQ(toHex(line.model.requestLog()[1]), "22 05 01 " + toHex(data));
}

TEST(SimBlockWrite, WithoutConfigurationModeNothingIsStored) {
  Line line;
  const Bytes before = line.model.memory();
  EXPECT_EQ(toHex(line.ask(blockRequest(kCmdWriteBlock, 5))), "4E");
  // The data that follows at once is swallowed as the write's data, not
  // taken for requests, and refused as well.
  EXPECT_EQ(toHex(line.ask(pattern(32, 0x01))), "4E");
  // Nothing is stored, and only the refused header is logged.
  EXPECT_EQ(line.model.memory(), before);
  EXPECT_EQ(line.model.requestLog().size(), 1u);
}

TEST(SimBlockWrite, DataArrivingAfterAMissedHeaderAnswerIsStillTaken) {
  // A sender that waits 200 ms for the header's answer before it sends the
  // data anyway: the converter is still waiting for them.
  Line line;
  line.enterConfig();
  // NoReply on block 37 silences only the header's answer; the write is still pending.
  line.model.addFault({.when = Fault::When::Block, .match = 37, .what = Fault::What::NoReply});
  EXPECT_EQ(toHex(line.ask(blockRequest(kCmdWriteBlock, 37))), "");
  // The sender's 200 ms wait.
  line.collect(200);
  EXPECT_EQ(toHex(line.ask(pattern(32, 0x10))), "4A");
  EXPECT_EQ(line.model.block(37)[0], 0x10);
}

TEST(SimBlockWrite, DataThatNeverComesIsGivenUp) {
  Line line;
  line.enterConfig();
  const Bytes before = line.model.memory();
  line.ask(blockRequest(kCmdWriteBlock, 260));
  // Waiting past kDataWaitMs ends the pending write.
  line.collect(kDataWaitMs + 10);
  // After the time-out the next bytes are a request again.
  EXPECT_EQ(toHex(line.ask(bytesOf({0x01, 0x10, 0x00}))), "01 10 00");
  EXPECT_EQ(line.model.memory(), before);
  // Configuration, the lone header and the speed request.
  EXPECT_EQ(line.model.requestLog().size(), 3u);
}

TEST(SimBlockWrite, HalfTheDataThenAGapLeavesTheBlockUnchanged) {
  Line line;
  line.enterConfig();
  const Block before = line.model.block(262);
  line.ask(blockRequest(kCmdWriteBlock, 262));
  // 16 of the 32 data bytes, then a gap longer than kByteGapMs abandons the write.
  line.send(pattern(16, 0x70));
  line.collect(kByteGapMs + 10);
  EXPECT_EQ(toHex(line.ask(pattern(16, 0x70))), "");  // 0x70.. are no requests this converter knows
  EXPECT_EQ(line.model.block(262), before);
  // The log shows what arrived: the header with 16 bytes of data.
  EXPECT_EQ(line.model.requestLog()[1].size(), 3u + 16u);
}

TEST(SimAutomaticMode, RowOptionsAndPointWritesAreKeptWithTheirAddresses) {
  Line line;
  // Automatic mode: the request with the key is echoed.
  EXPECT_EQ(toHex(line.ask(bytesOf({0x12, 0x4B, 0x58}))), "12 4B 58");
  struct Step {
    std::uint8_t open;
    int address;
    std::size_t size;
  };
  // Open command, address and data size: 0x17 takes 6 bytes, the others 32; 0xFFFF goes out as FF
  // FF like any address.
  const Step steps[] = {{0x15, 2336, 32}, {0x16, 0xFFFF, 32}, {0x17, 28, 6}};
  const Bytes memoryBefore = line.model.memory();
  for (const Step& s : steps) {
    // Each write is opened (D0), addressed (4A), filled (4A) and closed (echo).
    EXPECT_EQ(toHex(line.ask(bytesOf({s.open, 0x4B, 0x58}))), "D0");
    EXPECT_EQ(toHex(line.ask(blockRequest(kCmdWriteBlock, s.address))), "4A");
    EXPECT_EQ(toHex(line.ask(pattern(s.size, 0x30))), "4A");
    EXPECT_EQ(toHex(line.ask(bytesOf({0x19, 0x4B, 0x58}))), "19 4B 58");
  }
  // Writes are recorded in order with their open command, address and data.
  const auto& writes = line.model.automaticWrites();
  ASSERT_EQ(writes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(writes[i].openCommand, steps[i].open);
    EXPECT_EQ(writes[i].address, steps[i].address);
    EXPECT_EQ(writes[i].data, pattern(steps[i].size, 0x30));
  }
  // Writes by address do not touch the stored blocks.
  EXPECT_EQ(line.model.memory(), memoryBefore);
}

// ---------------------------------------------------------------- the parser

TEST(SimParser, RequestSentByteByByteIsAnswered) {
  Line line;
  // Bytes 20 ms apart still make one request, answered only after the third byte.
  for (std::uint8_t b : bytesOf({0x06, 0x00})) {
    line.send(Bytes{b});
    EXPECT_TRUE(line.collect(20).empty());
  }
  line.send(Bytes{0x00});
  // The identify answer is 16 bytes.
  EXPECT_EQ(line.collect().size(), 16u);
}

TEST(SimParser, AGapInsideARequestStartsAfresh) {
  Line line;
  line.send(bytesOf({0x06}));
  line.collect(kByteGapMs + 10);
  // The lone 06 was forgotten; these three bytes are one whole request.
  EXPECT_EQ(toHex(line.ask(bytesOf({0x01, 0x64, 0x00}))), "01 64 00");
  ASSERT_EQ(line.model.requestLog().size(), 1u);
  EXPECT_EQ(toHex(line.model.requestLog()[0]), "01 64 00");
  // The forgotten byte counts as ignored.
  EXPECT_EQ(line.model.ignoredBytes(), 1u);
}

TEST(SimParser, SeveralRequestsInOneChunkAreAnsweredInOrder) {
  Line line;
  // A stop byte with the two bytes the sender left behind it is one request.
  EXPECT_EQ(toHex(line.ask(bytesOf({0x01, 0x05, 0x00, '%', 0xE6, 0x0B, 0x0C, 0x90, 0x08}))),
            "01 05 00 25 40 00 0C 00 00");  // 0x890 reports the ramp, still at 0
}

TEST(SimParser, StartByteInsideARequestIsAnArgument) {
  Line line;
  // '$' as the second byte of a speed request is echoed as data and starts nothing.
  EXPECT_EQ(toHex(line.ask(bytesOf({0x01, '$', 0x00}))), "01 24 00");
  EXPECT_FALSE(line.model.spindle().running);
}

TEST(SimParser, BytesAtAnotherBaudRateAreNoise) {
  Line line;
  // The default model answers at 115200, as the last request shows.
  line.send(bytesOf({0x06}), 115200);
  // Bytes at the wrong rate also drop the half-read 06: 1 + 2 + 3 = 6 ignored bytes, and none are
  // logged.
  line.send(bytesOf({0x00, 0x00}), 9600);  // resets the parser
  EXPECT_TRUE(line.collect().empty());
  line.send(bytesOf({0x06, 0x00, 0x00}), 9600);
  EXPECT_TRUE(line.collect().empty());
  EXPECT_TRUE(line.model.requestLog().empty());
  EXPECT_EQ(line.model.ignoredBytes(), 6u);
  line.send(bytesOf({0x06, 0x00, 0x00}), 115200);
  EXPECT_EQ(line.collect().size(), 16u);
}

TEST(SimParser, ConverterAt9600) {
  ConverterModel m;
  // The reverse case: at 9600, a request sent at 115200 is noise.
  m.setBaud(9600);
  Line line(m);
  line.send(bytesOf({0x06, 0x00, 0x00}), 115200);
  EXPECT_TRUE(line.collect().empty());
  line.send(bytesOf({0x06, 0x00, 0x00}), 9600);
  EXPECT_EQ(line.collect().size(), 16u);
}

// ---------------------------------------------------------------- faults

struct FaultCase {
  const char* name;
  Fault fault;
  std::vector<Bytes> requests;       // sent one after the other
  std::vector<std::string> replies;  // answer to each, hex
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SimFaults : public ::testing::TestWithParam<FaultCase> {};

// Each case first enters configuration mode, so block reads and writes are allowed, then adds its
// fault.
TEST_P(SimFaults, ChangeTheAnswers) {
  const FaultCase& c = GetParam();
  Line line;
  line.enterConfig();
  line.model.addFault(c.fault);
  ASSERT_EQ(c.requests.size(), c.replies.size());
  for (std::size_t i = 0; i < c.requests.size(); ++i)
    EXPECT_EQ(toHex(line.ask(c.requests[i])), c.replies[i]) << "request " << i;
}

// Speed request 01 10 00, echoed as is.
const Bytes kIdentify = bytesOf({0x06, 0, 0});
const Bytes kSpeed = bytesOf({0x01, 0x10, 0x00});
const std::string kIdentHex = toHex(textBytes("0875 V4.12 2021 "));

// NthRequest counts from the fault on: the configuration request before it is not counted.
// SilenceAfter 32 keeps 32 of the 33 reply bytes, 4A and 31 data bytes. A refused write header
// still swallows and refuses the data behind it; onData moves the fault to the data's answer.
// WrongFirstByte changes only the first byte of the answer it hits.
INSTANTIATE_TEST_SUITE_P(
    Knobs, SimFaults,
    ::testing::Values(
        FaultCase{"NoReplyToTheSecondRequest",
                  {.when = Fault::When::NthRequest, .match = 2, .what = Fault::What::NoReply},
                  {kSpeed, kSpeed, kSpeed},
                  {"01 10 00", "", "01 10 00"}},
        FaultCase{"NoReplyToACommand",
                  {.when = Fault::When::Command, .match = 0x06, .what = Fault::What::NoReply},
                  {kIdentify, kSpeed, kIdentify},
                  {"", "01 10 00", ""}},
        FaultCase{"OnlyAsOftenAsAsked",
                  {.when = Fault::When::Command, .match = 0x01, .what = Fault::What::NoReply, .times = 1},
                  {kSpeed, kSpeed},
                  {"", "01 10 00"}},
        FaultCase{"NoReplyToOneBlock",
                  {.when = Fault::When::Block, .match = 100, .what = Fault::What::NoReply},
                  {blockRequest(kCmdReadBlock, 99), blockRequest(kCmdReadBlock, 100)},
                  {"4A " + toHex(Bytes(32, 0)), ""}},
        FaultCase{"WrongFirstByte",
                  {.when = Fault::When::Command, .match = 0x06, .what = Fault::What::WrongFirstByte, .value = '1'},
                  {kIdentify},
                  {"31" + kIdentHex.substr(2)}},
        FaultCase{
            "ExtraBytes", {.what = Fault::What::Append, .bytes = bytesOf({0xAA, 0xBB})}, {kSpeed}, {"01 10 00 AA BB"}},
        FaultCase{"SilenceAfterNBytes",
                  {.when = Fault::When::Command, .match = 0x23, .what = Fault::What::SilenceAfter, .value = 32},
                  {blockRequest(kCmdReadBlock, 0)},
                  {"4A " + toHex(Bytes(31, 0))}},
        FaultCase{"RefuseConfigurationMode",
                  {.when = Fault::When::Command, .match = 0x10, .what = Fault::What::Refuse},
                  {bytesOf({0x10, 0x4B, 0x58})},
                  {"4E"}},
        FaultCase{"RefuseAWriteHeader",
                  {.when = Fault::When::Block, .match = 260, .what = Fault::What::Refuse},
                  {blockRequest(kCmdWriteBlock, 260), pattern(32, 1)},
                  {"4E", "4E"}},
        FaultCase{"RefuseTheData",
                  {.when = Fault::When::Block, .match = 260, .onData = true, .what = Fault::What::Refuse},
                  {blockRequest(kCmdWriteBlock, 260), pattern(32, 1)},
                  {"4A", "4E"}},
        FaultCase{"NoAnswerToTheData",
                  {.when = Fault::When::Block, .match = 37, .onData = true, .what = Fault::What::NoReply},
                  {blockRequest(kCmdWriteBlock, 37), pattern(32, 1)},
                  {"4A", ""}},
        FaultCase{"WrongHeaderAnswerGoodDataAnswer",
                  {.when = Fault::When::Block, .match = 37, .what = Fault::What::WrongFirstByte, .value = 'X'},
                  {blockRequest(kCmdWriteBlock, 37), pattern(32, 1)},
                  {"58", "4A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimFaultTiming, LateReplyComesAfterTheDelay) {
  Line line;
  // The delay counts from the request: nothing after 299 ms, the whole answer at 300.
  line.model.addFault({.what = Fault::What::Delay, .value = 300});
  line.send(kSpeed);
  EXPECT_TRUE(line.collect(299).empty());
  EXPECT_EQ(toHex(line.collect(1)), "01 10 00");
}

TEST(SimFaultTiming, SplitReplyComesInPiecesWithPauses) {
  Line line;
  // 16 bytes in pieces of 6 with 20 ms between: 6 at once, 6 at 20 ms, the last 4 at 40 ms.
  line.model.addFault({.what = Fault::What::Split, .value = 6, .pauseMs = 20});
  line.send(kIdentify);
  EXPECT_EQ(line.collect(1).size(), 6u);
  EXPECT_EQ(line.collect(18).size(), 0u);
  EXPECT_EQ(line.collect(1).size(), 6u);
  EXPECT_EQ(line.collect(20).size(), 4u);
}

TEST(SimFaultTiming, HangUpInsteadOfAnswer) {
  Line line;
  line.model.addFault({.when = Fault::When::Command, .match = 0x06, .what = Fault::What::HangUp});
  line.send(kIdentify);
  // takeDue reports a hang-up as a flag, with no bytes.
  const Output o = line.model.takeDue(line.now + 1);
  EXPECT_TRUE(o.hangUp);
  EXPECT_TRUE(o.bytes.empty());
}

TEST(SimFaultTiming, LineDroppedLosesWhatWasStillToBeSent) {
  Line line;
  line.model.addFault({.what = Fault::What::Delay, .value = 100});
  line.send(kIdentify);
  line.model.lineDropped(line.now + 10);
  EXPECT_TRUE(line.collect(200).empty());
  EXPECT_FALSE(line.model.nextDeadline().has_value());
}

// What the converter tells a wait whose time is up: whether an answer that
// it gives within the wait's time is still to come.
TEST(SimAnswerOwed, OnlyAnAnswerStillToComeWithinTheTimeIsOwed) {
  struct Case {
    const char* name;
    std::optional<Fault> fault;
    Bytes request;
    bool owedAtOnce;      // within 100 ms, right after the request arrived
    bool owedAfterTenMs;  // within 100 ms, 10 ms later, before anything was taken
  };
  const Bytes stop{kCmdStopSpindle};
  const Case cases[] = {
      {"AnsweredAtOnce", std::nullopt, kSpeed, true, true},
      {"Silent", Fault{.what = Fault::What::NoReply}, kSpeed, false, false},
      {"AnsweredAfterTheTime", Fault{.what = Fault::What::Delay, .value = 300}, kSpeed, false, false},
      // Carried out only when no more bytes followed it: until then its
      // answer is still to come.
      {"LoneStopByte", std::nullopt, stop, true, true},
      {"LoneStopByteNeverAnswered", Fault{.what = Fault::What::NoReply}, stop, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Line line;
    if (c.fault) line.model.addFault(*c.fault);
    // Asks whether an answer is due within 100 ms of the model's last known time, which advance
    // moves on.
    line.send(c.request);
    EXPECT_EQ(line.model.owesAnswerWithin(100), c.owedAtOnce);
    // Ten ms later, advance lets the model carry out a lone stop byte; with NoReply it then owes
    // nothing.
    line.now += 10;
    line.model.advance(line.now);
    EXPECT_EQ(line.model.owesAnswerWithin(100), c.owedAfterTenMs);
    // After 400 ms every answer, the delayed one too, is out.
    line.collect(400);
    EXPECT_FALSE(line.model.owesAnswerWithin(1000)) << "nothing is left to send";
  }
}

// ---------------------------------------------------------------- pacing

constexpr double kEps = 1e-6;

TEST(SimPacing, EveryByteTakesItsWireTime) {
  struct Case {
    int baud;
    bool parity;
  };
  for (const Case c : {Case{9600, false}, Case{9600, true}, Case{115200, false}}) {
    ConverterModel m;
    m.setBaud(c.baud);
    m.setParity(c.parity);
    m.setPacing(true);
    // 10 bits per byte, 11 with parity: 1.042 ms at 9600, 1.146 ms with parity, 0.087 ms at
    // 115200.
    const double byteMs = (c.parity ? 11.0 : 10.0) * 1000.0 / c.baud;
    EXPECT_DOUBLE_EQ(m.byteTimeMs(), byteMs);
    m.receive(kIdentify, 0.0);
    // 3 request bytes in, then 16 reply bytes out, back to back.
    const double lastDue = 19 * byteMs;
    // Half a byte time before the last byte is due, 15 of the 16 are out.
    EXPECT_EQ(m.takeDue(lastDue - byteMs * 0.5).bytes.size(), 15u) << c.baud;
    EXPECT_EQ(m.takeDue(lastDue + kEps).bytes.size(), 1u) << c.baud;
  }
}

TEST(SimPacing, RepliesQueueBehindEachOther) {
  ConverterModel m;
  m.setBaud(9600);
  m.setPacing(true);
  // Two stop requests, each with two bytes following; each answer is 3 bytes.
  m.receive(Bytes{kCmdStopSpindle, 0xE6, 0x0B, kCmdStopSpindle, 0xE6, 0x0B}, 0.0);
  // Requests complete at 3 and 6 byte times; the first answer is on the wire
  // from 3 to 6, the second from 6 to 9.
  const double b = m.byteTimeMs();
  // The second answer's bytes are due at 7, 8 and 9 byte times, so just before 9 only two of them
  // have come.
  EXPECT_EQ(m.takeDue(6 * b + kEps).bytes.size(), 3u);
  EXPECT_EQ(m.takeDue(9 * b - 0.01).bytes.size(), 2u);
  EXPECT_EQ(m.takeDue(9 * b + kEps).bytes.size(), 1u);
}

// Bytes go to the line in pieces: back to back bytes together, each held no
// longer than the hold time, none before it is due.
TEST(SimPacing, BackToBackBytesGoOutInPieces) {
  // A piece's size and whether it ended a burst.
  struct Piece {
    std::size_t size;
    bool burstEnd;
    bool operator==(const Piece&) const = default;
  };
  struct Case {
    const char* name;
    bool pace;
    double holdMs;
    std::optional<Fault> fault;
    std::vector<Piece> pieces;
  };
  const Fault split{.what = Fault::What::Split, .value = 6, .pauseMs = 20};
  // burstEnd is false where the hold cut the piece and true where the answer or a pause ended it.
  const std::vector<Case> cases = {
      {"whole answer within the hold", true, 4.0, std::nullopt, {{16, true}}},
      // 0.5 ms holds 6 bytes at 115,200 baud (one byte: 0.087 ms).
      {"hold shorter than the answer", true, 0.5, std::nullopt, {{6, false}, {6, false}, {4, true}}},
      {"pauses end pieces", true, 4.0, split, {{6, true}, {6, true}, {4, true}}},
      {"without pacing all at once", false, 4.0, std::nullopt, {{16, true}}},
  };
  for (const Case& c : cases) {
    ConverterModel m;
    m.setPacing(c.pace);
    if (c.fault) m.addFault(*c.fault);
    m.receive(kIdentify, 0.0);
    // When each reply byte is due, from the model itself.
    std::vector<double> due;
    // Polls takeDue every microsecond, up to 100 ms, to learn when each byte is due.
    for (double t = 0; t < 100 && due.size() < 16; t += 0.001)
      for (std::size_t n = m.takeDue(t).bytes.size(); n > 0; --n) due.push_back(t);
    ASSERT_EQ(due.size(), 16u) << c.name;

    // A second model with the same settings gives the pieces, because the polling above has
    // already taken every byte from the first.
    ConverterModel again;
    again.setPacing(c.pace);
    if (c.fault) again.addFault(*c.fault);
    again.receive(kIdentify, 0.0);
    std::vector<Piece> pieces;
    std::size_t sent = 0;
    while (auto d = again.nextDelivery(c.holdMs)) {
      // The piece is what is due at its time (takeDue never hands out a
      // byte early); its first byte has not waited longer than the hold.
      const std::size_t size = again.takeDue(d->dueMs + 1e-9).bytes.size();
      ASSERT_GT(size, 0u) << c.name;
      // The 0.002 ms slack covers the microsecond steps of the polling.
      EXPECT_LE(d->dueMs - due[sent], c.holdMs + 0.002) << c.name << ": first byte of the piece held too long";
      EXPECT_NEAR(d->dueMs, due[sent + size - 1], 0.002) << c.name << ": the piece waits past its last byte";
      pieces.push_back({size, d->burstEnd});
      sent += size;
      ASSERT_LE(pieces.size(), 16u) << c.name;
    }
    EXPECT_EQ(sent, 16u) << c.name;
    EXPECT_EQ(pieces, c.pieces) << c.name;
  }
}

// ---------------------------------------------------------------- the line's delivery

// The pieces in which the answers to `requests` reach the far end: each
// piece's bytes and when it is handed over.
struct DeliveredPiece {
  Bytes bytes;
  double atMs;
};
// Requests go 100 ms apart and deliveries use a 4 ms hold; the clock never moves back, so a
// delivery due earlier is taken at now.
std::vector<DeliveredPiece> Delivered(ConverterModel& m, const std::vector<Bytes>& requests) {
  std::vector<DeliveredPiece> pieces;
  double now = 0;
  for (const Bytes& r : requests) {
    m.receive(r, now);
    while (auto d = m.nextDelivery(4.0)) {
      now = std::max(now, d->dueMs);
      pieces.push_back({m.takeDue(now + 1e-9).bytes, now});
    }
    now += 100;
  }
  return pieces;
}

// Every answer reaches the port as the delivery says, whatever it answers:
// as sent, byte by byte a byte time apart, cut once after each of its bytes
// in turn with a pause of 1 to 20 ms, with a stray byte before or behind it.
TEST(SimDelivery, AnswersReachThePortInThePiecesOfTheLine) {
  using P = LineDelivery::Pieces;
  using S = LineDelivery::Stray;
  // Status word read, answered 0C 40 00.
  const Bytes read = bytesOf({0x0C, 0x60, 0x08});
  struct Case {
    const char* name;
    LineDelivery delivery;
    bool pace;
    // The pieces of three answers, hex; the pause before each piece after
    // the first of its answer lies between these (ms).
    std::vector<std::string> pieces;
    double pauseMin, pauseMax;
  };
  // Byte by byte spaces bytes one byte time apart (0.087 ms at 115200) even without pacing. Split
  // moves the cut one byte further with each answer and wraps, so the third answer is cut after
  // byte 1 again; a stray before counts as a byte. strayEvery 2 strays only the second answer;
  // strayTail holds back its last byte 21..40 ms.
  const Case cases[] = {
      {"as sent", {}, true, {"0C 40 00", "0C 40 00", "0C 40 00"}, 0, 0},
      {"byte by byte, paced",
       {.pieces = P::ByteByByte},
       true,
       {"0C", "40", "00", "0C", "40", "00", "0C", "40", "00"},
       0.086,
       0.088},
      {"byte by byte, unpaced",
       {.pieces = P::ByteByByte},
       false,
       {"0C", "40", "00", "0C", "40", "00", "0C", "40", "00"},
       0.086,
       0.088},
      {"split after each byte in turn",
       {.pieces = P::Split},
       true,
       {"0C", "40 00", "0C 40", "00", "0C", "40 00"},
       1,
       20},
      {"a stray byte before every second answer",
       {.stray = S::Before, .strayByte = 0x55, .strayEvery = 2},
       true,
       {"0C 40 00", "55 0C 40 00", "0C 40 00"},
       0,
       0},
      {"a stray byte 5 ms behind",
       {.stray = S::Behind, .strayByte = 0x55, .strayGapMs = 5},
       true,
       {"0C 40 00", "55", "0C 40 00", "55", "0C 40 00", "55"},
       4.9,
       5.1},
      {"a stray before, split",
       {.pieces = P::Split, .stray = S::Before, .strayByte = 0x55},
       true,
       {"55", "0C 40 00", "55 0C", "40 00", "55 0C 40", "00"},
       1,
       20},
      {"a stray before every second answer, its last byte held back",
       {.stray = S::Before, .strayByte = 0x55, .strayEvery = 2, .strayTailMinMs = 21, .strayTailMaxMs = 40},
       true,
       {"0C 40 00", "55 0C 40", "00", "0C 40 00"},
       21,
       40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterModel m;
    m.setPacing(c.pace);
    m.setDelivery(c.delivery);
    const auto pieces = Delivered(m, {read, read, read});
    std::vector<std::string> hex;
    for (const auto& p : pieces) hex.push_back(toHex(p.bytes));
    EXPECT_EQ(hex, c.pieces);
    // Pieces of one answer follow each other within the pauses given; the
    // next answer comes 100 ms on.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      const double pause = pieces[i].atMs - pieces[i - 1].atMs;
      // Gaps over 50 ms fall between answers, which are 100 ms apart, and are not checked.
      if (pause > 50) continue;
      EXPECT_GE(pause, c.pauseMin - 1e-6) << i;
      EXPECT_LE(pause, c.pauseMax + 0.1) << i;
    }
  }
}

// The pauses of a split delivery are spread over their range and the same
// for every run of the same seed.
TEST(SimDelivery, SplitPausesSpreadOverTheirRange) {
  // The split pauses of 40 speed answers for one seed.
  auto pauses = [](std::uint32_t seed) {
    ConverterModel m;
    m.setDelivery({.pieces = LineDelivery::Pieces::Split, .gapMinMs = 1, .gapMaxMs = 20, .seed = seed});
    std::vector<double> out;
    const auto pieces = Delivered(m, std::vector<Bytes>(40, bytesOf({0x01, 0x10, 0x00})));
    for (std::size_t i = 1; i < pieces.size(); ++i)
      if (pieces[i].atMs - pieces[i - 1].atMs < 50) out.push_back(pieces[i].atMs - pieces[i - 1].atMs);
    return out;
  };
  const auto a = pauses(7);
  // One cut per answer gives 40 pauses.
  ASSERT_EQ(a.size(), 40u);
  EXPECT_EQ(a, pauses(7));
  EXPECT_NE(a, pauses(8));
  // Over 40 pauses in 1..20 ms, some fall below 5 ms and some above 16 ms.
  EXPECT_LT(*std::min_element(a.begin(), a.end()), 5.0);
  EXPECT_GT(*std::max_element(a.begin(), a.end()), 16.0);
}

// A header answered late (300 ms): a converter that keeps the data sent
// meanwhile takes them once it has answered; one that drops them answers
// only the header and keeps its old block. Either waits for data for 500 ms
// from its answer on.
TEST(SimBlockWrite, DataBeforeALateHeaderAnswerAreKeptOrDropped) {
  for (bool drops : {false, true}) {
    SCOPED_TRACE(drops ? "drops them" : "keeps them");
    Line line;
    line.model.setDropsDataBeforeHeaderAnswer(drops);
    line.enterConfig();
    const Block before = line.model.block(40);
    // The header is answered 300 ms after it is sent.
    line.model.addFault({.when = Fault::When::Block, .match = 40, .what = Fault::What::Delay, .value = 300});
    line.send(blockRequest(kCmdWriteBlock, 40));
    line.collect(200);
    // Data sent at 200 ms get no answer by 205 ms.
    EXPECT_EQ(toHex(line.ask(pattern(32, 0x30))), "");
    // By 305 ms the header's 4A has come; a converter that keeps the data sends their 4A right
    // behind it.
    EXPECT_EQ(toHex(line.collect(100)), drops ? "4A" : "4A 4A");
    EXPECT_EQ(line.model.block(40)[0], drops ? before[0] : 0x30);
    if (!drops) continue;
    // 450 ms after its answer the converter still takes data for block 40.
    line.collect(450);
    EXPECT_EQ(toHex(line.ask(pattern(32, 0x50))), "4A");
    EXPECT_EQ(line.model.block(40)[0], 0x50);
  }
}

// ---------------------------------------------------------------- spindle, registers, password

TEST(SimSpindle, RampsToTheSetSpeedAndBack) {
  Line line;
  // At 2000 per second, the set speed of 1000 is reached after 500 ms.
  line.model.spindle().rampPerSecond = 2000;
  line.ask(bytesOf({0x01, 0xE8, 0x03}));                               // 1000 = 10,000 rpm
  EXPECT_EQ(toHex(line.ask(bytesOf({'$', 0x03, 0x00}))), "24 42 00");  // started, standstill
  // The read goes out 250 ms after start, so the actual speed is 2000 * 0.25 = 500, F4 01 low byte
  // first.
  line.collect(250 - 5);
  EXPECT_EQ(toHex(line.ask(bytesOf({0x0C, 0x78, 0x0B}))), "0C F4 01");  // actual 500
  line.collect(500);
  EXPECT_EQ(line.model.statusWord(), 0x0032);                           // started, actual and set speed reached
  EXPECT_EQ(toHex(line.ask(bytesOf({0x0C, 0x90, 0x08}))), "0C E8 03");  // set speed register
  line.ask(bytesOf({'%'}));
  // Ramping down from 1000 at 2000 per second takes 500 ms, within the 600.
  line.collect(600);
  EXPECT_EQ(line.model.statusWord(), 0x0040);
}

TEST(SimSpindle, AConverterWithAnErrorDoesNotStart) {
  Line line;
  // With an error word set, start is refused and the word reads back at 0x085C.
  line.model.spindle().errorWord = 0x0200;
  EXPECT_EQ(toHex(line.ask(bytesOf({'$'}))), "24 40 10");  // standstill, converter not ready
  EXPECT_EQ(toHex(line.ask(bytesOf({0x0C, 0x5C, 0x08}))), "0C 00 02");
  EXPECT_FALSE(line.model.spindle().running);
}

TEST(SimRegisters, ASetRegisterWinsOverTheLiveValue) {
  Line line;
  // A set value hides the live one, even at an address that has no live value.
  line.model.setRegister(0x860, 0xABCD);
  line.model.setRegister(0x1234, 7);
  EXPECT_EQ(toHex(line.ask(bytesOf({0x0C, 0x60, 0x08}))), "0C CD AB");
  EXPECT_EQ(toHex(line.ask(bytesOf({0x0C, 0x34, 0x12}))), "0C 07 00");
  line.model.clearRegister(0x860);
  EXPECT_EQ(toHex(line.ask(bytesOf({0x0C, 0x60, 0x08}))), "0C 40 00");
}

TEST(SimRegisters, AddressRuleByType) {
  // 0875 and 0736 use page * 256 + offset (11 * 256 + 182 = 0xBB6); 0873 and 0926 use page * 128 +
  // offset (4 * 128 + 41 = 0x229).
  EXPECT_EQ(ConverterModel::registerAddress("0875", 8, 0x60), 0x860);
  EXPECT_EQ(ConverterModel::registerAddress("0736", 11, 182), 0xBB6);
  EXPECT_EQ(ConverterModel::registerAddress("0873", 4, 41), 0x229);
  EXPECT_EQ(ConverterModel::registerAddress("0926", 5, 17), 0x291);
}

TEST(SimPassword, StoredInTheOptionsBlockWithItsSum) {
  Line line;
  line.model.setMemory(demoMemory("0875"));
  // Password bytes low first: 0x3039 = 12345.
  line.ask(bytesOf({0x08, 0x39, 0x30}));
  EXPECT_EQ(line.model.password(), 12345);
  const Block options = line.model.block(265);
  // Word 15 of the options block 265 holds the block's sum.
  EXPECT_EQ(line.model.word(265, 15), ConverterModel::blockSum(options));
}

// ---------------------------------------------------------------- memory

TEST(SimMemory, DemoContentHasValidSumsAndNamedSlots) {
  const Bytes m = demoMemory("0875");
  // 9824 bytes are 307 blocks of 32.
  ASSERT_EQ(m.size(), 9824u);
  for (int b = 259; b <= 265; ++b) {
    const std::uint8_t* p = &m[static_cast<std::size_t>(b) * 32];
    // sum15 of the block matches the word in bytes 30 and 31, low byte first.
    EXPECT_EQ(sum15(p), p[30] | (p[31] << 8)) << "block " << b;
  }
  for (int slot = 1; slot <= 16; ++slot) {
    // Slots are 512 bytes (16 blocks) each, filling blocks 0..255; a used slot starts with a byte
    // that is neither 0 nor a space.
    const std::size_t base = static_cast<std::size_t>(slot - 1) * 512;
    const bool used = std::find(std::begin(kDemoSlots), std::end(kDemoSlots), slot) != std::end(kDemoSlots);
    EXPECT_EQ(m[base] != 0 && m[base] != ' ', used) << "slot " << slot;
    // Converter blocks 1..14 of a slot are the basic group and the 13 rows.
    for (int k = 1; k <= 14; ++k) {
      const std::uint8_t* p = &m[base + static_cast<std::size_t>(k) * 32];
      EXPECT_EQ(sum15(p), p[30] | (p[31] << 8)) << "slot " << slot << " block " << k;
    }
  }
  // Block 256, right after the slots, starts with the demo name.
  EXPECT_EQ(std::string(m.begin() + 256 * 32, m.begin() + 256 * 32 + 10), "Demo bench");
}

class SimMemoryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test name and gtest random seed, removed again in TearDown.
    dir_ = std::filesystem::temp_directory_path() /
           ("kavex_sim_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(SimMemoryFile, DumpAndLoadGiveTheSameMemory) {
  ConverterModel a;
  a.setMemory(demoMemory("0875"));
  a.setWord(300, 3, 0xBEEF);
  std::string error;
  ASSERT_TRUE(a.dumpMemoryFile(path("m.bin"), &error)) << error;
  // The file is the raw memory, 9824 bytes.
  EXPECT_EQ(std::filesystem::file_size(path("m.bin")), 9824u);
  ConverterModel b;
  ASSERT_TRUE(b.loadMemoryFile(path("m.bin"), &error)) << error;
  EXPECT_EQ(b.memory(), a.memory());
}

TEST_F(SimMemoryFile, AFileOfTheWrongSizeChangesNothing) {
  // Empty, one byte short and one byte long are each refused, with a message and the memory
  // unchanged.
  for (std::size_t size : {std::size_t{0}, std::size_t{9823}, std::size_t{9825}}) {
    std::ofstream(path("bad.bin"), std::ios::binary)
        .write(std::string(size, 'x').data(), static_cast<std::streamsize>(size));
    ConverterModel m;
    m.setMemory(demoMemory("0875"));
    std::string error;
    EXPECT_FALSE(m.loadMemoryFile(path("bad.bin"), &error)) << size;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(m.memory(), demoMemory("0875"));
  }
  ConverterModel m;
  // The error pointer may be left out.
  EXPECT_FALSE(m.loadMemoryFile(path("missing.bin")));
}

TEST_F(SimMemoryFile, DumpIntoAMissingFolderFailsAndLeavesNothing) {
  ConverterModel m;
  std::string error;
  // A dump into a folder that does not exist fails with a message.
  EXPECT_FALSE(m.dumpMemoryFile(path("no/such/folder/m.bin"), &error));
  EXPECT_FALSE(error.empty());
}

TEST(SimLog, HexText) {
  // Upper-case pairs separated by single spaces; no bytes give an empty string.
  EXPECT_EQ(toHex(bytesOf({0x23, 0x05, 0x01})), "23 05 01");
  EXPECT_EQ(toHex(bytesOf({0xAB})), "AB");
  EXPECT_EQ(toHex(Bytes{}), "");
}

}  // namespace

}  // namespace converter_model_test
}  // namespace
