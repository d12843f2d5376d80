// The automatic measurement's exchanges over the program's link, against a
// converter that answers anything (see scripted_link.h): automatic mode,
// the write transactions (open, header, data, acknowledgement, close) and
// the spindle routines the measurement and the test run use (read a word,
// set the speed, start, stop).
//
// The contract, from the descriptions of automatic mode and the spindle
// routines:
// - automatic mode [12 k1 k2] is entered when bytes 1 and 2 of the answer
//   echo the key;
// - a transaction opens with [op k1 k2] and needs 0xD0 first; then the
//   header [22 lo hi] needs "J" before the data go out (behind a line end,
//   CR or LF, that trailed the answer before), the data are the buffer's
//   bytes, and the data's answer, the byte behind the header's "J" and one
//   byte that may trail it, whenever they came, must be "J"; the close
//   [19 k1 k2] must be echoed exactly. Each failure shows the write error once; a refused
//   header or acknowledgement sends no more (no data, no close); the
//   outcome is 1 only when every step went right;
// - a word read counts only when exactly three bytes came (word = byte 1 +
//   256 x byte 2): more make it doubtful; it says nothing when it fails; a set speed, start or stop that
//   is not answered with three bytes shows the no-response box once;
// - after the user's stop no set speed and no start goes out;
// - the start/stop panels' START and STOP are [24|25 b1 b2], b1 b2 being
//   the bytes of the request before, or the single byte; they count when
//   three bytes came.
#include <array>

#include "curves/automaticwrite.h"
#include "curves/spindlecommands.h"
#include "scripted_link.h"

