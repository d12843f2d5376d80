// The power-stage test's exchanges over the program's link, against a
// converter that answers anything (see scripted_link.h): live-value reads,
// the commands a cycle sends, the self-test and the curve-validity question,
// and what the window shows of their words.
//
// The contract, from the power-stage test's description:
// - commands and the curve validity ['.'] (one byte) count only when three
//   bytes came, reads [0C lo hi] only when exactly three came (more make the
//   answer doubtful); their word is reply byte 1 + 256 x byte 2;
// - the self-test ['-'] counts only when a reply came, and (as the program
//   keeps it) only when all three of its bytes came;
// - a command without its own value carries bytes 1 and 2 of the request
//   before it; nothing counted leaves the caller's word as it was;
// - lamp T(n+1) is good exactly when bit n of the self-test word is set; the
//   invalid-curve text has one "1" or "0" per slot, bit 0 first.
#include <QString>
#include <array>

#include "production/powerstage.h"
#include "production/powerstagelink.h"
#include "scripted_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  for (int op; (op = c.Next()) >= 0;) {
    const std::array<std::uint8_t, 3> before = {kavex::TestSeam(kavex::Link()).TxBuffer()[0],
                                                kavex::TestSeam(kavex::Link()).TxBuffer()[1],
                                                kavex::TestSeam(kavex::Link()).TxBuffer()[2]};
    c.writes.clear();
    c.ends.clear();
    std::uint16_t word = 0x5AA5;
    bool ok = false;
    QByteArray expected;
    switch (op & 3) {
      case 0: {
        const int lo = c.Next(), hi = c.Next();
        if (hi < 0) return 0;
        ok = kavex::powerstage::ReadLiveWord(std::uint16_t(lo | hi << 8), word);
        expected = QByteArray("\x0C", 1) + char(lo) + char(hi);
        break;
      }
      case 1: {
        static const std::uint8_t commands[] = {kavex::kCmdSetDcLinkVoltage, kavex::kCmdPairT2T4, kavex::kCmdPairT3T4,
                                                kavex::kCmdPairT3T5,         kavex::kCmdPairT1T5, kavex::kCmdPairT1T6,
                                                kavex::kCmdPairT2T6,         kavex::kCmdPairsOff};
        kavex::powerstage::Command command;
        command.command = commands[(op >> 2) % 8];
        command.full = command.command == kavex::kCmdSetDcLinkVoltage;
        command.value = std::uint16_t(op * 37);
        ok = kavex::powerstage::SendCommand(command);
        expected = QByteArray(1, char(command.command));
        if (command.full) expected += QByteArray(1, char(command.value & 0xFF)) + char(command.value >> 8);
        else expected += QByteArray(1, char(before[1])) + char(before[2]);
        c.Finish();
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == expected);
        FUZZ_CHECK(ok == (c.ends[0].count >= 3));
        continue;
      }
      case 2: {
        ok = kavex::powerstage::RunSelfTest(word);
        expected = QByteArray(1, char(kavex::kCmdPowerStageTest)) + char(before[1]) + char(before[2]);
        c.Finish();
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == expected);
        const fuzz::PartReceiver& end = c.ends[0];
        FUZZ_CHECK(ok == (end.byteReceived && end.count >= 3));
        FUZZ_CHECK(word == (ok ? end.Word() : 0x5AA5));
        if (ok) {
          const std::array<bool, 6> good = kavex::powerstage::TransistorsGood(word);
          for (int n = 0; n < 6; ++n) FUZZ_CHECK(good[std::size_t(n)] == (((word >> n) & 1) != 0));
        }
        continue;
      }
      default:
        ok = kavex::powerstage::QueryCurveValidity(word);
        expected = QByteArray(1, char(kavex::kCmdQueryCurveValidity));
        break;
    }
    c.Finish();
    FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == expected);
    const fuzz::PartReceiver& end = c.ends[0];
    FUZZ_CHECK(ok == ((op & 3) == 0 ? end.exchanged == 3 : end.count >= 3));
    FUZZ_CHECK(word == (ok ? end.Word() : 0x5AA5));
    if (ok && (op & 3) == 3) {
      const QString text = kavex::powerstage::InvalidCurveText(word);
      FUZZ_CHECK(text.size() == 16);
      for (int n = 0; n < 16; ++n) FUZZ_CHECK(text[n] == QLatin1Char(((word >> n) & 1) ? '1' : '0'));
    }
  }
  return 0;
}
