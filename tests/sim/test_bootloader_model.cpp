// The converter's boot loaders, driven byte by byte with a test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converter_model.h"

namespace {
namespace bootloader_model_test {

using namespace kavex::sim;

namespace {

// A converter on a clock that starts at 1000 ms; `baud` is set on the model, and ask passes its
// own baud (0 unless given) with each request.
struct BootLine {
  ConverterModel model;
  double now = 1000;
  explicit BootLine(const std::string& type, int baud = 115200) : model(type) { model.setBaud(baud); }
  // Sends `request` at now, moves the clock on by `ms` (30 unless given) and returns what became
  // due in that time.
  Bytes ask(const Bytes& request, int baud = 0, double ms = 30) {
    model.receive(request, now, baud);
    now += ms;
    return model.takeDue(now).bytes;
  }
  // `cmd` followed by the two bytes of the model's configuration key.
  Bytes key(std::uint8_t cmd) const {
    const kavex::ConfigKey k = model.configKey();
    return {cmd, k[0], k[1]};
  }
};

// A row block for word index `row`: word j = base + j.
Bytes RowBlock(std::uint32_t base, bool goodSum = true) {
  Bytes b;
  std::uint16_t sum = 0;
  // 32 words of 24 bits, each sent as its low and then its high 16-bit half, high byte first: base
  // 0x123400 gives word 0 as 34 00 00 12.
  for (std::uint32_t j = 0; j < 32; ++j) {
    const std::uint32_t w = (base + j) & 0xFFFFFF;
    const std::uint16_t lo = std::uint16_t(w & 0xFFFF), hi = std::uint16_t(w >> 16);
    for (std::uint16_t d : {lo, hi}) {
      b.push_back(std::uint8_t(d >> 8));
      b.push_back(std::uint8_t(d & 0xFF));
      // The sum adds the 16-bit halves and wraps at 65536; goodSum false adds one to it, so the
      // block is refused.
      sum = std::uint16_t(sum + d);
    }
  }
  if (!goodSum) ++sum;
  // The sum follows, high byte first, so the block is 32 * 4 + 2 = 130 bytes; with its 3-byte row
  // request that makes the 133-byte log line searched for below.
  b.push_back(std::uint8_t(sum >> 8));
  b.push_back(std::uint8_t(sum & 0xFF));
  return b;
}

}  // namespace

TEST(RowBootLoader, TakesRowsInProgramModeAndSendsTheFlashBack) {
  BootLine line("0875");
  // A wrong key is refused and leaves the boot loader off.
  EXPECT_EQ(toHex(line.ask({0x11, 0x00, 0x00})), "4E");  // wrong key
  EXPECT_FALSE(line.model.bootLoader().active());
  EXPECT_EQ(toHex(line.ask(line.key(0x11))), "3C");
  ASSERT_TRUE(line.model.bootLoader().active());
  // A second start while it runs gets no answer at all.
  EXPECT_EQ(toHex(line.ask(line.key(0x11))), "");  // running already
  EXPECT_EQ(toHex(line.ask({0x55, 0x55, 0x55})), "3C");
  EXPECT_EQ(toHex(line.ask({0x15, 0x4B, 0x58})), "D5 4B 58");
  // Row requests are refused until 0x12 with the key switches to program mode.
  EXPECT_EQ(toHex(line.ask({0x33, 0x04, 0x00})), "33 4E 4E");  // no program mode yet
  EXPECT_EQ(toHex(line.ask(line.key(0x12))), "12 55 55");

  // The row address is sent high byte first: 04 00 is row 0x400, and its block fills words
  // 0x400..0x41F with base + j.
  EXPECT_EQ(toHex(line.ask({0x33, 0x04, 0x00})), "33 55 55");
  EXPECT_EQ(toHex(line.ask(RowBlock(0x123400))), "55 55 55");
  EXPECT_EQ(line.model.bootLoader().flash().at(0x400), 0x123400u);
  EXPECT_EQ(line.model.bootLoader().flash().at(0x41F), 0x12341Fu);
  EXPECT_EQ(toHex(line.ask({0x33, 0x04, 0x20})), "33 55 55");
  // A block with a bad sum leaves its row erased, 0xFFFFFF.
  EXPECT_EQ(toHex(line.ask(RowBlock(0x777700, false))), "4E 4E 4E");  // bad sum
  EXPECT_EQ(line.model.bootLoader().flash().at(0x420), 0xFFFFFFu);
  // The boot loader's own rows refuse writes.
  const std::uint32_t pattern = line.model.bootLoader().flash().at(0x80);
  // Row 0x80 belongs to the boot loader: refused, recorded in refusedRows, and left unchanged.
  EXPECT_EQ(toHex(line.ask({0x33, 0x00, 0x80})), "33 4E 4E");
  EXPECT_EQ(line.model.bootLoader().refusedRows(), (std::vector<int>{0x80}));
  EXPECT_EQ(line.model.bootLoader().flash().at(0x80), pattern);
  EXPECT_EQ(toHex(line.ask({0x44, 0x00, 0x80})), "44 55 55");

  // The dump gives three bytes per word, in the order high, low, middle, then a two-byte sum.
  const Bytes dump = line.ask(line.key(0x10));
  ASSERT_EQ(dump.size(), std::size_t(kFlashDumpSize));
  EXPECT_EQ(dump[3 * 0x400], 0x12);      // bits 16-23
  EXPECT_EQ(dump[3 * 0x400 + 1], 0x00);  // bits 0-7
  EXPECT_EQ(dump[3 * 0x400 + 2], 0x34);  // bits 8-15
  // The sum adds high + low + 256 * middle for each word, wraps at 65536 and is stored low byte
  // first: word 0x123400 adds 0x12 + 0x00 + 0x3400.
  std::uint16_t sum = 0;
  for (int w = 0; w < kFlashWords; ++w)
    sum = std::uint16_t(sum + dump[3 * w] + dump[3 * w + 1] + 256 * dump[3 * w + 2]);
  EXPECT_EQ(dump[kFlashDumpSize - 2], sum & 0xFF);
  EXPECT_EQ(dump[kFlashDumpSize - 1], sum >> 8);

  // A row request and its block are one log line.
  const auto& log = line.model.requestLog();
  // Only a row request together with its block makes a 133-byte line.
  const auto it = std::find_if(log.begin(), log.end(), [](const Bytes& b) { return b.size() == 133; });
  ASSERT_NE(it, log.end());
  EXPECT_EQ(toHex(Bytes(it->begin(), it->begin() + 3)), "33 04 00");

  // 0x14 with the key leaves the boot loader, and the converter then answers identify again,
  // starting with its type.
  EXPECT_EQ(toHex(line.ask(line.key(0x14))), "14 55 55");
  EXPECT_FALSE(line.model.bootLoader().active());
  EXPECT_EQ(toHex(line.ask({0x06, 0x00, 0x00})).substr(0, 11), "30 38 37 35");  // running again
}

TEST(RowBootLoader, KnobsSpoilWhatTheyName) {
  BootLine line("0736");
  line.model.enterBootLoader();
  auto& boot = line.model.bootLoader();
  ASSERT_TRUE(boot.setFault("dumpCut=1"));
  // dumpCut=1 drops the dump's last byte.
  EXPECT_EQ(line.ask(line.key(0x10)).size(), std::size_t(kFlashDumpSize - 1));
  ASSERT_TRUE(boot.setFault("dumpCut=0"));
  ASSERT_TRUE(boot.setFault("dumpFlipByte=5"));
  const Bytes flipped = line.ask(line.key(0x10));
  // dumpFlipByte=5 inverts byte 5, which on erased flash was 0xFF.
  EXPECT_EQ(flipped[5], 0x00);  // erased 0xFF inverted
  ASSERT_TRUE(boot.setFault("flashWord=0x500:0xABCDEF"));
  EXPECT_EQ(boot.flash().at(0x500), 0xABCDEFu);
  // silentCommand leaves only that command unanswered.
  ASSERT_TRUE(boot.setFault("silentCommand=0x15"));
  EXPECT_EQ(toHex(line.ask({0x15, 0, 0})), "");
  // silentAtRequest=2 counts from now: the first 0x55 request is answered and the second is not.
  ASSERT_TRUE(boot.setFault("silentAtRequest=2"));
  EXPECT_EQ(toHex(line.ask({0x55, 0x55, 0x55})), "3C");
  EXPECT_EQ(toHex(line.ask({0x55, 0x55, 0x55})), "");
  EXPECT_EQ(toHex(line.ask(line.key(0x12))), "12 55 55");
  // noAckRow refuses the row request; nakBlockRow accepts the request and refuses its block.
  ASSERT_TRUE(boot.setFault("noAckRow=0x400"));
  EXPECT_EQ(toHex(line.ask({0x33, 0x04, 0x00})), "33 4E 4E");
  ASSERT_TRUE(boot.setFault("nakBlockRow=0x420"));
  EXPECT_EQ(toHex(line.ask({0x33, 0x04, 0x20})), "33 55 55");
  EXPECT_EQ(toHex(line.ask(RowBlock(1))), "4E 4E 4E");
  // setFault rejects an unknown knob and a flash word beyond the flash.
  EXPECT_FALSE(boot.setFault("noSuchKnob=1"));
  EXPECT_FALSE(boot.setFault("flashWord=99999:1"));
}

TEST(EchoBootLoader, EchoesEveryByteAndAcknowledgesAlone) {
  // The converter listens at 9600 until the boot loader starts, then switches to 38400.
  BootLine line("0918", 9600);
  EXPECT_EQ(toHex(line.ask(line.key(0x11), 9600)), "3C");
  ASSERT_EQ(line.model.baud(), 38400);
  auto& boot = line.model.bootLoader();
  // loginAfter=2 answers only the second 0x0D.
  ASSERT_TRUE(boot.setFault("loginAfter=2"));
  EXPECT_EQ(toHex(line.ask({0x0D}, 38400)), "");
  EXPECT_EQ(toHex(line.ask({0x0D}, 38400)), "AA");
  // Clear algorithm: load 0x0800, last index 1, two words; then the 00 alone.
  const Bytes clear{0x00, 0x08, 0x01, 0x00, 0x34, 0x12, 0x78, 0x56};
  for (std::uint8_t b : clear) EXPECT_EQ(line.ask({b}, 38400, 1), Bytes{b});
  EXPECT_EQ(toHex(line.ask({}, 38400, 30)), "00");
  // noEraseAck silences the next algorithm's acknowledgement; the third algorithm is never
  // acknowledged.
  ASSERT_TRUE(boot.setFault("noEraseAck=1"));
  for (std::uint8_t b : Bytes{0x00, 0x09, 0x00, 0x00, 0xAA, 0xBB}) line.ask({b}, 38400, 1);
  EXPECT_EQ(toHex(line.ask({}, 38400, 30)), "");
  for (std::uint8_t b : Bytes{0x00, 0x0A, 0x00, 0x00, 0xCC, 0xDD}) line.ask({b}, 38400, 1);
  EXPECT_EQ(toHex(line.ask({}, 38400, 30)), "");  // the program algorithm gets no acknowledgement
  ASSERT_EQ(boot.algorithms().size(), 3u);
  EXPECT_EQ(boot.algorithms()[0].words, (std::vector<std::uint16_t>{0x1234, 0x5678}));
  // First block without handshake: address 0x0100, two words.
  ASSERT_TRUE(boot.setFault("wrongEchoUnit=2"));  // the second unit from now: the handshake
  ASSERT_TRUE(boot.setFault("wrongEchoByte=1"));
  // Words land in echo memory from the load address on: 11 22 becomes word 0x2211 at 0x100.
  for (std::uint8_t b : Bytes{0x00, 0x01, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44}) line.ask({b}, 38400, 1);
  EXPECT_EQ(toHex(line.ask({}, 38400, 30)), "00");
  EXPECT_EQ(boot.echoMemory().at(0x100), 0x2211);
  EXPECT_EQ(boot.echoMemory().at(0x101), 0x4433);
  // In the handshake 01 00 only byte 1, the 00, comes back wrong.
  EXPECT_EQ(toHex(line.ask({0x01}, 38400)), "01");
  EXPECT_EQ(toHex(line.ask({0x00}, 38400)), "FF");  // wrong echo as asked
  // The next block is acknowledged with 0x37 instead of 00.
  ASSERT_TRUE(boot.setFault("blockAckBlock=1"));
  ASSERT_TRUE(boot.setFault("blockAckByte=0x37"));
  for (std::uint8_t b : Bytes{0x00, 0x02, 0x00, 0x00, 0x99, 0x88}) line.ask({b}, 38400, 1);
  EXPECT_EQ(toHex(line.ask({}, 38400, 30)), "37");
  // The unit 00 00 ends loading: the boot loader finishes, goes inactive and returns to 9600 baud.
  EXPECT_EQ(toHex(line.ask({0x00}, 38400)), "00");
  EXPECT_EQ(toHex(line.ask({0x00}, 38400)), "00");
  EXPECT_TRUE(boot.echoFinished());
  EXPECT_FALSE(boot.active());
  EXPECT_EQ(line.model.baud(), 9600);
  // One log line per unit.
  std::vector<std::string> log;
  for (const Bytes& b : line.model.requestLog()) log.push_back(toHex(b));
  // The last seven log entries are the units in order, each block with its header on one line.
  const std::vector<std::string> tail(log.end() - 7, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"00 08 01 00 34 12 78 56", "00 09 00 00 AA BB", "00 0A 00 00 CC DD",
                                            "00 01 01 00 11 22 33 44", "01 00", "00 02 00 00 99 88", "00 00"}));
}

}  // namespace bootloader_model_test
}  // namespace
