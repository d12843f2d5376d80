// The receive handler and the request waits, on a fake line: bytes are
// injected into the port's input and fed through ReceiveFromPort, requests go to
// a callback that plays the converter.
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/eventpump.h"
#include "link/comport.h"
#include "link/converterlink.h"
#include "link/requests.h"
#include "support/core/link_fixture.h"
#include "support/core/linkseam.h"

namespace {
namespace link_receive_test {

namespace {

// Bytes 1, 2, 3 ... (never 0, so a byte written past a buffer shows).
QByteArray Pattern(int count, int first = 1) {
  QByteArray out;
  for (int i = 0; i < count; ++i) out.append(char(((first + i - 1) % 250) + 1));
  return out;
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

class FakeLineTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    port = kavex::TestSeam(kavex::Link()).ComPort;
    port->AttachFakeLine([this](const QByteArray& bytes) {
      written.push_back(bytes);
      if (converter) converter(bytes);
    });
    ASSERT_TRUE(port->Open());
    portErrors.clear();
  }
  void TearDown() override {
    port->DetachFakeLine();
    LinkTest::TearDown();
  }

  // One receive event with these bytes waiting.
  void Feed(const QByteArray& bytes) {
    port->InjectInput(bytes);
    kavex::TestSeam(kavex::Link()).ReceiveFromPort(port->InputCount());
  }
  // The converter answers after `delayMs` (0: from the event loop at once).
  void AnswerLater(const QByteArray& reply, int delayMs) {
    QTimer::singleShot(delayMs, port, [this, reply] { port->InjectReceived(reply); });
  }

  kavex::TComPort* port = nullptr;
  std::vector<QByteArray> written;
  std::function<void(const QByteArray&)> converter;
};

// ---- normal mode -------------------------------------------------------------

struct NormalCase {
  const char* name;
  int rxCountBefore;
  std::vector<int> events;  // bytes per receive event, pattern continues
  int rxCount;
  int replyComplete;
  int replyMin3;
  int storedFrom;  // ReplyFrame[storedFrom..storedTo) equals the pattern there
  int storedTo;
  int dropped;
  const char* hexTrace;  // nullptr: not checked
};

class NormalModeTest : public FakeLineTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalModeTest, StoresCountsAndFlagsWithinTheFrame) {
  const NormalCase& c = GetParam();
  kavex::TestSeam(kavex::Link()).SetRxCount(c.rxCountBefore);
  QByteArray all = Pattern(c.rxCountBefore);
  std::memcpy(kavex::TestSeam(kavex::Link()).ReplyFrame, all.constData(),
              std::size_t(std::min<qsizetype>(all.size(), 65)));
  int next = c.rxCountBefore + 1;
  for (int n : c.events) {
    const QByteArray chunk = Pattern(n, next);
    next += n;
    all += chunk;
    Feed(chunk);
  }
  EXPECT_EQ(kavex::Link().RxCount(), c.rxCount);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyComplete(), c.replyComplete);
  EXPECT_EQ(kavex::Link().ReplyMin3(), c.replyMin3);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ByteReceived, 1);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).RxDropped, c.dropped);
  for (int i = c.storedFrom; i < c.storedTo; ++i)
    ASSERT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[i], std::uint8_t(all[i])) << "frame index " << i;
  if (c.hexTrace) {
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).HexTrace(), QString::fromLatin1(c.hexTrace));
  }
  // Nothing beyond the frame was touched and nothing is left waiting.
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).TraceMode, 0);
  EXPECT_FALSE(kavex::Link().LinkBusy());
  EXPECT_EQ(port->InputCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveHandler, NormalModeTest,
    ::testing::Values(NormalCase{"reply split 1 + 2", 0, {1, 2}, 3, 0, 1, 0, 3, 0, "010203"},
                      NormalCase{"exactly 33 bytes", 0, {33}, 0, 1, 1, 0, 33, 0, ""},
                      NormalCase{"33 bytes in 1 + 32", 0, {1, 32}, 0, 1, 1, 0, 33, 0, ""},
                      NormalCase{"32 bytes are not complete", 0, {32}, 32, 0, 1, 0, 32, 0, nullptr},
                      NormalCase{"40-byte burst from index 0", 0, {40}, 0, 1, 1, 0, 40, 0, ""},
                      NormalCase{"200 bytes, 127 kept", 0, {200}, 0, 1, 1, 0, 65, 73, ""},
                      NormalCase{"burst over 65 behind 32", 32, {100}, 0, 1, 1, 0, 65, 0, ""},
                      NormalCase{"bursts of 30 and 100", 0, {30, 100}, 0, 1, 1, 0, 65, 0, ""},
                      NormalCase{"a second burst restarts the frame", 0, {127, 200}, 0, 1, 1, 0, 0, 73, ""},
                      NormalCase{"left over count from another mode", 100000, {5}, 0, 1, 1, 0, 0, 0, ""}),
    [](const ::testing::TestParamInfo<NormalCase>& info) {
      std::string s;
      for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return s;
    });

