// The firmware loader's exchanges with both boot loaders over the program's
// link, against a boot loader that answers anything (see scripted_link.h):
// boot-loader search, identify, program mode, rows and their blocks, finish,
// reset, erase; the echo loader's login, echoed bytes and acknowledgement
// polls.
//
// The contract, from the loaders' descriptions:
// - search [11 k1 k2] / [55 55 55]: a byte came and byte 0 is '<';
// - identify [15 ..]: three bytes, byte 0 0xD5; program mode [12 k1 k2] and
//   erase [17 k1 k2]: three bytes, bytes 1 and 2 both 0x55; finish [44 ..]
//   and reset [14 k1 k2]: three bytes; bytes 1 and 2 the window does not set
//   go out as the previous request left them;
// - a row [33 hi lo] counts with three bytes and byte 1 0x55, its 130-byte
//   block (each data word high byte first, the 16-bit sum of the 64 words
//   last) with three bytes and bytes 1 and 2 0x55; a row of the boot loader
//   itself (word index 128 to 895) sends nothing;
// - the echo login [0D] counts on 0xAA; an echoed byte is good only when the
//   same byte comes back, wrong when another comes, silent when none does;
// - an acknowledgement counts when a byte came (the boot-loader blocks: only
//   0x00, and another byte refuses at once).
#include <array>

#include "production/bootexchange.h"
#include "scripted_link.h"

namespace ld = kavex::loader;

namespace {

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray r;
  for (int b : bytes) r.append(char(b));
  return r;
}

