#pragma once
// How the link judges the converter's answers: by what comes with them and
// after them, and how long it looks for a further byte of an answer.
//
// The converter sends no checksum, and an answer is known only by its
// length. A stray byte before an answer takes the place of the answer's
// last byte, which the port may hand over a piece later; the answer then
// has its length and the wrong bytes, and its last byte is left over. The
// converter answers in order and the line keeps the order of its bytes, so
// the byte left over comes before any byte of the next answer: it shows in
// the next exchange (one byte too many, a byte between two exchanges, or,
// where the port hands the next answer over byte by byte, a shift that goes
// on to the answer after, whose own last byte is then left over). So an
// answer is final only once what followed it is known:
//  - a byte that no answer taken can own (beyond an answer, between two, in
//    a look) makes every answer not yet final doubtful: where the shift
//    began is not known;
//  - the line quiet for the look (see LineLook) after answer M: every answer
//    before M is sound (had one of them been shifted, M would carry the
//    shift and its own last byte, a normal byte of the line, would have
//    come); M itself needs what follows it;
//  - the line quiet for as long as a byte of an answer can be held back
//    (kReplyTailMs) after answer M: M is sound too;
//  - an exchange whose answer has no fixed length cannot show a byte left
//    over: an answer not yet final before it is doubtful.
// A dropped byte and a stray byte within one answer keep its length: no
// judgement sees them.
#include <cstdint>
#include <deque>
#include <utility>

namespace kavex {

// The longest pause between two pieces of one answer as a port hands them
// over where it holds bytes back (a USB adapter passes on what it has
// received when its latency timer fires, 16 ms unless it runs in
// low-latency mode).
inline constexpr int kAnswerGapMs = 20;
// A reply that has begun comes whole within this time: no byte of an answer
// is held back longer. After a request with a longer wait than
// kLongestReplyDelayMs was given up, its rest may still come this long.
inline constexpr int kReplyTailMs = 100;

// What is known of answers the link took.
enum class Verdict {
  Pending,   // what followed them is not known yet
  Sound,     // each had exactly its bytes, and nothing was left over
  Doubtful,  // a byte came that one of them may have lost
};

class AnswerJudge {
 public:
  // Answers are numbered from 1 as they are taken; 0 is none.
  using Id = std::uint64_t;

  // An answer came with exactly its bytes and was taken; it ended at `endUs`
  // on the line's clock.
  Id Taken(std::int64_t endUs);
  // A byte came that no answer taken can own.
  void Doubt();
  // Nothing came from the end of the last answer taken until `nowUs`.
  // `lookUs`: the look sized to the line; `tailUs`: the longest a byte of an
  // answer can come after the rest.
  void QuietUntil(std::int64_t nowUs, std::int64_t lookUs, std::int64_t tailUs);
  // A look after the last answer found the line quiet, and what is not
  // final yet is judged now: sound, as far as a look can tell (a byte held
  // back longer than the look would show only in what follows).
  void LookedAfterLast() { final_ = taken_; }
  // An exchange begins whose answer has no fixed length: what is not final
  // yet cannot be judged any more.
  void Blind();

  // The answers `first` to `last` together: doubtful when one of them is,
  // pending while one of them is, else sound (also when the span is empty).
  Verdict Of(Id first, Id last) const;
  // The last answer taken.
  Id Last() const { return taken_; }
  // Answers taken that are not final yet.
  bool AnyPending() const { return taken_ > final_; }
  // Where on the line's clock the last answer ended (-1: none yet).
  std::int64_t LastEndUs() const { return lastEndUs_; }

 private:
  Id taken_ = 0;
  // Every answer up to this one is final.
  Id final_ = 0;
  std::int64_t lastEndUs_ = -1;
  // The runs of answers found doubtful, the latest ones.
  std::deque<std::pair<Id, Id>> doubted_;
};

// How long the link looks for a further byte of an answer whose bytes have
// come: 3.5 character times at the line's speed (the silence that ends a
// frame on a serial line without framing), and where the port has shown
// lately that it hands an answer over in pieces with more time between them
// (a USB adapter's latency timer), as long as such a piece may be held back.
// A port that has not shown it for a while (kPiecesRememberedUs) is taken at
// the line's pace again: a machine busy for a moment reads bytes late too.
class LineLook {
 public:
  // The line's speed and the bits of one character (start, data, parity,
  // stop). A line of other settings than before starts afresh.
  void SetLine(int baud, int bitsPerCharacter);
  // Two pieces of one answer came `gapUs` apart, the later at `nowUs`.
  void NotePieces(std::int64_t gapUs, std::int64_t nowUs);
  // Forgets the pieces (the port was opened afresh).
  void Reset() { piecesAtUs_ = -1; }

  std::int64_t CharacterUs() const { return characterUs_; }
  std::int64_t LookUs(std::int64_t nowUs) const;
  // The port has shown lately that it hands answers over in pieces.
  bool Pieces(std::int64_t nowUs) const;

  static constexpr std::int64_t kPiecesRememberedUs = 10'000'000;

 private:
  int baud_ = 0;
  int bits_ = 0;
  std::int64_t characterUs_ = 1042;
  // When the port last handed an answer over in pieces (-1: not lately).
  std::int64_t piecesAtUs_ = -1;
};

}  // namespace kavex
