// Writing blocks into the converter over the program's link (the main
// window's writes, block by block), against a converter that answers
// anything (see scripted_link.h): curve blocks and general blocks, with the
// curve headers' habit known, unknown or silent.
//
// The contract, from the block write's description:
// - the header is [22 lo hi]; the data, when it goes out, is the block's 32
//   bytes, once; behind them only the read-back of the block [23 lo hi], and
//   only on the curve block whose header, unanswered, taught the write that
//   the converter leaves them unanswered; nothing else is written;
// - the answers are judged by what they are and where they stand: a line
//   end (CR or LF) first is what trailed the answer before; then, where the
//   converter answers the header, its answer ("J"), one byte that may trail
//   it, and the data's answer ("J"); where it leaves curve headers
//   unanswered, the data's answer ("J") first;
// - a general block's data go out only after its header was answered with
//   "J"; a header answered with another byte never lets the data out;
// - a block counts as written only when its answers are so; a block whose
//   data's answer could be a late header's is written only when its
//   read-back gave "J" and the very bytes written;
// - what the write learns of the curve headers is learnt once: a known
//   habit stays (but that a converter taken for one that leaves them
//   unanswered answers a second time), general blocks change nothing.
#include <array>

#include "link/blockwrite.h"
#include "scripted_link.h"

namespace {

bool LineEnd(const QByteArray& s, int i) { return i < s.size() && (s[i] == '\r' || s[i] == '\n'); }
bool J(const QByteArray& s, int i) { return i < s.size() && std::uint8_t(s[i]) == kavex::kReplyAck; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kavex::CurveHeaderMode;
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  const int start = c.Next();
  if (start < 0) return 0;
  auto mode = static_cast<CurveHeaderMode>(start % 3);
  for (int op; (op = c.Next()) >= 0;) {
    const int lo = c.Next();
    if (lo < 0) return 0;
    // Curve blocks 0..255 and general blocks 256..306.
    const int block = (op & 1) ? 256 + lo % 51 : lo;
    const bool curve = block < 256;
    std::array<std::uint8_t, 32> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(op * 7 + lo + int(i));
    const QByteArray dataBytes(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    c.writes.clear();
    c.keptAtWrite.clear();
    const int before = int(c.kept.size());
    const CurveHeaderMode modeBefore = mode;
    bool sentRan = false;
    const bool ok = kavex::Link().WriteBlock(
        block, bytes.data(), [&sentRan] { sentRan = true; }, mode);
    // Answers that no wait took stay queued for the next block.
    const int after = int(c.kept.size());

    FUZZ_CHECK(!c.writes.empty() && c.writes.size() <= 3);
    FUZZ_CHECK(c.writes[0] == QByteArray("\x22", 1) + char(block & 0xFF) + char(block >> 8));
    const bool dataSent = c.writes.size() >= 2;
    const bool readBack = c.writes.size() == 3;
    FUZZ_CHECK(sentRan == dataSent);
    if (dataSent) FUZZ_CHECK(c.writes[1] == dataBytes);
    if (readBack) FUZZ_CHECK(c.writes[2] == QByteArray("\x23", 1) + char(block & 0xFF) + char(block >> 8));
    const int header = c.keptAtWrite[0];
    FUZZ_CHECK(header >= before);
    // What came before the data went out, and what came for the block.
    const QByteArray early = c.kept.mid(header, (dataSent ? c.keptAtWrite[1] : after) - header);
    const QByteArray answers = c.kept.mid(header, (readBack ? c.keptAtWrite[2] : after) - header);
    const int first = LineEnd(answers, 0) ? 1 : 0;
    // The converter's habit while the data went out.
    const bool headerAwaited = !(curve && modeBefore == CurveHeaderMode::Silent);
    const bool headerAnsweredEarly = headerAwaited && early.size() > first;
    const bool silentAtData = curve && (modeBefore == CurveHeaderMode::Silent ||
                                        (modeBefore == CurveHeaderMode::Unknown && dataSent && !headerAnsweredEarly));
    if (!curve) {
      FUZZ_CHECK(mode == modeBefore);
      if (dataSent) FUZZ_CHECK(J(early, first));
    } else if (modeBefore == CurveHeaderMode::Unknown) {
      FUZZ_CHECK(mode != CurveHeaderMode::Unknown || !dataSent);
    } else if (mode != modeBefore) {
      FUZZ_CHECK(modeBefore == CurveHeaderMode::Silent && mode == CurveHeaderMode::Answered && ok);
    }
    // A header answered before the data with anything but "J" keeps them back.
    if (headerAnsweredEarly && dataSent) FUZZ_CHECK(J(early, first));
    // The read-back only after a header left unanswered on the learning block.
    if (readBack) FUZZ_CHECK(curve && modeBefore == CurveHeaderMode::Unknown && silentAtData);
    if (!ok) continue;
    FUZZ_CHECK(dataSent);
    // Within the exchange's head (its first 40 bytes, kept in order) the
    // rule holds byte by byte.
    if (answers.size() <= 40) {
      if (silentAtData) {
        FUZZ_CHECK(J(answers, first));
      } else {
        FUZZ_CHECK(J(answers, first) && (J(answers, first + 1) || J(answers, first + 2)));
      }
    }
    if (silentAtData && modeBefore == CurveHeaderMode::Unknown) {
      // Taken on the read-back, or on a second answer.
      const bool second = J(answers, first) && (J(answers, first + 1) || J(answers, first + 2));
      FUZZ_CHECK(readBack ? c.kept.mid(c.keptAtWrite[2], 33) == QByteArray("J") + dataBytes
                          : second && mode == CurveHeaderMode::Answered);
    }
  }
  return 0;
}