// The row block as the row download describes it.
QByteArray RowBlockOf(const ld::TFlashRow& row) {
  QByteArray block;
  std::uint16_t sum = 0;
  for (std::uint16_t w : row.Data) {
    block.append(char(w >> 8)).append(char(w & 0xFF));
    sum = std::uint16_t(sum + w);
  }
  return block.append(char(sum >> 8)).append(char(sum & 0xFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  kavex::SetActiveConfigKey({0x4B, 0x58});
  for (int op; (op = c.Next()) >= 0;) {
    const std::array<std::uint8_t, 3> before = {kavex::TestSeam(kavex::Link()).TxBuffer()[0],
                                                kavex::TestSeam(kavex::Link()).TxBuffer()[1],
                                                kavex::TestSeam(kavex::Link()).TxBuffer()[2]};
    c.writes.clear();
    c.ends.clear();
    const std::uint8_t* r = nullptr;  // the end state's frame
    switch (op % 10) {
      case 0: {
        const bool keyed = op & 16;
        const bool ok = ld::BootLoaderAnswers(keyed);
        c.Finish();
        FUZZ_CHECK(c.writes.size() == 1 &&
                   c.writes[0] == (keyed ? Bytes({0x11, 0x4B, 0x58}) : Bytes({0x55, 0x55, 0x55})));
        FUZZ_CHECK(ok == (c.ends[0].byteReceived && c.ends[0].frame[0] == '<'));
        break;
      }
      case 1: {
        const bool ok = ld::IdentifyRowDevice();
        c.Finish();
        r = c.ends[0].frame;
        FUZZ_CHECK(c.writes[0] == Bytes({0x15, before[1], before[2]}));
        FUZZ_CHECK(ok == (c.ends[0].count >= 3 && r[0] == 0xD5));
        break;
      }
      case 2:
      case 6: {
        const bool erase = op % 10 == 6;
        const bool ok = erase ? ld::EraseFlash() : ld::EnterProgramMode();
        c.Finish();
        r = c.ends[0].frame;
        FUZZ_CHECK(c.writes[0] == Bytes({erase ? 0x17 : 0x12, 0x4B, 0x58}));
        FUZZ_CHECK(ok == (c.ends[0].count >= 3 && r[1] == 0x55 && r[2] == 0x55));
        break;
      }
      case 3: {
        const int hi = c.Next(), lo = c.Next(), seed = c.Next();
        if (seed < 0) return 0;
        ld::TFlashRow row;
        row.Address = std::uint16_t(((hi << 8 | lo) & ~31) % ld::kFlashWords);
        for (std::size_t i = 0; i < row.Data.size(); ++i) row.Data[i] = std::uint16_t(seed * 2654435761u >> (i % 16));
        std::uint8_t block[ld::kRowBlockSize] = {};
        const ld::RowResult result = ld::WriteRow(row, block);
        c.Finish();
        const QByteArray request = Bytes({0x33, row.Address >> 8, row.Address & 0xFF});
        FUZZ_CHECK(QByteArray(reinterpret_cast<const char*>(kavex::TestSeam(kavex::Link()).TxBuffer()), 3) == request);
        if (row.Address >= 128 && row.Address < 896) {
          FUZZ_CHECK(result == ld::RowResult::Protected && c.writes.empty());
          break;
        }
        FUZZ_CHECK(!c.writes.empty() && c.writes[0] == request);
        const bool rowOk = c.ends[0].count >= 3 && c.ends[0].frame[1] == 0x55;
        if (!rowOk) {
          FUZZ_CHECK(result == ld::RowResult::RowRefused && c.writes.size() == 1);
          break;
        }
        FUZZ_CHECK(c.writes.size() == 2 && c.writes[1] == RowBlockOf(row));
        r = c.ends[1].frame;
        const bool blockOk = c.ends[1].count >= 3 && r[1] == 0x55 && r[2] == 0x55;
        FUZZ_CHECK(result == (blockOk ? ld::RowResult::Written : ld::RowResult::BlockRefused));
        break;
      }
      case 4:
      case 5: {
        const bool finish = op % 10 == 4;
        const bool ok = finish ? ld::FinishRows() : ld::ResetAndRun();
        c.Finish();
        FUZZ_CHECK(c.writes[0] == (finish ? Bytes({0x44, before[1], before[2]}) : Bytes({0x14, 0x4B, 0x58})));
        FUZZ_CHECK(ok == (c.ends[0].count >= 3));
        break;
      }
      case 7: {
        const bool ok = ld::EchoLoginTry();
        c.Finish();
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == Bytes({0x0D}));
        FUZZ_CHECK(ok == (c.ends[0].byteReceived && c.ends[0].frame[0] == 0xAA));
        break;
      }
      default: {
        // A byte with its echo; with op % 10 == 9 an acknowledgement poll
        // follows, as after the last word of a block.
        const int b = c.Next();
        if (b < 0) return 0;
        const ld::EchoResult echo = ld::SendEchoByte(std::uint8_t(b));
        c.Finish();
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == Bytes({b}));
        const fuzz::PartReceiver& end = c.ends[0];
        FUZZ_CHECK(echo.echo == (!end.byteReceived   ? ld::Echo::Silent
                                 : end.frame[0] == b ? ld::Echo::Ok
                                                     : ld::Echo::Wrong));
        // A byte behind the echo in the same exchange is kept for the
        // acknowledgement, and only such a byte.
        FUZZ_CHECK(echo.early.has_value() == (end.byteReceived && end.exchanged >= 2));
        if (echo.early) FUZZ_CHECK(*echo.early == end.frame[1]);
        // The byte measure empties the reply count when it returns.
        c.part.count = 0;
        c.part.byteReceived = false;
        if (op % 10 != 9) break;
        const bool zeroOnly = op & 16, failOnOther = op & 32;
        c.QueueAnswer();
        const std::optional<std::uint8_t> got = ld::PollAck(1000);
        const fuzz::PartReceiver& now = c.part;
        FUZZ_CHECK(got.has_value() == (now.count > 0));
        if (!got) break;
        FUZZ_CHECK(*got == now.frame[0]);
        const bool good = !zeroOnly || *got == 0x00;
        FUZZ_CHECK(ld::JudgeAck(*got, zeroOnly, failOnOther) == (good          ? ld::Ack::Accepted
                                                                 : failOnOther ? ld::Ack::Refused
                                                                               : ld::Ack::None));
        break;
      }
    }
  }
  return 0;
}