// A session that drops bytes for days never wraps the count into negative.
TEST_F(FakeLineTest, TheDroppedCountStopsAtItsLargestValue) {
  kavex::TestSeam(kavex::Link()).RxDropped = std::numeric_limits<int>::max() - 10;
  Feed(Pattern(200));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).RxDropped, std::numeric_limits<int>::max());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyComplete(), 1);  // the 127 kept bytes are taken as always
}

TEST_F(FakeLineTest, ReceiveEventsComeFromTheEventLoop) {
  port->InjectReceived(Pattern(3));
  EXPECT_EQ(kavex::Link().RxCount(), 0);  // not before the event loop runs
  Pump(20);
  EXPECT_EQ(kavex::Link().RxCount(), 3);
  EXPECT_EQ(kavex::Link().ReplyMin3(), 1);
}

// ---- trace mode ----------------------------------------------------------------

TEST_F(FakeLineTest, TraceModeStartsAFreshTraceAndFrameForEveryEvent) {
  // The serial terminal shows what the link traces.
  QStringList events, counts, hexLines;
  QObject::connect(link, &kavex::ConverterLink::traceEvent, [&](const QString& line) { events << line; });
  QObject::connect(link, &kavex::ConverterLink::traceBytes, [&](const QString& count, const QString& hex) {
    counts << count;
    hexLines << hex;
  });
  kavex::Link().SetTerminalTrace(true);  // as the terminal's activation sets it

  const QByteArray first = Pattern(5, 1);
  const QByteArray second = Pattern(100, 50);
  Feed(first);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).HexTrace(), Hex(first));
  Feed(second);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).HexTrace(), Hex(second));
  EXPECT_EQ(kavex::Link().RxCount(), 100);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyComplete(), 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ByteReceived, 1);
  // The frame restarts at 0 and holds its 65 bytes only.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kavex::TestSeam(kavex::Link()).ReplyFrame), 65), second.left(65));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).TraceMode, 1);
  EXPECT_EQ(events, (QStringList{"RxChar signal detected...", "RxChar signal detected..."}));
  EXPECT_EQ(counts, (QStringList{"5 characters read", "100 characters read"}));
  EXPECT_EQ(hexLines, (QStringList{Hex(first), Hex(second)}));
}

// ---- bulk mode ----------------------------------------------------------------

struct BulkCase {
  const char* name;
  int rxCountBefore;
  int bytes;
  int stored;  // bytes that land in BlockBuffer from rxCountBefore on
  bool complete;
  int bulkCount;
  int rxCountAfter;
};

class BulkModeTest : public FakeLineTest, public ::testing::WithParamInterface<BulkCase> {};

