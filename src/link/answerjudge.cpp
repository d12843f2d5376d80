#include "link/answerjudge.h"

#include <algorithm>
#include <cmath>

namespace kavex {

namespace {
// The runs of doubtful answers kept: a verdict is asked of answers taken
// within the last few ticks.
constexpr std::size_t kDoubtedRuns = 256;
// An answer older than this many answers has no verdict any more.
constexpr AnswerJudge::Id kMemory = 1u << 20;
}  // namespace

AnswerJudge::Id AnswerJudge::Taken(std::int64_t endUs) {
  lastEndUs_ = endUs;
  return ++taken_;
}

void AnswerJudge::Doubt() {
  if (taken_ > final_) {
    if (!doubted_.empty() && doubted_.back().second == final_) doubted_.back().second = taken_;
    else doubted_.emplace_back(final_ + 1, taken_);
    while (doubted_.size() > kDoubtedRuns) doubted_.pop_front();
  }
  final_ = taken_;
}

void AnswerJudge::QuietUntil(std::int64_t nowUs, std::int64_t lookUs, std::int64_t tailUs) {
  if (taken_ == final_ || lastEndUs_ < 0) return;
  const std::int64_t quiet = nowUs - lastEndUs_;
  if (quiet >= tailUs) final_ = taken_;
  else if (quiet >= lookUs) final_ = std::max(final_, taken_ - 1);
}

void AnswerJudge::Blind() { Doubt(); }

Verdict AnswerJudge::Of(Id first, Id last) const {
  if (first == 0) first = 1;
  if (last < first) return Verdict::Sound;
  if (taken_ > kMemory && first < taken_ - kMemory) return Verdict::Doubtful;
  for (const auto& [from, to] : doubted_)
    if (from <= last && to >= first) return Verdict::Doubtful;
  return last > final_ ? Verdict::Pending : Verdict::Sound;
}

void LineLook::SetLine(int baud, int bitsPerCharacter) {
  if (baud == baud_ && bitsPerCharacter == bits_) return;
  baud_ = baud;
  bits_ = bitsPerCharacter;
  characterUs_ = baud > 0 ? std::max<std::int64_t>(1, std::llround(1e6 * bitsPerCharacter / baud)) : 1042;
  piecesAtUs_ = -1;
}

void LineLook::NotePieces(std::int64_t gapUs, std::int64_t nowUs) {
  // Bytes that follow each other on the line come a character time apart,
  // and the program reads them a little later: a longer pause is a port
  // holding bytes back.
  constexpr std::int64_t kReadingSlackUs = 300;
  if (gapUs > 3 * characterUs_ / 2 + kReadingSlackUs) piecesAtUs_ = nowUs;
}

bool LineLook::Pieces(std::int64_t nowUs) const {
  return piecesAtUs_ >= 0 && nowUs - piecesAtUs_ < kPiecesRememberedUs;
}

std::int64_t LineLook::LookUs(std::int64_t nowUs) const {
  const std::int64_t frameEnd = 7 * characterUs_ / 2;
  // How long such a port holds a piece back is its own: the longest a port
  // is known to.
  return Pieces(nowUs) ? std::max<std::int64_t>(frameEnd, std::int64_t(kAnswerGapMs) * 1000) : frameEnd;
}

}  // namespace kavex