namespace {

QByteArray Request(int a, int b, int c) { return QByteArray(1, char(a)) + char(b) + char(c); }

// The bytes kept from write `i` until the next write (or `end`).
QByteArray Segment(const fuzz::ScriptedConverter& c, std::size_t i, int end) {
  const int from = c.keptAtWrite[i];
  const int to = i + 1 < c.keptAtWrite.size() ? c.keptAtWrite[i + 1] : end;
  return c.kept.mid(from, to - from);
}

bool StartsWith(const QByteArray& bytes, std::uint8_t b) { return !bytes.isEmpty() && std::uint8_t(bytes[0]) == b; }

bool J(const QByteArray& s, int i) { return i < s.size() && std::uint8_t(s[i]) == kavex::kReplyAck; }
bool LineEnd(const QByteArray& s, int i) { return i < s.size() && (s[i] == '\r' || s[i] == '\n'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  static const char* const kTypes[] = {"0875", "0743", "0918", "0871"};
  const int type = c.Next();
  if (type < 0) return 0;
  kavex::Link().SetConverterType(QString::fromLatin1(kTypes[type % 4]));
  kavex::Link().ClearStopLatch();
  const kavex::ConfigKey key = kavex::ActiveConfigKey();
  kavex::curves::SpindleCommands spindle;

  for (int op; (op = c.Next()) >= 0;) {
    const int lo = c.Next(), hi = c.Next();
    if (hi < 0) return 0;
    c.writes.clear();
    c.keptAtWrite.clear();
    const int boxesBefore = c.boxes;
    const int first = int(c.kept.size());
    if (op >= 0xF0) {
      // The start/stop panels' START and STOP: the panel's three-byte request
      // (the two bytes behind the command are what the buffer holds from the
      // request before), the power-stage panel's single byte. The link sends
      // no start while the user's stop is latched.
      const bool start = op & 1, single = op & 2;
      const std::uint8_t command = start ? kavex::kCmdStartSpindle : kavex::kCmdStopSpindle;
      const QByteArray request = single ? QByteArray(1, char(command))
                                        : Request(command, kavex::TestSeam(kavex::Link()).TxBuffer()[1],
                                                  kavex::TestSeam(kavex::Link()).TxBuffer()[2]);
      using Form = kavex::ConverterLink::CommandForm;
      const bool ok = kavex::Link().SpindleCommand(command, single ? Form::OneByte : Form::ThreeBytes);
      const int end = int(c.kept.size());
      if (start && kavex::Link().StopLatched()) {
        FUZZ_CHECK(!ok && c.writes.empty());
        continue;
      }
      FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == request);
      if (end - first < 33) FUZZ_CHECK(ok == (Segment(c, 0, end).size() >= 3));
      continue;
    }
    switch (op % 8) {
      case 0: {
        const bool ok = kavex::curves::EnterAutomaticMode();
        const int end = int(c.kept.size());
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == Request(kavex::kCmdAutomaticMode, key[0], key[1]));
        if (end - first < 33) {
          const QByteArray answer = Segment(c, 0, end);
          FUZZ_CHECK(ok ==
                     (answer.size() >= 3 && std::uint8_t(answer[1]) == key[0] && std::uint8_t(answer[2]) == key[1]));
        }
        FUZZ_CHECK(c.boxes == boxesBefore);
        break;
      }
      case 1: {
        static const std::uint8_t kOpen[] = {kavex::kCmdOpenRowWrite, kavex::kCmdOpenOptionsWrite,
                                             kavex::kCmdOpenPointWrite};
        const std::uint8_t open = kOpen[(op >> 3) % 3];
        const int blockSize =
            open == kavex::kCmdOpenPointWrite ? kavex::curves::kPointBlockSize : kavex::curves::kRowBlockSize;
        kavex::curves::AutomaticBlock data{};
        for (int i = 0; i < blockSize; ++i) data[std::size_t(i)] = std::uint8_t(lo * 3 + hi + i);
        const QByteArray block(reinterpret_cast<const char*>(data.data()), blockSize);
        const std::uint16_t address = std::uint16_t(lo | hi << 8);
        std::uint8_t replyOk = 7;
        kavex::curves::AutomaticTransaction(open, address,
                                            std::span<const std::uint8_t>(data).first(std::size_t(blockSize)), replyOk);
        const int end = int(c.kept.size());
        const auto& w = c.writes;
        const QByteArray close = Request(kavex::kCmdCloseWrite, key[0], key[1]);
        FUZZ_CHECK(replyOk == 0 || replyOk == 1);
        FUZZ_CHECK(!w.empty() && w[0] == Request(open, key[0], key[1]));
        FUZZ_CHECK(w.size() <= 4);
        if (w.size() >= 3 && w[1] == Request(kavex::kCmdWriteBlock, lo, hi)) FUZZ_CHECK(w[2] == block);
        if (replyOk == 1) {
          FUZZ_CHECK(w.size() == 4 && w[1] == Request(kavex::kCmdWriteBlock, lo, hi) && w[3] == close);
          FUZZ_CHECK(c.boxes == boxesBefore);
        } else {
          FUZZ_CHECK(c.boxes > boxesBefore && c.boxes <= boxesBefore + 2);
        }
        if (end - first >= 33) break;  // beyond one reply's count the bytes are not kept in order
        const bool opened = StartsWith(Segment(c, 0, end), kavex::kReplyConfigOk);
        if (!opened) {
          // A refused opening still closes.
          FUZZ_CHECK(w.size() == 2 && w[1] == close && replyOk == 0);
          break;
        }
        FUZZ_CHECK(w.size() >= 2 && w[1] == Request(kavex::kCmdWriteBlock, lo, hi));
        // The answers since the header, whenever they came, up to the close;
        // and those that came before the data went out.
        const int closeAt = w.size() == 4 ? c.keptAtWrite[3] : end;
        const QByteArray answers = c.kept.mid(c.keptAtWrite[1], closeAt - c.keptAtWrite[1]);
        const QByteArray early = w.size() >= 3 ? Segment(c, 1, end) : answers;
        const int lead = LineEnd(answers, 0) ? 1 : 0;
        if (!J(early, lead)) {
          FUZZ_CHECK(w.size() == 2 && replyOk == 0 && c.boxes == boxesBefore + 1);
          break;
        }
        // A header answered with "J" lets the data out, whatever trails it.
        FUZZ_CHECK(w.size() >= 3);
        const bool acknowledged = J(answers, lead + 1) || J(answers, lead + 2);
        if (w.size() == 3) {
          FUZZ_CHECK(replyOk == 0 && c.boxes == boxesBefore + 1);
          FUZZ_CHECK(!acknowledged);
          break;
        }
        FUZZ_CHECK(acknowledged);
        FUZZ_CHECK(w.size() == 4);
        const QByteArray echo = Segment(c, 3, end);
        FUZZ_CHECK((replyOk == 1) == (echo.size() >= 3 && echo.left(3) == close));
        break;
      }
      case 2:
      case 3: {
        // The measurement's reads: the current, the set speed, delta phi.
        const int which = (op >> 3) % 3;
        const double value = which == 0   ? spindle.SpindelStrom()
                             : which == 1 ? spindle.Solldrehzahl()
                                          : double(spindle.DeltaPhi());
        const int end = int(c.kept.size());
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0].size() == 3 && std::uint8_t(c.writes[0][0]) == 0x0C);
        FUZZ_CHECK(c.boxes == boxesBefore);
        if (spindle.ReplyOk == 0) FUZZ_CHECK(value == 0.0);
        if (end - first >= 33) break;
        const QByteArray answer = Segment(c, 0, end);
        FUZZ_CHECK(spindle.ReplyOk == (answer.size() == 3 ? 1 : 0));
        if (spindle.ReplyOk == 1) {
          const int word = std::uint8_t(answer[1]) | std::uint8_t(answer[2]) << 8;
          FUZZ_CHECK(value == (which == 0 ? word / 100.0 : which == 1 ? word * 10.0 : double(word)));
        }
        break;
      }
      case 4:
      case 5:
      case 6: {
        const int kind = op % 8 - 4;  // set speed, start, stop
        const bool stopped = spindle.AbortFlag != 0;
        const int rpm = (lo | hi << 8) * 10;
        if (kind == 0) spindle.setdrehzahl(rpm);
        else if (kind == 1) spindle.startspindel();
        else spindle.stopspindel();
        const int end = int(c.kept.size());
        if (stopped && kind != 2) {
          FUZZ_CHECK(c.writes.empty() && c.boxes == boxesBefore);
          break;
        }
        const QByteArray expected = kind == 0   ? Request(kavex::kCmdSetSpeed, lo, hi)
                                    : kind == 1 ? QByteArray(1, char(kavex::kCmdStartSpindle))
                                                : QByteArray(1, char(kavex::kCmdStopSpindle));
        FUZZ_CHECK(c.writes.size() == 1 && c.writes[0] == expected);
        if (end - first >= 33) break;
        FUZZ_CHECK(c.boxes == boxesBefore + (Segment(c, 0, end).size() >= 3 ? 0 : 1));
        break;
      }
      case 7:
        // The user's stop: from here no set speed and no start goes out.
        kavex::Link().LatchStop();
        spindle.AbortFlag = 1;
        break;
    }
  }
  kavex::Link().ClearStopLatch();
  return 0;
}