TEST_P(BulkModeTest, AppendsToTheBlockBufferWithinItsEnd) {
  const BulkCase& c = GetParam();
  std::memset(kavex::TestSeam(kavex::Link()).BlockBuffer(), 0, std::size_t(kavex::kBlockBufferSize));
  kavex::TestSeam(kavex::Link()).SetBulkReceiveMode(true);
  kavex::TestSeam(kavex::Link()).SetRxCount(c.rxCountBefore);
  const QByteArray bytes = Pattern(c.bytes);
  Feed(bytes);
  EXPECT_EQ(kavex::Link().BulkBlockComplete(), c.complete);
  if (c.complete) {
    EXPECT_EQ(kavex::Link().BulkCount(), c.bulkCount);
  }
  EXPECT_EQ(kavex::Link().RxCount(), c.rxCountAfter);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).RxDropped, c.bytes - c.stored);
  EXPECT_EQ(0,
            std::memcmp(kavex::Link().BulkDump().data() + c.rxCountBefore, bytes.constData(), std::size_t(c.stored)));
  // No flags, no trace in bulk mode.
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ByteReceived, 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyComplete(), 0);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).HexTrace().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ReceiveHandler, BulkModeTest,
                         ::testing::Values(BulkCase{"below_the_block_size", 0, 1000, 1000, false, 0, 1000},
                                           BulkCase{"crossing_147459", 147000, 1000, 1000, true, 148000, 0},
                                           BulkCase{"reaching_147459_exactly", 147458, 1, 1, true, 147459, 0},
                                           BulkCase{"crossing_the_buffer_end", 262000, 1000, 144, true, 262144, 0},
                                           BulkCase{"count_left_beyond_the_end", 300000, 50, 0, true, 262144, 0}),
                         [](const ::testing::TestParamInfo<BulkCase>& info) { return std::string(info.param.name); });

// ---- waits -------------------------------------------------------------------

TEST_F(FakeLineTest, SendWait3AssemblesAReplyArrivingInPieces) {
  converter = [this](const QByteArray&) {
    AnswerLater(QByteArray("\x0C", 1), 5);
    AnswerLater(QByteArray("\x34\x12", 2), 15);
  };
  kavex::TestSeam(kavex::Link()).SetRequest(0x0C, 0x08, 0x04);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3());
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], QByteArray("\x0C\x08\x04", 3));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[1] + 256 * kavex::TestSeam(kavex::Link()).ReplyFrame[2], 0x1234);
  EXPECT_EQ(kavex::Link().RxCount(), 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ByteReceived, 0);
  EXPECT_FALSE(kavex::Link().LinkBusy());
}

TEST_F(FakeLineTest, SendWaitAckLeavesTheRestOfTheReplyArriving) {
  converter = [this](const QByteArray&) {
    AnswerLater(QByteArray("J"), 2);
    AnswerLater(Pattern(32), 20);
  };
  kavex::TestSeam(kavex::Link()).SetRequest(0x23, 5, 0);
  kavex::TestSeam(kavex::Link()).SetReplyComplete(0);
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWaitAck());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ByteReceived, 0);
  EXPECT_TRUE(kavex::Link().WaitFor([] { return kavex::TestSeam(kavex::Link()).ReplyComplete() == 1; }, 1000));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 'J');
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kavex::TestSeam(kavex::Link()).ReplyFrame + 1), 32), Pattern(32));
}

TEST_F(FakeLineTest, SendWaitFrame3CountsOnlyBytesAfterItsRequest) {
  Feed(Pattern(3));  // an old reply, read before the request
  ASSERT_EQ(kavex::Link().ReplyMin3(), 1);
  // No answer to the request: the old bytes do not make it a success.
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWaitFrame3(30));
  EXPECT_EQ(kavex::Link().ReplyMin3(), 0);
  for (std::uint8_t b : kavex::TestSeam(kavex::Link()).ReplyFrame) ASSERT_EQ(b, 0);

  converter = [this](const QByteArray&) { AnswerLater(Pattern(40), 1); };
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendWaitFrame3(1000));  // also through a long burst
  EXPECT_EQ(kavex::Link().ReplyMin3(), 0);
}

