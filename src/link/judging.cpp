// How the link judges the converter's answers by what comes with them and
// after them (link/answerjudge.h holds the rules): the look sized to the
// line, what follows an answer, a word read alone, the word batch of a
// poller's tick.
#include <QElapsedTimer>
#include <utility>

#include "link/linkcore.h"

namespace kavex {

using namespace linkcore;

bool ConverterLink::WordAnswerStandsAlone() {
  LinkClaim claim(*this);
  if (!claim) return false;
  // Bytes in the port that no receive event has brought yet belong here.
  TakeWaitingInput();
  // Three bytes are the answer only if no fourth follows: a stray byte
  // before the answer takes the place of its last, which the port may hand
  // over a piece later.
  if (exchangeBytes_ == kWordAnswerSize) LookForByteBeyond(kWordAnswerSize, kWordAnswerWithinMs);
  if (waitCut_ || portFailed_) return false;
  JudgeWhatFollowed();
  if (exchangeBytes_ == kWordAnswerSize) return true;
  DropDoubtful();
  return false;
}

LineLook& ConverterLink::LookOfLine() {
  if (!ComPort) return look_;
  // What was learnt of another device's pieces is not this one's.
  if (ComPort->DeviceName != lookDevice_) {
    lookDevice_ = ComPort->DeviceName;
    look_.Reset();
  }
  const int bits = 1 + ComPort->DataBits + (ComPort->Parity == TParity::None ? 0 : 1) + ComPort->StopBits;
  look_.SetLine(ComPort->BaudRate, bits);
  return look_;
}

qint64 ConverterLink::LookUs() { return LookOfLine().LookUs(NowUs()); }

void ConverterLink::LookForByteBeyond(int count, int answerWithinMs, qint64 forUs) {
  const qint64 lookUs = forUs >= 0 ? forUs : LookUs();
  const int lookMs = int((lookUs + 999) / 1000);
  QElapsedTimer clock;
  clock.start();
  const auto beyond = [this, count] { return exchangeBytes_ > count; };
  // Shorter than the event loop's timers can time: the port is asked
  // directly, then what it holds is taken in (and the tests' converter
  // asked whether a byte is still on its way).
  if (lookUs < 1000 && ComPort && !TheWaitDriver() && !beyond()) {
    ComPort->WaitForInputUs(int(lookUs));
    RunWait(*this, beyond, 0, clock, 1, answerWithinMs, false, lookMs);
    return;
  }
  RunWait(*this, beyond, lookMs, clock, 1, answerWithinMs, false, lookMs);
}

void ConverterLink::DrainAnswer() {
  QElapsedTimer total;
  total.start();
  // A wait driver (the fuzz targets) stands for a line whose time passes
  // only inside the waits: what it hands over in them is all there is.
  while (!waitCut_ && !portFailed_ && (TheWaitDriver() || total.elapsed() < kReplyTailMs)) {
    const int before = exchangeBytes_;
    LookForByteBeyond(before, kWordAnswerWithinMs);
    if (exchangeBytes_ == before) break;
  }
  // What came was the rest of the doubtful answer.
  judgedBytes_ = bytesReceived_;
}

void ConverterLink::DropDoubtful() {
  ++doubtfulReplies_;
  DrainAnswer();
}

void ConverterLink::DropDoubtfulRest() {
  LinkClaim claim(*this);
  if (claim) DropDoubtful();
}

bool ConverterLink::JudgeAndDropLeftOver() {
  const std::uint64_t before = judgedBytes_;
  JudgeWhatFollowed();
  if (judgedBytes_ == before) return false;
  // A byte came: the rest of what it belongs to is let come and dropped.
  DrainAnswer();
  return true;
}

// ---- judging answers ----------------------------------------------------------------

AnswerJudge::Id ConverterLink::TakeAnswer(int size) {
  const AnswerJudge::Id id = judge_.Taken(NowUs());
  judgedBytes_ = bytesReceived_;
  // More than its bytes came with it: a stray byte before or behind it.
  if (exchangeBytes_ > size) Doubt();
  return id;
}

void ConverterLink::JudgeWhatFollowed() {
  if (!ComPort || bulkReceiveMode_) return;
  if (!InWait()) TakeWaitingInput();
  if (bytesReceived_ != judgedBytes_) {
    judgedBytes_ = bytesReceived_;
    Doubt();
    return;
  }
  if (!judge_.AnyPending() || TheWaitDriver()) return;
  const qint64 now = NowUs();
  const qint64 quiet = now - judge_.LastEndUs();
  const qint64 lookUs = LookUs();
  const qint64 tailUs = qint64(kReplyTailMs) * 1000;
  if (quiet < lookUs) return;
  // On a busy machine the tests' converter may not have sent yet what it
  // sends within that quiet: the quiet counts only as far as nothing is on
  // its way.
  if (quiet >= tailUs && !AnswerOnItsWay(*this, kLongestReplyDelayMs, kReplyTailMs)) {
    judge_.QuietUntil(now, lookUs, tailUs);
    return;
  }
  if (!AnswerOnItsWay(*this, kLongestReplyDelayMs, int((lookUs + 999) / 1000)))
    judge_.QuietUntil(std::min(now, judge_.LastEndUs() + tailUs - 1), lookUs, tailUs);
}

void ConverterLink::BeforeBlindRequest(bool urgent) {
  // An answer without a fixed length would take a byte left over from the
  // answers before unseen: they are judged first, by a look sized to the
  // line after the last of them (its own late rest aside). A stop does not
  // wait for it: what is not final yet is doubtful then.
  if (judge_.AnyPending() && !urgent && ComPort && !TheWaitDriver()) {
    const qint64 left = judge_.LastEndUs() + LookUs() - NowUs();
    if (left > 0) LookForByteBeyond(exchangeBytes_, kWordAnswerWithinMs, left);
    if (!JudgeAndDropLeftOver()) judge_.LookedAfterLast();
  }
  // What the batch reads after it cannot be judged with what came before.
  if (batchBegun_) batchDoubt_ = true;
  judge_.Blind();
}

void ConverterLink::LetAnswersBeJudged(bool last) {
  if (!ComPort || !judge_.AnyPending() || TheWaitDriver()) return;
  LinkClaim claim(*this);
  if (!claim) return;
  // What the port holds now, then the rest of the look after the last answer.
  JudgeWhatFollowed();
  if (!judge_.AnyPending()) return;
  const qint64 left = judge_.LastEndUs() + (last ? qint64(kReplyTailMs) * 1000 : LookUs()) - NowUs();
  if (left > 0) LookForByteBeyond(exchangeBytes_, kWordAnswerWithinMs, left);
  if (waitCut_ || portFailed_) return;
  JudgeAndDropLeftOver();
}

Verdict ConverterLink::Judge(const Answers& answers) {
  if (!linkBusy_) JudgeWhatFollowed();
  return answers.doubtful ? Verdict::Doubtful : judge_.Of(answers.first, answers.last);
}

Verdict ConverterLink::JudgeAfterLook(const Answers& answers) {
  LinkClaim claim(*this);
  if (!claim) return Verdict::Pending;
  JudgeWhatFollowed();
  Verdict v = answers.doubtful ? Verdict::Doubtful : judge_.Of(answers.first, answers.last);
  if (v == Verdict::Doubtful) DropDoubtful();
  if (v != Verdict::Pending) return v;
  // The look begins where the last answer ended: what has come since is
  // part of it.
  const int before = exchangeBytes_;
  const qint64 sinceEndUs = NowUs() - judge_.LastEndUs();
  if (sinceEndUs < LookUs()) LookForByteBeyond(before, kWordAnswerWithinMs);
  if (waitCut_ || portFailed_) return judge_.Of(answers.first, answers.last);
  JudgeWhatFollowed();
  v = judge_.Of(answers.first, answers.last);
  if (v == Verdict::Doubtful) {
    // The rest of what the shifted answers left is let come and dropped.
    DropDoubtful();
    return v;
  }
  // Quiet for the look after the last answer: the answers before it are
  // sound, and it is as far as a look can tell.
  return Verdict::Sound;
}

void ConverterLink::Doubt() {
  judge_.Doubt();
  // A byte the batch's own exchanges brought: the batch is doubtful, also
  // where it took no answer yet.
  if (batchBegun_) batchDoubt_ = true;
}

void ConverterLink::NoteBatchOutcome() {
  if (batchDepth_ == 0) return;
  if (waitCut_) batchCut_ = true;
}

ConverterLink::WordBatch::WordBatch(ConverterLink& link) : link_(link) {
  if (link_.batchDepth_++ > 0) return;
  link_.batchFirst_ = link_.judge_.Last() + 1;
  link_.batchCut_ = link_.batchBegun_ = link_.batchDoubt_ = false;
}

ConverterLink::WordBatch::~WordBatch() {
  if (--link_.batchDepth_ > 0) return;
  link_.batchCut_ = link_.batchBegun_ = link_.batchDoubt_ = false;
}

ConverterLink::Answers ConverterLink::WordBatch::Taken() {
  Answers a{link_.batchFirst_, link_.judge_.Last(), std::exchange(link_.batchCut_, false),
            std::exchange(link_.batchDoubt_, false)};
  link_.batchBegun_ = false;
  link_.batchFirst_ = a.last + 1;
  cut_ = a.cut;
  return a;
}

bool ConverterLink::WordBatch::Sound() {
  const Answers a = Taken();
  if (a.cut) return false;
  return link_.JudgeAfterLook(a) == Verdict::Sound;
}

}  // namespace kavex
