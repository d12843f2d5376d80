// The converter memory: configuration mode, reading a block, writing one
// (its header, its data, their answers judged by what they are and where
// they stand), and the block a write learnt silent curve headers on read
// back.
#include <algorithm>

#include "link/activekey.h"
#include "link/blockwrite.h"
#include "link/configkeysettings.h"
#include "link/linkcore.h"

namespace kavex {

using namespace linkcore;

namespace {

constexpr int kBlockReplyMs = 1000;
constexpr int kBlockDataSize = 32;
// How long a block header is given to be answered.
constexpr int kHeaderAnswerMs = 200;

}  // namespace

bool ConverterLink::EnterConfigMode() {
  SetRequest(req::EnterConfig(ActiveConfigKey()));
  return SendWaitAck() && ReplyFrame[0] == kReplyConfigOk;
}

bool ConverterLink::ReadBlock(int block, std::uint8_t* out) {
  replyComplete_ = 0;
  SetRequest(req::ReadBlock(block));
  // The block read before, when it was the last answer: what follows it
  // judges it.
  const AnswerJudge::Id before = judge_.Last();
  const bool blockBefore = before != 0 && before == lastBlockAnswer_ && judge_.Of(before, before) == Verdict::Pending;
  fixedAnswer_ = true;
  // The answer to the request is not judged: only the complete reply counts.
  if (!SendWaitAck() && portFailed_) return false;
  if (replyComplete_ == 0 &&
      !WaitFor([this] { return replyComplete_ == 1; }, kBlockReplyMs, std::max(1, kCompleteReply - rxCount_)) &&
      portFailed_)
    return false;
  if (replyComplete_ == 0 || ReplyFrame[0] != kReplyAck || exchangeBytes_ > kCompleteReply) {
    // The rest of the reply may still come; more than its 33 bytes (a stray
    // byte in it) make it doubtful.
    if (replyComplete_ != 0) TakeAnswer(kCompleteReply);
    MarkUnsettled(true);
    return false;
  }
  replyComplete_ = 0;
  lastBlockAnswer_ = TakeAnswer(kCompleteReply);
  // A byte came behind the block before, before this request: it was not
  // whole (a stray byte inside it pushed its last byte out).
  if (blockBefore && judge_.Of(before, before) == Verdict::Doubtful) return false;
  std::memcpy(out, ReplyFrame + 1, kBlockDataSize);
  return true;
}

BlockAnswer ConverterLink::BlockAnswerSoFar(bool headerAnswers) const {
  // Counted since the header went out, whatever the receive handler does
  // with its own count at 33 bytes.
  return BlockAnswer{std::span<const std::uint8_t>(exchangeHead_, sizeof exchangeHead_), exchangeBytes_, headerAnswers};
}

bool ConverterLink::WriteBlock(int block, const std::uint8_t* data, const std::function<void()>& sent,
                               CurveHeaderMode& mode) {
  const bool curve = IsCurveBlock(block);
  const bool learning = curve && mode == CurveHeaderMode::Unknown;
  SetRequest(req::WriteBlock(block));
  bool headerAnswered = false;
  {
    LinkClaim claim(*this);
    if (!claim || !BeginRequest(*this, txBuffer_, 3, false)) return false;
    if (curve && mode == CurveHeaderMode::Silent) {
      // This converter answers a curve block only after its data: the header
      // goes out without a wait.
      if (!ComPort || !ComPort->Write(txBuffer_, 3) || portFailed_) return false;
    } else {
      const auto came = [this] { return HeaderAnswerCame(BlockAnswerSoFar(true)); };
      headerAnswered = SendAndWait(*this, txBuffer_, 3, came, kHeaderAnswerMs, 1) && came();
      // A curve header may stay unanswered by design, or its answer may come
      // after the data: the data's answer is looked for behind it, and the
      // line is not waited out for it.
      if (headerAnswered || !curve || waitCut_) NoteOutcome(*this, headerAnswered);
    }
  }
  if (portFailed_) return false;
  if (!(curve && mode == CurveHeaderMode::Silent)) {
    // A header answered with anything but "J" fails the block before its
    // data: a converter that refused it could take the data for commands.
    if (headerAnswered && !HeaderAccepted(BlockAnswerSoFar(true))) {
      // A converter that took the header waits for the data: what is sent
      // next waits until it has given up, and until what else it sends has
      // come.
      MarkAwaitingData();
      return false;
    }
    if (!curve && !headerAnswered) {
      // Its answer may come late all the same, and the converter then waits
      // for the data from there.
      if (!waitCut_) MarkAwaitingData();
      return false;
    }
    // The first curve header tells the converter's habit: one unanswered for
    // its whole time marks a converter that leaves them unanswered.
    if (learning) mode = headerAnswered ? CurveHeaderMode::Answered : CurveHeaderMode::Silent;
  }
  const bool headerAnswers = !(curve && mode == CurveHeaderMode::Silent);

  std::memcpy(blockBuffer_.get(), data, kBlockDataSize);
  byteReceived_ = 0;
  const int beforeData = exchangeBytes_;
  if (!ComPort || !ComPort->Write(blockBuffer_.get(), kBlockDataSize) || portFailed_) return false;
  if (sent) sent();

  WaitFor([&] { return DataAnswerComplete(BlockAnswerSoFar(headerAnswers)); }, kDataAnswerMs);
  const BlockAnswer answer = BlockAnswerSoFar(headerAnswers);
  if (portFailed_ || !DataAccepted(answer)) {
    // The answer may still be on its way, or more of it: the next request
    // waits until it can no longer come, whatever it asks.
    if (!portFailed_) MarkUnsettled(true);
    return false;
  }
  if (headerAnswers && !DataAnswerStandsAlone(answer, beforeData)) {
    // A "J" that came before the data went out, or bytes behind it that no
    // answer has: the data's own answer is not known among them, nor
    // whether the converter took the block.
    ++doubtfulReplies_;
    MarkUnsettled(true);
    return false;
  }
  if (!headerAnswers && SecondAnswerFollows(answer)) {
    // A second answer: the converter answers its curve headers after all,
    // and the first "J" was the header's.
    mode = CurveHeaderMode::Answered;
    return true;
  }
  if (learning && !headerAnswered) {
    // Where the header went unanswered for its time on the block that showed
    // the habit, its late answer and the data's cannot be told apart: the
    // block must hold the data. What trails the answer comes first.
    LookForTrailer(DataAnswerAt(answer) + 1);
    return ReadsBack(block, data);
  }
  if (DataAnswerHasTrailer(answer)) LookForTrailer(DataAnswerAt(answer) + 1);
  return true;
}

void ConverterLink::LookForTrailer(int answerEnd) {
  if (exchangeBytes_ > answerEnd) return;
  LinkClaim claim(*this);
  if (!claim) return;
  // This converter ends its answers with a line end: it comes, and the look
  // ends as it comes, however long the port holds it back (at most a piece
  // of a USB adapter's).
  LookForByteBeyond(answerEnd, kDataAnswerMs, qint64(kAnswerGapMs) * 1000);
}

bool ConverterLink::ReadsBack(int block, const std::uint8_t* data) {
  std::uint8_t back[kBlockDataSize] = {};
  if (ReadBlock(block, back) && std::memcmp(back, data, kBlockDataSize) == 0) return true;
  if (!portFailed_) MarkUnsettled(true);
  return false;
}

bool ConverterLink::SendBlockData(std::span<const std::uint8_t> data, int timeoutMs) {
  // A line end that trailed the answer before may have come first: the
  // header's own answer is still waited for.
  if (!HeaderAnswerCame(BlockAnswerSoFar(true)) && !portFailed_)
    WaitFor([this] { return HeaderAnswerCame(BlockAnswerSoFar(true)); }, kHeaderAnswerMs);
  // The header's answer must be "J".
  if (!HeaderAccepted(BlockAnswerSoFar(true))) {
    if (!portFailed_) MarkAwaitingData();
    return false;
  }
  if (data.size() > std::size_t(kBlockBufferSize)) return false;
  std::copy(data.begin(), data.end(), blockBuffer_.get());
  if (!SendBlockBuffer(int(data.size()))) return false;
  WaitFor([this] { return DataAnswerComplete(BlockAnswerSoFar(true)); }, timeoutMs);
  if (portFailed_) return false;
  const BlockAnswer answer = BlockAnswerSoFar(true);
  if (!DataAccepted(answer)) {
    MarkUnsettled(true);
    return false;
  }
  if (DataAnswerHasTrailer(answer)) LookForTrailer(DataAnswerAt(answer) + 1);
  return true;
}

}  // namespace kavex