// A reply is taken for its own request only: one that is in the port when
// the wait's time is up (no receive event has brought it yet, the program
// was busy) is its request's; one that comes after its request was given up
// is not the next request's, however late it comes.
TEST_F(FakeLineTest, AReplyCountsForItsOwnRequestOnly) {
  auto word = [] {
    return kavex::TestSeam(kavex::Link()).ReplyFrame[1] | kavex::TestSeam(kavex::Link()).ReplyFrame[2] << 8;
  };
  converter = [this](const QByteArray&) { port->InjectInput(QByteArray("\x0C\x11\x11", 3)); };
  SetTx(0x0C, 0x08, 0x04);
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3());
  EXPECT_EQ(word(), 0x1111);

  // Answered 400 ms late, four times its time.
  converter = [this](const QByteArray&) { AnswerLater(QByteArray("\x0C\x22\x22", 3), 400); };
  SetTx(0x0C, 0x06, 0x04);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWait3());
  // The next request is given a second and answered 300 ms after it went
  // out.
  converter = [this](const QByteArray&) { AnswerLater(QByteArray("\x0C\x33\x33", 3), 300); };
  SetTx(0x0C, 0x70, 0x04);
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3Timeout(1000));
  EXPECT_EQ(word(), 0x3333);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).LateBytesDropped(), 3);
}

TEST_F(FakeLineTest, ARequestDuringAWaitIsRefusedAndDisturbsNothing) {
  // The converter answers the first request late; a timer meanwhile tries
  // another request and a wait of its own, as a live window's tick would.
  converter = [this](const QByteArray&) {
    if (written.size() == 1) AnswerLater(QByteArray("\x0C\x11\x22", 3), 60);
  };
  bool timerRan = false, inner = true, innerWait = true;
  QTimer::singleShot(10, link, [&] {
    timerRan = true;
    EXPECT_TRUE(kavex::Link().LinkBusy());
    const std::uint8_t saved[3] = {kavex::TestSeam(kavex::Link()).TxBuffer()[0],
                                   kavex::TestSeam(kavex::Link()).TxBuffer()[1],
                                   kavex::TestSeam(kavex::Link()).TxBuffer()[2]};
    kavex::TestSeam(kavex::Link()).SetRequestCommand(0x24);
    inner = kavex::TestSeam(kavex::Link()).SendByteWait3();
    innerWait = kavex::Link().WaitFor([] { return true; }, 100);
    kavex::TestSeam(kavex::Link()).SetRequest(saved[0], saved[1], saved[2]);
  });
  kavex::TestSeam(kavex::Link()).SetRequest(0x0C, 1, 2);
  kavex::TestSeam(kavex::Link()).SetRxCount(0);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendWait3Timeout(1000));
  EXPECT_TRUE(timerRan);
  EXPECT_FALSE(inner);
  EXPECT_FALSE(innerWait);
  EXPECT_EQ(kavex::Link().BusyRefusals(), 2);
  ASSERT_EQ(written.size(), 1u);  // nothing sent by the refused request
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[0], 0x0C);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[1], 0x11);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ReplyFrame[2], 0x22);
  EXPECT_FALSE(kavex::Link().LinkBusy());
  // Afterwards the link is free again.
  converter = [this](const QByteArray&) { AnswerLater(QByteArray("$\x01\x00", 3), 1); };
  kavex::TestSeam(kavex::Link()).SetRequestCommand(0x24);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendByteWait3());
  EXPECT_EQ(written.back(), QByteArray("$"));
}

TEST_F(FakeLineTest, SendByteMeasureFastTimesTheFirstByte) {
  // 30 ms is too short for another thread's converter on a busy machine;
  // this one answers from the event loop at once.
  converter = [this](const QByteArray&) { port->InjectReceived(QByteArray("%\x01\x02", 3)); };
  kavex::TestSeam(kavex::Link()).SetRequestCommand('%');
  kavex::TestSeam(kavex::Link()).ResponseTime = -1;
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendByteMeasureFast());
  // The time itself depends on the machine's load; that it was measured is
  // what the primitive promises.
  EXPECT_GE(kavex::TestSeam(kavex::Link()).ResponseTime, 0);
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ByteReceived, 0);
  EXPECT_EQ(kavex::Link().RxCount(), 3);  // not cleared by this one
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], QByteArray("%"));

  converter = nullptr;
  kavex::TestSeam(kavex::Link()).ResponseTime = -1;
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendByteMeasureFast());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ResponseTime, -1);  // only a success sets it
}

