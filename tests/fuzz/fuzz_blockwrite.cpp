// Writing blocks into the converter over the program's link (the main
// window's writes, block by block), against a converter that answers
// anything (see scripted_link.h): curve blocks and general blocks, with the
// curve headers' habit known, unknown or silent.
//
// The contract, from the block write's description:
// - the header is [22 lo hi]; the data, when it goes out, is the block's 32
//   bytes, once; nothing else is written;
// - a general block's data goes out only after its header was answered with
//   "J"; a header answered with another byte never lets the data out;
// - a block counts as written only when the first byte that came after its
//   data is "J" (what trails it does not count); when no byte came between
//   the header and the data and the converter is not known to leave curve
//   headers unanswered (a late header answer and the data's answer cannot
//   be told apart), only when the first two bytes after the data, where two
//   came, are both "J";
// - what the write learns of the curve headers is learnt once: a known
//   habit stays, general blocks change nothing.
#include <array>

#include "link/blockwrite.h"
#include "scripted_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  const int start = c.Next();
  if (start < 0) return 0;
  auto mode = static_cast<kavex::CurveHeaderMode>(start % 3);
  for (int op; (op = c.Next()) >= 0;) {
    const int lo = c.Next();
    if (lo < 0) return 0;
    // Curve blocks 0..255 and general blocks 256..306.
    const int block = (op & 1) ? 256 + lo % 51 : lo;
    std::array<std::uint8_t, 32> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(op * 7 + lo + int(i));
    c.writes.clear();
    c.keptAtWrite.clear();
    const int before = int(c.kept.size());
    const kavex::CurveHeaderMode modeBefore = mode;
    bool sentRan = false;
    const bool ok = kavex::Link().WriteBlock(
        block, bytes.data(), [&sentRan] { sentRan = true; }, mode);
    // Answers that no wait took stay queued for the next block.
    const int after = int(c.kept.size());

    FUZZ_CHECK(!c.writes.empty() && c.writes.size() <= 2);
    FUZZ_CHECK(c.writes[0] == QByteArray("\x22", 1) + char(block & 0xFF) + char(block >> 8));
    const bool dataSent = c.writes.size() == 2;
    FUZZ_CHECK(sentRan == dataSent);
    if (dataSent) FUZZ_CHECK(c.writes[1] == QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    const int header = c.keptAtWrite[0];
    FUZZ_CHECK(header >= before);
    if (block >= 256) {
      FUZZ_CHECK(mode == modeBefore);
      const bool headerJ = after > header && std::uint8_t(c.kept[header]) == kavex::kReplyAck;
      if (dataSent) FUZZ_CHECK(c.keptAtWrite[1] > header && headerJ);
    } else {
      if (modeBefore != kavex::CurveHeaderMode::Unknown) FUZZ_CHECK(mode == modeBefore);
      else FUZZ_CHECK(mode != kavex::CurveHeaderMode::Unknown || !dataSent);
    }
    // A header answered before the data with anything but "J" fails the block.
    if (dataSent && c.keptAtWrite[1] > header) FUZZ_CHECK(std::uint8_t(c.kept[header]) == kavex::kReplyAck);
    if (!ok) continue;
    FUZZ_CHECK(dataSent);
    const int mark = c.keptAtWrite[1];
    const QByteArray answer = c.kept.mid(mark, after - mark);
    FUZZ_CHECK(answer.contains(char(kavex::kReplyAck)));
    // Within one reply's count (below 33 bytes the receive state keeps them
    // all in order) the rule holds byte by byte.
    if (after - header < 33) {
      FUZZ_CHECK(std::uint8_t(answer[0]) == kavex::kReplyAck);
      if (mark == header && mode != kavex::CurveHeaderMode::Silent && answer.size() >= 2)
        FUZZ_CHECK(std::uint8_t(answer[1]) == kavex::kReplyAck);
    }
  }
  return 0;
}
