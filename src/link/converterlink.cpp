#include "link/converterlink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "common/eventpump.h"
#include "common/hextext.h"
#include "link/activekey.h"
#include "link/blockwrite.h"
#include "link/configkeysettings.h"
#include "link/linkcore.h"
#include "link/stoprequests.h"

namespace kavex {

const QString kUsbRemovedReport = QStringLiteral("Error, USB removed...replug and read again ");

using namespace linkcore;

namespace {

// At most this many bytes are read in one receive event.
constexpr int kMaxReadPerEvent = kRxBufferSize - 1;  // 262,143
// Normal mode keeps at most this many bytes of one receive event.
constexpr int kMaxKeptPerEvent = 127;
// The counts of dropped and received bytes stop at the largest int in a very long session
// instead of overflowing.
int AddCapped(int total, int more) {
  constexpr int kMax = std::numeric_limits<int>::max();
  return more > kMax - total ? kMax : total + more;
}

bool IsSpindleCommand(const std::uint8_t* data, int count, std::uint8_t command) {
  return (count == 1 || count == 3) && data[0] == command;
}

}  // namespace

// A request that goes out as a stop: one that stops something on this
// converter (link/stoprequests.h), whoever sends it.
bool IsStopRequest(const ConverterLink& f, const std::uint8_t* data, int count) {
  return count > 0 && StopsSomething(f.typeCode_, std::span<const std::uint8_t>(data, std::size_t(count)));
}

// Every request begins here, holding its claim: a start while a stop is
// latched goes no further; the line is settled and what came late is
// dropped; the receive state is cleared.
bool BeginRequest(ConverterLink& f, const std::uint8_t* data, int count, bool clearFrame) {
  const bool fixedAnswer = std::exchange(f.fixedAnswer_, false);
  // What came since the last answer, and the quiet since it, judge the
  // answers before this request: what the port holds is taken in, not
  // dropped unseen. An answer of no fixed length would hide a byte left
  // over.
  f.JudgeWhatFollowed();
  if (!fixedAnswer) f.BeforeBlindRequest(IsStopRequest(f, data, count));
  if (f.stopLatched_ && IsSpindleCommand(data, count, kCmdStartSpindle)) {
    ++f.startsRefused_;
    return false;
  }
  if (RefusedAfterUserStop(f, data, count)) return false;
  const int droppedBefore = f.lateBytesDropped_;
  const bool settled = f.SettleLine(IsStopRequest(f, data, count));
  // What the settling took in and dropped (the late answer of a request
  // that went unanswered) came after the answers taken as well.
  if (f.bytesReceived_ != f.judgedBytes_ || f.lateBytesDropped_ != droppedBefore) {
    f.judgedBytes_ = f.bytesReceived_;
    f.Doubt();
  }
  LinkPrivate::ClearFrame(f, clearFrame);
  f.exchangeEvents_ = 0;
  f.lastRxEventUs_ = -1;
  f.pollerRequestOut_ = f.PollerTurn();
  // A stop cut the wait before the request (it went out meanwhile).
  if (f.waitCut_ && f.batchDepth_ > 0) f.batchCut_ = true;
  const bool goes = settled && !f.waitCut_ && !f.portFailed_;
  if (goes && f.batchDepth_ > 0) f.batchBegun_ = true;
  return goes;
}

// A request that got no (complete) answer in its time leaves the line
// unsettled: its reply may still come. However long a request was given,
// its reply may come as late as any.
void NoteOutcome(ConverterLink& f, bool answered) {
  f.NoteBatchOutcome();
  if (f.portFailed_) return;
  if (answered) f.NoteAnswered();
  else f.MarkUnsettled(false);
}

// A converter answers its requests in order. A stop goes out at once after
// a request it has not answered in time (a start it was still carrying out),
// and its answer comes behind that late one: the stop waits for its answer
// as much longer as a late answer may take. A stop after an unanswered stop
// waits its own time.
int LateAnswerAheadMs(const ConverterLink& f, const std::uint8_t* data, int count) {
  const bool stopAfterOther =
      IsStopRequest(f, data, count) && f.unsettled_ && !IsStopRequest(f, f.unsettledRequest_, kTxBufferSize);
  return stopAfterOther ? kLongestReplyDelayMs : 0;
}

namespace {

// The standard exchange: clear, send, wait for `minBytes` reply bytes.
bool ExchangeCount(ConverterLink& f, const std::uint8_t* data, int count, int minBytes, int timeoutMs) {
  // A stop the user has made comes before a start.
  if (IsSpindleCommand(data, count, kCmdStartSpindle)) TakeInUserStops();
  LinkClaim claim(f);
  timeoutMs += LateAnswerAheadMs(f, data, count);
  if (!claim) return false;
  LinkPrivate::ExpectFixedAnswer(f, minBytes == 3);
  if (!BeginRequest(f, data, count, false)) return false;
  const auto enough = [&f, minBytes] { return f.RxCount() >= minBytes; };
  // A three-byte answer is taken in as its pieces come, so that the link
  // sees how the port hands answers over (the look after a word's answer
  // is sized by it).
  const int wakeAfter = minBytes == 3 ? 1 : minBytes;
  const bool ok = SendAndWait(f, data, count, enough, timeoutMs, wakeAfter) && f.RxCount() >= minBytes;
  if (ok && minBytes == 3) LinkPrivate::TakeAnswer(f, 3);
  // Part of an answer came: it may be the rest of an earlier answer that a
  // stray byte pushed back, which then was not the converter's three.
  if (!ok && minBytes == 3) LinkPrivate::PartOfAnAnswer(f);
  NoteOutcome(f, ok);
  if (!ok) return false;
  LinkPrivate::ClearByteReceived(f);
  LinkPrivate::SetRxCount(f, 0);
  return true;
}

// Clear, send, wait for the first reply byte. The caller holds the claim.
// `silenceMayFollow`: the converter may leave this request unanswered by
// design (a curve header), and no reply of it is then to come.
bool ExchangeFirstByte(ConverterLink& f, const std::uint8_t* data, int count, int timeoutMs, int* elapsedMs = nullptr,
                       bool silenceMayFollow = false) {
  if (!BeginRequest(f, data, count, false)) return false;
  const auto received = [&f] { return LinkPrivate::ByteReceived(f); };
  const bool ok = SendAndWait(f, data, count, received, timeoutMs, 1, elapsedMs) && LinkPrivate::ByteReceived(f);
  if (ok || !silenceMayFollow || LinkPrivate::WaitCut(f)) NoteOutcome(f, ok);
  if (!ok) return false;
  LinkPrivate::ClearByteReceived(f);
  return true;
}

}  // namespace

int ConverterLink::RepeatedStop(std::uint8_t command, int times, int spacingMs) {
  if (times <= 0) return 0;
  LinkClaim claim(*this);
  SetRequestCommand(command);
  const int timeoutMs = kStopAnswerMs + LateAnswerAheadMs(*this, txBuffer_, 1);
  if (!claim || !BeginRequest(*this, txBuffer_, 1, false)) return 0;
  int sent = 0;
  for (; sent < times; ++sent) {
    if (sent > 0) {
      // The pause belongs to the stop: nothing else goes out in it, and
      // another stop of the user's waits for its end (a few ms).
      const UnbrokenStep alone;
      QElapsedTimer pause;
      pause.start();
      RunWait(
          *this, [] { return false; }, spacingMs, pause, 1, -1, false);
    }
    if (portFailed_ || !ComPort || !ComPort->Write(txBuffer_, 1) || portFailed_) break;
  }
  if (portFailed_ || sent == 0) return 0;
  const int expect = kStopAnswerSize * sent;
  QElapsedTimer clock;
  clock.start();
  RunWait(
      *this, [this, expect] { return exchangeBytes_ >= expect; }, timeoutMs, clock, expect - exchangeBytes_);
  const int answered = std::min(sent, exchangeBytes_ / kStopAnswerSize);
  NoteOutcome(*this, answered == sent);
  byteReceived_ = 0;
  rxCount_ = 0;
  return answered;
}

bool ConverterLink::SendBlockBuffer(int size) {
  byteReceived_ = 0;
  if (size <= 0 || size > kBlockBufferSize) return false;
  return ComPort && ComPort->Write(blockBuffer_.get(), size) && !portFailed_;
}

bool ConverterLink::StartBulkReceive(const Request& r) {
  bulkBlockComplete_ = false;
  bulkReceiveMode_ = true;
  rxCount_ = 0;
  SetRequest(r);
  return ComPort && ComPort->Write(txBuffer_, kTxBufferSize);
}

void ConverterLink::SetComPorts(const QStringList& names) { comPorts_ = names.mid(0, kMaxComPorts); }

void ConverterLink::SetRequest(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
  txBuffer_[0] = b0;
  txBuffer_[1] = b1;
  txBuffer_[2] = b2;
}

// ---- the receive handler -----------------------------------------------------
//
// What is stored and counted, whatever arrives:
// - normal mode keeps the first 127 bytes of an event (the rest is read and
//   dropped, counted in RxDropped); every kept byte is counted in RxCount and
//   added to HexTrace, but only bytes whose index is below 65 are stored in
//   ReplyFrame (no reply the program evaluates is longer than 33 bytes);
// - trace mode counts and traces every byte of the event and stores the
//   first 65 of them in ReplyFrame;
// - bulk mode stores bytes in the bulk buffer up to its end and counts them in
//   RxCount; bytes that would lie beyond the end are dropped (RxDropped), so
//   RxCount, and BulkCount after it, never exceed the buffer.
//
// The handler does not run window messages itself: it returns to the event
// loop (of a waiting primitive, or the idle loop) after at most one port
// read, which keeps the windows responsive, and a request started by a
// message can then never change the receive state half-way through an event.
void ConverterLink::ReceiveFromPort(int count) {
  Q_UNUSED(count);  // the count is read again from the port, as it may have grown
  if (!ComPort) return;
  const int waiting = std::min(ComPort->InputCount(), kMaxReadPerEvent);
  const int n = waiting > 0 ? ComPort->Read(rxBuffer_.get(), waiting) : 0;
  WakeWait(false, ReceiveBytes(rxBuffer_.get(), n));
}

int ConverterLink::ReceiveBytes(const std::uint8_t* bytes, int n) {
  n = std::clamp(n, 0, kMaxReadPerEvent);
  int received = n;
  bytesReceived_ += static_cast<std::uint64_t>(n);
  if (n > 0 && !bulkReceiveMode_) ++exchangeEvents_;

  if (bulkReceiveMode_) {
    const int start = std::clamp(rxCount_, 0, kBlockBufferSize);
    const int stored = std::min(n, kBlockBufferSize - start);
    if (stored > 0) std::memcpy(blockBuffer_.get() + start, bytes, std::size_t(stored));
    rxCount_ = start + stored;
    rxDropped_ = AddCapped(rxDropped_, n - stored);
    if (rxCount_ >= kBulkBlockSize) {
      bulkBlockComplete_ = true;
      bulkCount_ = rxCount_;
      rxCount_ = 0;
    }
  } else if (traceMode_ == 1 && !pollerRequestOut_) {
    // Emptied, its room kept: no new text buffer for every receive event.
    hexTrace_.resize(0);
    rxCount_ = 0;
    emit traceEvent(QStringLiteral("RxChar signal detected..."));
    if (n > 0) {
      byteReceived_ = 1;
      NoteExchangeBytes(bytes, n);
      AppendHex(hexTrace_, bytes, n);
      std::memcpy(ReplyFrame, bytes, std::size_t(std::min(n, kReplyFrameSize)));
      rxCount_ = n;  // n is at most kMaxReadPerEvent
      emit traceBytes(QString::number(rxCount_) + QStringLiteral(" characters read"), hexTrace_);
    }
  } else if (n > 0) {
    // Bytes of the exchange that came apart from those before them: how the
    // port hands answers over.
    const qint64 nowUs = NowUs();
    if (exchangeBytes_ > 0 && lastRxEventUs_ >= 0) LookOfLine().NotePieces(nowUs - lastRxEventUs_, nowUs);
    lastRxEventUs_ = nowUs;
    const int kept = std::min(n, kMaxKeptPerEvent);
    rxDropped_ = AddCapped(rxDropped_, n - kept);
    received = kept;
    byteReceived_ = 1;
    if (rxCount_ < 0) rxCount_ = 0;
    NoteExchangeBytes(bytes, kept);
    AppendHex(hexTrace_, bytes, kept);
    // Bytes beyond the frame are counted, not stored.
    if (rxCount_ < kReplyFrameSize)
      std::memcpy(ReplyFrame + rxCount_, bytes, std::size_t(std::min(kept, kReplyFrameSize - rxCount_)));
    rxCount_ += kept;
    if (rxCount_ >= 3) replyMin3_ = 1;
    if (rxCount_ >= kCompleteReply) {
      hexTrace_.resize(0);
      rxCount_ = 0;
      replyComplete_ = 1;
    }
  }
  return received;
}

void ConverterLink::NoteExchangeBytes(const std::uint8_t* bytes, int n) {
  for (int i = 0; i < n && exchangeBytes_ + i < kExchangeHeadSize; ++i)
    exchangeHead_[std::size_t(exchangeBytes_ + i)] = bytes[i];
  exchangeBytes_ = AddCapped(exchangeBytes_, n);
}

// ---- port errors -------------------------------------------------------------

void ConverterLink::HandlePortError(int code, const QString& text, bool* handled) {
  if (code == TComPort::kErrorNotFound) {
    // The port does not exist: the operation fails towards its caller, which
    // treats the port as unusable; nothing to show.
    WakeWait(true);
    return;
  }
  // The operation in progress ends on its failure path.
  portFailed_ = true;
  WakeWait(true);
  if (handled) *handled = true;
  if (code == TComPort::kErrorAccessDenied && search_.dataReadOnce == 1) {
    LostConnection();
    return;
  }
  // The line went away before any good read: said with the system's words,
  // and the line is gone all the same.
  if (code == TComPort::kErrorAccessDenied && ComPort && ComPort->LineDropped()) LineLost();
  Report(QStringLiteral("Error %1: %2").arg(code).arg(text));
}

void ConverterLink::LineLost() {
  search_.dataReadOnce = 0;
  search_.fixedComPort = 0;
  connected_ = 0;
  // The next read or write searches again and opens the port afresh; what
  // the old line still has to say is not listened to.
  if (ComPort) ComPort->Close();
  emit connectionLost();
}

void ConverterLink::LostConnection() {
  LineLost();
  Report(kUsbRemovedReport);
}

void ConverterLink::Report(const QString& text) {
  if (InWait()) {
    // Not inside the wait: the message shows once the wait has returned.
    pendingReports_ << text;
    return;
  }
  emit portError(text);
}

void ConverterLink::ShowPendingReports() {
  while (!pendingReports_.isEmpty() && !InWait()) emit portError(pendingReports_.takeFirst());
}

// ---- request primitives ------------------------------------------------------

bool ConverterLink::SendIdentRequest() { return ExchangeCount(*this, txBuffer_, 3, 16, 100); }

bool ConverterLink::SendWaitOldIdent() {
  LinkClaim claim(*this);
  if (!claim || !BeginRequest(*this, txBuffer_, 3, false)) return false;
  // The older generation is given the full time, whatever arrives.
  const bool ok = SendAndWait(
                      *this, txBuffer_, 3, [] { return false; }, 100, 2) &&
                  rxCount_ >= 2;
  NoteOutcome(*this, ok);
  if (!ok) return false;
  byteReceived_ = 0;
  rxCount_ = 0;
  return true;
}

bool ConverterLink::SendWait3() { return ExchangeCount(*this, txBuffer_, 3, 3, 100); }

bool ConverterLink::SendWait3Timeout(int timeoutMs) { return ExchangeCount(*this, txBuffer_, 3, 3, timeoutMs); }

bool ConverterLink::SendBootPage(int timeoutMs, const std::uint8_t* page, int size) {
  if (!page || size <= 0) return false;
  return ExchangeCount(*this, page, size, 3, timeoutMs);
}

bool ConverterLink::SendByteWait3() { return ExchangeCount(*this, txBuffer_, 1, 3, 100); }

bool ConverterLink::SendWaitAck() {
  LinkClaim claim(*this);
  if (!claim) return false;
  // rxCount_ keeps counting after this: the rest of the reply arrives into
  // ReplyFrame behind the first byte.
  return ExchangeFirstByte(*this, txBuffer_, 3, 200);
}

bool ConverterLink::SendWaitAny10s() {
  LinkClaim claim(*this);
  if (!claim) return false;
  return ExchangeFirstByte(*this, txBuffer_, 3, 10000);
}

bool ConverterLink::SendByteMeasure() {
  LinkClaim claim(*this);
  if (!claim) return false;
  int elapsed = 0;
  const bool ok = ExchangeFirstByte(*this, txBuffer_, 1, 4000, &elapsed);
  if (ok) responseTime_ = elapsed;
  rxCount_ = 0;
  return ok;
}

bool ConverterLink::SendByteMeasureFast() {
  LinkClaim claim(*this);
  if (!claim) return false;
  int elapsed = 0;
  const bool ok = ExchangeFirstByte(*this, txBuffer_, 1, 30, &elapsed);
  if (ok) responseTime_ = elapsed;
  return ok;
}

bool ConverterLink::SendWaitFrame24(int timeoutMs) {
  LinkClaim claim(*this);
  if (!claim || !BeginRequest(*this, txBuffer_, 3, true)) return false;
  const bool ok = SendAndWait(
                      *this, txBuffer_, 3, [this] { return rxCount_ >= 24; }, timeoutMs, 24) &&
                  byteReceived_ == 1 && rxCount_ >= 24;
  NoteOutcome(*this, ok);
  if (!ok) return false;
  byteReceived_ = 0;
  return true;
}

bool ConverterLink::SendWaitFrame3(int timeoutMs) {
  LinkClaim claim(*this);
  // A stop after a request the board has not answered in time: that
  // request's late answer may come first. A test frame's answer begins with
  // its own opcode, so answers that begin with the other request's are that
  // one's, and the stop waits on for its own.
  const int lateAheadMs = LateAnswerAheadMs(*this, txBuffer_, 3);
  const std::uint8_t lateOpcode = unsettledRequest_[0];
  const int droppedBefore = lateBytesDropped_;
  if (!claim || !BeginRequest(*this, txBuffer_, 3, true)) return false;
  replyMin3_ = 0;
  // The late answer of a request with the same opcode (a step of the test
  // this stop ends) cannot be told from the stop's own by what it is, only
  // by where it stands: unless it came before the stop went out, the first
  // answer is the late one's.
  if (lateAheadMs > 0 && lateOpcode == txBuffer_[0] && lateBytesDropped_ - droppedBefore < kStopAnswerSize)
    return StopAnsweredBehindLateAnswer(timeoutMs, lateAheadMs);
  const auto answered = [this, lateAheadMs, lateOpcode] {
    if (lateAheadMs > 0 && lateOpcode != txBuffer_[0]) DropLateAnswers(lateOpcode);
    // replyMin3_ also holds the three bytes when a longer burst restarted rxCount_.
    return rxCount_ >= 3 || replyMin3_ == 1;
  };
  const bool ok =
      SendAndWait(*this, txBuffer_, 3, answered, timeoutMs + lateAheadMs, 3) && answered() && replyMin3_ == 1;
  NoteOutcome(*this, ok);
  if (!ok) return false;
  replyMin3_ = 0;
  byteReceived_ = 0;
  return true;
}

bool ConverterLink::StopAnsweredBehindLateAnswer(int timeoutMs, int lateAheadMs) {
  constexpr int kTwoAnswers = 2 * kStopAnswerSize;
  const auto both = [this] { return rxCount_ >= kTwoAnswers; };
  SendAndWait(*this, txBuffer_, 3, both, timeoutMs + lateAheadMs, kTwoAnswers);
  if (portFailed_ || waitCut_) {
    NoteOutcome(*this, false);
    return false;
  }
  if (rxCount_ >= kTwoAnswers) {
    // The second answer is the stop's.
    std::memmove(ReplyFrame, ReplyFrame + kStopAnswerSize, std::size_t(kReplyFrameSize - kStopAnswerSize));
    rxCount_ -= kStopAnswerSize;
    NoteOutcome(*this, true);
  } else if (rxCount_ < kStopAnswerSize) {
    NoteOutcome(*this, false);
    return false;
  } else {
    // One answer came: the late one, the stop's own lost, or the stop's own,
    // the late one lost. Nothing else is owed now: the stop once more, and
    // its answer is its own.
    ClearUnsettled();
    if (!BeginRequest(*this, txBuffer_, 3, true)) return false;
    const bool ok =
        SendAndWait(
            *this, txBuffer_, 3, [this] { return rxCount_ >= kStopAnswerSize; }, timeoutMs, kStopAnswerSize) &&
        rxCount_ >= kStopAnswerSize;
    NoteOutcome(*this, ok);
    if (!ok) return false;
  }
  replyMin3_ = 0;
  byteReceived_ = 0;
  return true;
}

void ConverterLink::DropLateAnswers(std::uint8_t opcode) {
  while (rxCount_ >= kStopAnswerSize && rxCount_ <= kReplyFrameSize && ReplyFrame[0] == opcode) {
    std::memmove(ReplyFrame, ReplyFrame + kStopAnswerSize, std::size_t(rxCount_ - kStopAnswerSize));
    rxCount_ -= kStopAnswerSize;
    replyMin3_ = rxCount_ >= kStopAnswerSize ? 1 : 0;
  }
}

ConverterLink::Received ConverterLink::Keep() const {
  static_assert(sizeof(Received::head) == kExchangeHeadSize);
  Received r;
  std::memcpy(r.frame, ReplyFrame, sizeof r.frame);
  std::memcpy(r.head, exchangeHead_, sizeof r.head);
  r.rxCount = rxCount_;
  r.exchangeBytes = exchangeBytes_;
  r.exchangeEvents = exchangeEvents_;
  r.replyMin3 = replyMin3_;
  r.byteReceived = byteReceived_;
  r.replyComplete = replyComplete_;
  return r;
}

void ConverterLink::PutBack(const Received& r) {
  std::memcpy(ReplyFrame, r.frame, sizeof r.frame);
  std::memcpy(exchangeHead_, r.head, sizeof r.head);
  rxCount_ = r.rxCount;
  exchangeBytes_ = r.exchangeBytes;
  exchangeEvents_ = r.exchangeEvents;
  replyMin3_ = r.replyMin3;
  byteReceived_ = r.byteReceived;
  replyComplete_ = r.replyComplete;
}

// ---- settling the line ------------------------------------------------------------

void ConverterLink::NoteWrittenWithoutWait(int answerMs) {
  MarkUnsettled(true);
  // Their answer may come as late as the converter is given for it.
  settleUntilMs_ = std::max(settleUntilMs_, lastSendMs_ + std::max(answerMs, kLongestReplyDelayMs));
}

void ConverterLink::SettleBeforeUnansweredWrite() {
  if (!ComPort || traceMode_ != 1 || !pollerRequestOut_) return;
  LinkClaim claim(*this);
  if (!claim) return;
  // The last exchange was a poller's (a recording beside the terminal): what
  // it still has to say is taken in and dropped, a late answer waited out,
  // before the terminal's own bytes go out.
  if (unsettled_) unsettledAny_ = true;
  SettleLine(false);
  pollerRequestOut_ = false;
}

void ConverterLink::MarkUnsettled(bool anyRequest) {
  const qint64 now = lineClock_.elapsed();
  // Its reply may come until the longest reply delay after it went out; the
  // rest of a reply that has begun, a little after it was given up.
  const qint64 until = std::max(lastSendMs_ + kLongestReplyDelayMs, now + kReplyTailMs);
  settleUntilMs_ = unsettled_ ? std::max(settleUntilMs_, until) : until;
  unsettled_ = true;
  if (anyRequest) unsettledAny_ = true;
  sentUnsettled_ = false;
  std::memcpy(unsettledRequest_, txBuffer_, kTxBufferSize);
  if (ComPort) {
    unsettledPort_ = ComPort->DeviceName;
    unsettledBaud_ = ComPort->BaudRate;
    unsettledParity_ = ComPort->Parity;
  }
}

void ConverterLink::MarkAwaitingData() {
  MarkUnsettled(true);
  // The rest of its answer may still be on the line, and its wait runs from
  // the last byte of it: the header's answer may come as late as any (it
  // went out last), and the converter waits from there.
  settleUntilMs_ = std::max(settleUntilMs_, std::max(lineClock_.elapsed(), lastSendMs_ + kLongestReplyDelayMs) +
                                                kLongestReplyDelayMs + kReplyTailMs);
}

void ConverterLink::ClearUnsettled() {
  unsettled_ = false;
  unsettledAny_ = false;
  sentUnsettled_ = false;
  settleUntilMs_ = -1;
}

void ConverterLink::NoteAnswered() {
  if (!unsettled_ || !sentUnsettled_) return;
  sentUnsettled_ = false;
  // An answer that came when no late reply could come any more is this
  // request's own: the line is settled.
  if (lineClock_.elapsed() > settleUntilMs_) {
    ClearUnsettled();
    return;
  }
  // Else it may have been the late reply, and this request's own may come
  // until the longest reply delay after it went out.
  settleUntilMs_ = std::max(settleUntilMs_, lastSendMs_ + kLongestReplyDelayMs);
}

void ConverterLink::TakeWaitingInput() {
  if (!ComPort) return;
  ComPort->PollInput();
  // Bytes the port has read but raised no receive event for yet.
  if (ComPort->InputCount() > 0) ReceiveFromPort(ComPort->InputCount());
}

bool ConverterLink::SettleLine(bool urgent) {
  sentUnsettled_ = false;
  if (!ComPort || bulkReceiveMode_) return true;
  // The serial terminal's own requests take the line as it is: what comes
  // shows in its trace. After a poller's exchange they too wait out its late
  // answer, which is not the terminal's to show.
  if (traceMode_ == 1 && !PollerTurn() && !pollerRequestOut_) return true;
  const std::uint64_t before = bytesReceived_;
  // What the port holds now came after the last exchange had ended.
  TakeWaitingInput();
  // The reply of a request on another port, or at other line settings, does
  // not come on this line as an answer.
  if (unsettled_ && (ComPort->DeviceName != unsettledPort_ || ComPort->BaudRate != unsettledBaud_ ||
                     ComPort->Parity != unsettledParity_))
    ClearUnsettled();
  bool settled = true;
  if (unsettled_ && !urgent && (unsettledAny_ || std::memcmp(unsettledRequest_, txBuffer_, kTxBufferSize) != 0)) {
    // A request went unanswered and this one asks something else: its late
    // reply must not pass for this one's. Wait until it can no longer come,
    // once: bytes on the line meanwhile (noise, the late reply) do not make
    // the wait longer. A stop ends it at once.
    const qint64 left = settleUntilMs_ - lineClock_.elapsed();
    // A wait driver (the fuzz targets) stands for a line whose time passes
    // only inside the exchanges' own waits: the time is over.
    if (left > 0 && !TheWaitDriver()) {
      ++settleWaits_;
      QElapsedTimer clock;
      clock.start();
      RunWait(
          *this, [] { return false; }, int(left), clock, 1, kLongestReplyDelayMs, false);
    }
    if (portFailed_ || waitCut_) settled = false;
    else ClearUnsettled();
  }
  sentUnsettled_ = unsettled_;
  // What came meanwhile is dropped. While the terminal traces it still
  // shows there.
  const int waiting = ComPort->InputCount();
  if (waiting > 0) ComPort->ClearInput();
  lateBytesDropped_ += int(bytesReceived_ - before) + std::max(0, waiting);
  return settled;
}

// ---- the link object ------------------------------------------------------------

namespace {
ConverterLink* theLink = nullptr;
}  // namespace

ConverterLink& Link() { return *theLink; }
bool HasLink() { return theLink != nullptr; }
void SetLink(ConverterLink* link) { theLink = link; }

ConverterLink::ConverterLink(QObject* parent)
    : QObject(parent),
      blockBuffer_(new std::uint8_t[kBlockBufferSize]()),
      rxBuffer_(new std::uint8_t[kRxBufferSize]()) {
  setObjectName(QStringLiteral("ConverterLink"));
  ComPort = new TComPort(this);
  ComPort->setObjectName(QStringLiteral("ComPort"));
  connect(ComPort, &TComPort::RxChar, this, &ConverterLink::ReceiveFromPort);
  connect(ComPort, &TComPort::Error, this, &ConverterLink::HandlePortError);
  ComPort->BeforeWrite = [this](const std::uint8_t*, int) {
    if (!TurnHeld()) ++sendsOutsideTurn_;
    lastSendMs_ = lineClock_.elapsed();
    // What comes after these bytes answers them: a pause before it is the
    // converter's, not the port's.
    lastRxEventUs_ = -1;
  };
  lineClock_.start();
  // The window kit reports a user's stop during a wait, and sequences lend
  // the link between their requests (common/eventpump.h).
  Hooks().cutWaitForStop = &ConverterLink::CutWaitForStop;
  Hooks().lend = [](bool begin) {
    if (HasLink()) Link().Lend(begin);
  };
  Hooks().pollerHoldsTurn = [] { return HasLink() && Link().PollerTurn(); };
  Hooks().linkHeldUnlent = [] { return HasLink() && Link().TurnHeld() && Link().lendDepth_ == 0; };
}

ConverterLink::~ConverterLink() {
  if (theLink == this) theLink = nullptr;
}

}  // namespace kavex