struct PortErrorCase {
  const char* name;
  std::uint8_t dataReadOnce;
  int code;
  const char* message;
};

class PortErrorTest : public FakeLineTest, public ::testing::WithParamInterface<PortErrorCase> {};

TEST_P(PortErrorTest, APortErrorDuringAWaitEndsTheRequest) {
  const PortErrorCase& c = GetParam();
  kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(c.dataReadOnce));
  // Told once the wait has returned: a message box opened from here would
  // run with the user's input free again.
  std::vector<bool> heldWhenTold;
  QObject::connect(&kavex::Link(), &kavex::ConverterLink::portError,
                   [&heldWhenTold](const QString&) { heldWhenTold.push_back(kavex::UserInputHeld()); });
  QTimer::singleShot(10, port, [this, &c] { port->InjectError(c.code, QStringLiteral("device gone"), true); });
  QElapsedTimer clock;
  clock.start();
  kavex::TestSeam(kavex::Link()).SetRequestCommand(0x0C);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWait3Timeout(10000));
  EXPECT_LT(clock.elapsed(), 5000);  // ended by the failure, not by the time-out
  EXPECT_TRUE(kavex::Link().PortFailed());
  EXPECT_FALSE(kavex::Link().LinkBusy());
  ASSERT_EQ(portErrors.size(), 1u);
  EXPECT_EQ(portErrors[0], QString::fromLatin1(c.message));
  EXPECT_EQ(heldWhenTold, std::vector<bool>{false});
  // The port is closed: the next request fails at once, without a message.
  EXPECT_FALSE(port->Connected());
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWait3());
  EXPECT_EQ(portErrors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    PortErrors, PortErrorTest,
    ::testing::Values(PortErrorCase{"LostAfterAGoodRead", 1, 5, "Error, USB removed...replug and read again "},
                      PortErrorCase{"AccessDeniedBeforeAnyRead", 0, 5, "Error 5: device gone"},
                      PortErrorCase{"OtherCode", 1, 31, "Error 31: device gone"}),
    [](const ::testing::TestParamInfo<PortErrorCase>& info) { return std::string(info.param.name); });

TEST_F(FakeLineTest, AMissingPortFailsSilently) {
  bool handled = false;
  kavex::TestSeam(kavex::Link())
      .HandlePortError(kavex::TComPort::kErrorNotFound, QStringLiteral("No such file"), &handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(portErrors.empty());
}

TEST_F(FakeLineTest, PrimitivesSendOneOrThreeBytesOrTheBootPage) {
  kavex::TestSeam(kavex::Link()).SetRequest(0x06, 0x07, 0x08);
  std::uint8_t page[130];
  for (int i = 0; i < 130; ++i) page[i] = std::uint8_t(i + 1);
  kavex::TestSeam(kavex::Link()).SendByteMeasureFast();
  kavex::TestSeam(kavex::Link()).SendWait3Timeout(1);
  kavex::TestSeam(kavex::Link()).SendBootPage(1, page);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], QByteArray("\x06", 1));
  EXPECT_EQ(written[1], QByteArray("\x06\x07\x08", 3));
  EXPECT_EQ(written[2], Pattern(130));
}

// What goes on the wire for a request the link is given: typed requests
// whole, a command byte alone with bytes 1 and 2 of the request before.
struct RequestCase {
  const char* name;
  std::function<void()> set;
  QByteArray wire;
};

class RequestWireTest : public FakeLineTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestWireTest, TheRequestGoesOutAsGiven) {
  kavex::TestSeam(kavex::Link()).SetRequest(0x0C, 0x70, 0x08);  // the request before
  GetParam().set();
  kavex::TestSeam(kavex::Link()).SendWait3Timeout(1);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(Hex(written[0]), Hex(GetParam().wire));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestWireTest,
    ::testing::Values(
        RequestCase{"ReadWord", [] { kavex::TestSeam(kavex::Link()).SetRequest(kavex::req::ReadWord(0x0BB6)); },
                    QByteArray("\x0C\xB6\x0B", 3)},
        RequestCase{"SetSpeed", [] { kavex::TestSeam(kavex::Link()).SetRequest(kavex::req::SetSpeed(0x1234)); },
                    QByteArray("\x01\x34\x12", 3)},
        RequestCase{"EnterConfigWithTheKey",
                    [] {
                      kavex::TestSeam(kavex::Link()).SetRequest(kavex::req::EnterConfig({0x4B, 0x58}));
                    },
                    QByteArray("\x10\x4B\x58", 3)},
        RequestCase{"EnterBootLoaderWithTheKey",
                    [] {
                      kavex::TestSeam(kavex::Link()).SetRequest(kavex::req::EnterBootLoader({0x12, 0x34}));
                    },
                    QByteArray("\x11\x12\x34", 3)},
        RequestCase{"BootRowHighByteFirst",
                    [] { kavex::TestSeam(kavex::Link()).SetRequest(kavex::req::BootWriteRow(0x0140)); },
                    QByteArray("\x33\x01\x40", 3)},
        RequestCase{"ReadBlock", [] { kavex::TestSeam(kavex::Link()).SetRequest(kavex::req::ReadBlock(306)); },
                    QByteArray("\x23\x32\x01", 3)},
        RequestCase{"CommandKeepsTheBytesBehind",
                    [] { kavex::TestSeam(kavex::Link()).SetRequestCommand(kavex::kCmdStartSpindle); },
                    QByteArray("\x24\x70\x08", 3)}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The echo loader learns from the link whether a second byte came in the
// same read as the echo, also when an earlier exchange left more behind.
TEST_F(FakeLineTest, ExchangeBytesCountsWhatCameSinceTheRequest) {
  QByteArray reply;
  converter = [this, &reply](const QByteArray&) { port->InjectReceived(reply); };
  for (const QByteArray& r : {QByteArray("\x41\x00", 2), QByteArray("\x42", 1), QByteArray("\x43\x01", 2)}) {
    reply = r;
    kavex::TestSeam(kavex::Link()).SetRequestCommand(std::uint8_t(r[0]));
    ASSERT_TRUE(kavex::TestSeam(kavex::Link()).SendByteMeasure()) << Hex(r).toStdString();
    EXPECT_EQ(kavex::Link().ExchangeBytes(), int(r.size())) << Hex(r).toStdString();
  }
}

TEST_F(FakeLineTest, SendBlockBufferSendsTheStartOfTheBufferOnly) {
  const QByteArray data = Pattern(40);
  std::memcpy(kavex::TestSeam(kavex::Link()).BlockBuffer(), data.constData(), std::size_t(data.size()));
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendBlockBuffer(32));
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendBlockBuffer(0));
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendBlockBuffer(kavex::kBlockBufferSize + 1));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], data.left(32));
  port->Close();
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendBlockBuffer(32));
}

TEST_F(FakeLineTest, StartBulkReceiveSendsTheRequestAndFillsTheBlockBufferFromItsStart) {
  kavex::TestSeam(kavex::Link()).SetRxCount(7);
  kavex::TestSeam(kavex::Link()).SetBulkBlockComplete(true);
  ASSERT_TRUE(kavex::Link().StartBulkReceive(kavex::req::Keyed(kavex::kBootCmdReadFlash, {0x4B, 0x58})));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], QByteArray("\x10\x4B\x58", 3));
  EXPECT_TRUE(kavex::Link().BulkReceiveMode());
  EXPECT_FALSE(kavex::Link().BulkBlockComplete());
  Feed(Pattern(5));
  EXPECT_EQ(kavex::Link().RxCount(), 5);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kavex::Link().BulkDump().data()), 5), Pattern(5));
}

// ---- whole exchanges and scopes ------------------------------------------------------

TEST_F(FakeLineTest, BulkReceiveScopeTakesEveryByteUntilItEnds) {
  {
    const kavex::BulkReceiveScope bulk;
    EXPECT_TRUE(kavex::Link().BulkReceiveMode());
    Feed(Pattern(140));
    EXPECT_EQ(kavex::Link().RxCount(), 140);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kavex::Link().BulkDump().data()), 140), Pattern(140));
  }
  EXPECT_FALSE(kavex::Link().BulkReceiveMode());
  // A flash dump started inside a scope ends with it too.
  {
    const kavex::BulkReceiveScope bulk;
    ASSERT_TRUE(kavex::Link().StartBulkReceive(kavex::req::Keyed(kavex::kBootCmdReadFlash, {0x4B, 0x58})));
  }
  EXPECT_FALSE(kavex::Link().BulkReceiveMode());
  // Normal reception again: the bytes are a reply.
  kavex::Link().DropReply();
  Feed(Pattern(3, 7));
  EXPECT_EQ(kavex::Link().LastReply()[0], 7);
  EXPECT_EQ(kavex::Link().RxCount(), 3);
}

TEST_F(FakeLineTest, LineSettingsScopePutsTheLineBackWhateverWasSetWithin) {
  kavex::Link().SetLine({115200, 8, kavex::TParity::Even, 1});
  {
    const kavex::LineSettingsScope keep;
    kavex::Link().SetLine({9600, 7, kavex::TParity::Odd, 2});
    EXPECT_EQ(kavex::Link().Line().baud, 9600);
  }
  const kavex::LineSettings line = kavex::Link().Line();
  EXPECT_EQ(line.baud, 115200);
  EXPECT_EQ(line.dataBits, 8);
  EXPECT_EQ(line.parity, kavex::TParity::Even);
  EXPECT_EQ(line.stopBits, 1);
}

// START and STOP alone or as byte 0 of a three-byte request whose bytes 1
// and 2 are the previous request's; "by the line" chooses by the baud rate.
TEST_F(FakeLineTest, SpindleCommandsGoOutInTheFormAsked) {
  using Form = kavex::ConverterLink::CommandForm;
  struct Case {
    Form form;
    int baud;
    QByteArray sent;
  };
  const Case cases[] = {
      {Form::OneByte, 115200, QByteArray("\x25", 1)},        {Form::ThreeBytes, 9600, QByteArray("\x25\x34\x12", 3)},
      {Form::ByLine, 115200, QByteArray("\x25\x34\x12", 3)}, {Form::ByLine, 9600, QByteArray("\x25", 1)},
      {Form::ByLine, 19200, QByteArray("\x25", 1)},
  };
  converter = [this](const QByteArray&) { AnswerLater(QByteArray("\x01\x02\x03", 3), 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    kavex::Link().SetLine({c.baud, 8, kavex::TParity::None, 1});
    std::uint16_t word = 0;
    ASSERT_TRUE(kavex::Link().ReadWord(0x1234, word));
    EXPECT_EQ(word, 0x0302);
    written.clear();
    EXPECT_TRUE(kavex::Link().SpindleCommand(kavex::kCmdStopSpindle, c.form));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(Hex(written[0]), Hex(c.sent));
  }
}

TEST_F(FakeLineTest, SetPasswordLeavesNothingOfThePasswordInTheLink) {
  converter = [this](const QByteArray& bytes) { AnswerLater(bytes, 0); };
  EXPECT_TRUE(kavex::Link().SetPassword(0x1234));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(Hex(written[0]), QStringLiteral("083412"));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).TxBuffer()[0] | kavex::TestSeam(kavex::Link()).TxBuffer()[1] |
                kavex::TestSeam(kavex::Link()).TxBuffer()[2],
            0);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).HexTrace().isEmpty());
  for (std::uint8_t b : kavex::Link().LastReply().bytes) EXPECT_EQ(b, 0);
  // A command sent alone afterwards carries none of it either.
  written.clear();
  kavex::Link().SpindleCommand(kavex::kCmdStopSpindle, kavex::ConverterLink::CommandForm::ThreeBytes);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(Hex(written[0]), QStringLiteral("250000"));
}

}  // namespace

}  // namespace link_receive_test
}  // namespace
