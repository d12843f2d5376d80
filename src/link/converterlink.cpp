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
#include "link/stoprequests.h"

namespace kavex {

// Holds the link for one request or wait; refuses when it is held already.
// When a user's stop cut the wait, the stop is delivered as the claim ends:
// the link is free for the stop's own requests by then.
class LinkClaim {
 public:
  explicit LinkClaim(ConverterLink& f) : f_(f), taken_(!f.linkBusy_) {
    if (!taken_) {
      ++f_.busyRefusals_;
      return;
    }
    f_.linkBusy_ = true;
    f_.portFailed_ = false;
    f_.waitCut_ = false;
  }
  ~LinkClaim() {
    if (!taken_) return;
    f_.linkBusy_ = false;
    if (!f_.waitCut_) return;
    // The stop's own requests run now. The caller of the request that was
    // cut still finds what came for it (an answer can come with the stop)
    // and learns why it failed.
    const ConverterLink::Received kept = f_.Keep();
    DeliverStops();
    f_.PutBack(kept);
    f_.waitCut_ = true;
  }
  LinkClaim(const LinkClaim&) = delete;
  LinkClaim& operator=(const LinkClaim&) = delete;
  explicit operator bool() const { return taken_; }

 private:
  ConverterLink& f_;
  bool taken_;
};

// What the link's own helpers outside the class use of its port and receive
// state.
struct LinkPrivate {
  static TComPort* Port(ConverterLink& f) { return f.ComPort; }
  static void SetRxCount(ConverterLink& f, int count) { f.SetRxCount(count); }
  static void ClearByteReceived(ConverterLink& f) { f.byteReceived_ = 0; }
  static void TakeWaitingInput(ConverterLink& f) { f.TakeWaitingInput(); }
  static void ShowPendingReports(ConverterLink& f) { f.ShowPendingReports(); }
  static bool ByteReceived(const ConverterLink& f) { return f.byteReceived_ == 1; }
  static bool WaitCut(const ConverterLink& f) { return f.waitCut_; }
  // The request about to begin expects three bytes back (a word, a set
  // speed, a command): a batch can judge its answer.
  static void ExpectThree(ConverterLink& f, bool three) { f.expectThree_ = three; }
  // The test mode's frame requests clear the reply frame but keep the trace;
  // the others the reverse.
  static void ClearFrame(ConverterLink& f, bool clearFrame) {
    if (clearFrame) std::memset(f.ReplyFrame, 0, sizeof f.ReplyFrame);
    else f.SetHexTrace(QString());
    f.ClearExchangeBytes();
    f.byteReceived_ = 0;
    f.SetRxCount(0);
  }
};

const QString kUsbRemovedReport = QStringLiteral("Error, USB removed...replug and read again ");

namespace {

// At most this many bytes are read in one receive event.
constexpr int kMaxReadPerEvent = kRxBufferSize - 1;  // 262,143
// Normal mode keeps at most this many bytes of one receive event.
constexpr int kMaxKeptPerEvent = 127;
// A block reply: "J" and 32 data bytes.
constexpr int kCompleteReply = 33;
// The counts of dropped and received bytes stop at the largest int in a very long session
// instead of overflowing.
int AddCapped(int total, int more) {
  constexpr int kMax = std::numeric_limits<int>::max();
  return more > kMax - total ? kMax : total + more;
}

// The wait in progress (there is at most one: a second is refused).
struct ActiveWait {
  QEventLoop* loop = nullptr;
  const std::function<bool()>* done = nullptr;
  TComPort* port = nullptr;
  int expect = 1;        // bytes still to come before done() can hold (1: unknown)
  bool cuttable = true;  // a user's stop may end it
  ConverterLink* link = nullptr;
};
ActiveWait* currentWait = nullptr;

// The least time of every wait (see SetLeastWaitMs).
int leastWaitMs = 0;

// Runs the waits in place of the event loop (see SetWaitDriver).
ConverterLink::WaitDriver& TheWaitDriver() {
  static ConverterLink::WaitDriver driver;
  return driver;
}

// Says whether an answer is still on its way when a wait's time is up (see
// SetAnswerGuard), and the most a wait goes on for it, in steps.
ConverterLink::AnswerGuard& TheAnswerGuard() {
  static ConverterLink::AnswerGuard guard;
  return guard;
}
constexpr int kMostOvertimeMs = 5000;
constexpr int kOvertimeStepMs = 5;

bool AnswerOnItsWay(ConverterLink& f, int withinMs, int gapMs) {
  TComPort* const port = LinkPrivate::Port(f);
  return TheAnswerGuard() && port && !f.PortFailed() && TheAnswerGuard()(*port, withinMs, gapMs);
}

// Ends the wait in progress when its condition holds (or at once with
// force). Else, when the wait knows how many bytes it still needs, the port
// is told to wake it only when they are there.
void WakeWait(bool force, int received = 0) {
  if (!currentWait) return;
  if (force || (*currentWait->done)()) {
    currentWait->loop->quit();
    return;
  }
  if (currentWait->expect > 1 && currentWait->port) {
    currentWait->expect = std::max(1, currentWait->expect - received);
    currentWait->port->SetWakeThreshold(currentWait->expect);
  }
}

// Runs timers, serial input and posted work until done() holds, the port
// fails or timeoutMs have passed since `clock` started (and, with an answer
// guard, no answer sent within answerWithinMs of the request, -1: timeoutMs,
// is on its way). The user's input waits until this returns: a click or key
// that came meanwhile runs after it, so nothing the user starts can open a
// window inside the wait. The thread sleeps in between.
//
// A wait for the line rather than for an answer (`forAnswer` false: the
// settling after an unanswered request, a look for bytes behind an answer)
// takes its own time, not the least time of the waits for answers. A look
// for the rest of an answer (`pieceGapMs`) asks the guard only for a byte
// that follows the one before within that time.
void RunWait(ConverterLink& f, const std::function<bool()>& done, int timeoutMs, const QElapsedTimer& clock,
             int expectBytes, int answerWithinMs = -1, bool forAnswer = true, int pieceGapMs = 0) {
  if (f.PortFailed() || done()) return;
  const int within = answerWithinMs >= 0 ? answerWithinMs : timeoutMs;
  qint64 left = qint64(forAnswer ? std::max(timeoutMs, leastWaitMs) : timeoutMs) - clock.elapsed();
  if (left <= 0 && (TheWaitDriver() || !AnswerOnItsWay(f, within, pieceGapMs))) {
    // The time was up before the wait began (the machine was busy since the
    // request went out): what has arrived meanwhile still counts.
    if (!TheWaitDriver()) LinkPrivate::TakeWaitingInput(f);
    LinkPrivate::ShowPendingReports(f);
    return;
  }
  left = std::max<qint64>(left, 0);
  if (TheWaitDriver()) {
    TheWaitDriver()(done, int(left));
    LinkPrivate::ShowPendingReports(f);
    return;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QElapsedTimer overtime;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    if (!overtime.isValid()) overtime.start();
    if (overtime.elapsed() < kMostOvertimeMs && AnswerOnItsWay(f, within, pieceGapMs)) {
      timer.start(kOvertimeStepMs);
      return;
    }
    loop.quit();
  });
  ActiveWait wait{&loop, &done, LinkPrivate::Port(f), std::max(1, expectBytes), !InUnbrokenStep(), &f};
  ActiveWait* const outer = currentWait;
  currentWait = &wait;
  if (wait.expect > 1 && LinkPrivate::Port(f)) LinkPrivate::Port(f)->SetWakeThreshold(wait.expect);
  timer.start(int(left));
  {
    UserInputHold hold;
    // Where the window kit holds the user's input back itself (and sees a
    // stop arrive), the input reaches it; elsewhere it stays queued.
    loop.exec(Hooks().holdReleased ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  currentWait = outer;
  if (LinkPrivate::Port(f) && LinkPrivate::Port(f)->WakeThreshold() > 1) {
    // What arrived short of the threshold belongs to this exchange: take it
    // in now, as it would have been without the threshold.
    LinkPrivate::Port(f)->SetWakeThreshold(1);
    LinkPrivate::Port(f)->PollInput();
  }
  // A port error during the wait is told now, outside it.
  LinkPrivate::ShowPendingReports(f);
  if (!f.PortFailed() && !done()) {
    // The time is up. Bytes that arrived before the deadline but whose
    // receive event has not run yet (a busy machine) still count: take them
    // in, as the wait would have on its last pass through the messages.
    LinkPrivate::TakeWaitingInput(f);
    UserInputHold hold;
    QCoreApplication::sendPostedEvents();
  }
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
  const bool threeBytesBack = std::exchange(f.expectThree_, false);
  // In a batch, the last answer is judged before the line is settled: what
  // came behind it is taken in, not dropped unseen.
  f.JudgeBatchAnswer();
  if (f.stopLatched_ && IsSpindleCommand(data, count, kCmdStartSpindle)) {
    ++f.startsRefused_;
    return false;
  }
  if (RefusedAfterUserStop(f, data, count)) return false;
  const int droppedBefore = f.lateBytesDropped_;
  const bool settled = f.SettleLine(IsStopRequest(f, data, count));
  LinkPrivate::ClearFrame(f, clearFrame);
  f.exchangeEvents_ = 0;
  f.pollerRequestOut_ = f.PollerTurn();
  const bool goes = settled && !f.waitCut_ && !f.portFailed_;
  f.NoteBatchRequest(threeBytesBack, goes, f.lateBytesDropped_ != droppedBefore);
  return goes;
}

// A request that got no (complete) answer in its time leaves the line
// unsettled: its reply may still come. However long a request was given,
// its reply may come as late as any.
void NoteOutcome(ConverterLink& f, bool answered) {
  f.NoteBatchOutcome(answered);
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

// Sends `count` bytes and waits. Returns false when the bytes could not be
// sent or the port failed on the way (the primitive then fails at once);
// else true, with the milliseconds from sending to the end of the wait.
bool SendAndWait(ConverterLink& f, const std::uint8_t* data, int count, const std::function<bool()>& earlyEnd,
                 int timeoutMs, int expectBytes, int* elapsedMs = nullptr) {
  if (!LinkPrivate::Port(f) || !LinkPrivate::Port(f)->Write(data, count) || f.PortFailed()) return false;
  QElapsedTimer clock;
  clock.start();
  RunWait(f, earlyEnd, timeoutMs, clock, expectBytes - f.RxCount());
  if (elapsedMs) *elapsedMs = int(clock.elapsed());
  return !f.PortFailed();
}

// The standard exchange: clear, send, wait for `minBytes` reply bytes.
bool ExchangeCount(ConverterLink& f, const std::uint8_t* data, int count, int minBytes, int timeoutMs) {
  // A stop the user has made comes before a start.
  if (IsSpindleCommand(data, count, kCmdStartSpindle)) TakeInUserStops();
  LinkClaim claim(f);
  timeoutMs += LateAnswerAheadMs(f, data, count);
  if (!claim) return false;
  LinkPrivate::ExpectThree(f, minBytes == 3);
  if (!BeginRequest(f, data, count, false)) return false;
  const auto enough = [&f, minBytes] { return f.RxCount() >= minBytes; };
  const bool ok = SendAndWait(f, data, count, enough, timeoutMs, minBytes) && f.RxCount() >= minBytes;
  NoteOutcome(f, ok);
  if (!ok) return false;
  LinkPrivate::ClearByteReceived(f);
  LinkPrivate::SetRxCount(f, 0);
  return true;
}

// How long a stop waits for its three bytes, as every request of a window.
constexpr int kStopAnswerMs = 100;
// A stop's answer: three bytes.
constexpr int kStopAnswerSize = 3;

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

void ConverterLink::SetWaitDriver(WaitDriver driver) { TheWaitDriver() = std::move(driver); }

void ConverterLink::SetLeastWaitMs(int ms) { leastWaitMs = std::max(0, ms); }

void ConverterLink::SetAnswerGuard(AnswerGuard guard) { TheAnswerGuard() = std::move(guard); }

bool ConverterLink::WaitFor(const std::function<bool()>& done, int timeoutMs, int expectBytes) {
  LinkClaim claim(*this);
  if (!claim) return false;
  // Nothing comes over a port that is gone (the adapter unplugged, the line
  // lost): the wait ends at once.
  if (ComPort && !ComPort->Connected()) return false;
  QElapsedTimer clock;
  clock.start();
  RunWait(*this, done, timeoutMs, clock, expectBytes);
  return !portFailed_ && done();
}

// ---- the port list -----------------------------------------------------------

void ConverterLink::EnumerateComPorts() {
  // Opening and closing ports under an exchange in progress would cut it off.
  if (linkBusy_) {
    ++busyRefusals_;
    return;
  }
  comPorts_.clear();
  if (!ComPort) return;
  for (const QString& name : TComPort::CandidatePorts()) {
    if (comPorts_.size() >= kMaxComPorts) break;
    ComPort->DeviceName = name;
    // A missing port fails silently; a busy one has shown its error first.
    if (!ComPort->Open()) continue;
    const bool stillOpen = ComPort->Connected();
    ComPort->Close();
    if (!stillOpen) continue;
    comPorts_ << name;
  }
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
  if (currentWait) {
    // Not inside the wait: the message shows once the wait has returned.
    pendingReports_ << text;
    return;
  }
  emit portError(text);
}

void ConverterLink::ShowPendingReports() {
  while (!pendingReports_.isEmpty() && !currentWait) emit portError(pendingReports_.takeFirst());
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
  if (!claim || !BeginRequest(*this, txBuffer_, 3, true)) return false;
  replyMin3_ = 0;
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

// ---- the user's stop --------------------------------------------------------------

bool ConverterLink::CutWaitForStop() {
  if (!currentWait || !currentWait->cuttable || !currentWait->link) return false;
  currentWait->link->waitCut_ = true;
  currentWait->loop->quit();
  return true;
}

// ---- settling the line ------------------------------------------------------------

namespace {
// A word's answer: the echo or status byte and the word.
constexpr int kWordAnswerSize = 3;
// A word request's time, and the time within which the converter sends all
// of its answer (for the tests' answer guard).
constexpr int kWordRequestMs = 100;
constexpr int kWordAnswerWithinMs = kWordRequestMs + kAnswerGapMs;
}  // namespace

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
  // the last byte of it.
  settleUntilMs_ = std::max(settleUntilMs_, lineClock_.elapsed() + kLongestReplyDelayMs + kReplyTailMs);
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

bool ConverterLink::WordAnswerStandsAlone() {
  LinkClaim claim(*this);
  if (!claim) return false;
  // Bytes in the port that no receive event has brought yet belong here.
  TakeWaitingInput();
  // Three bytes are the answer only if no fourth follows: a stray byte
  // before the answer takes the place of its last, which the port may hand
  // over a piece later.
  if (exchangeBytes_ == kWordAnswerSize) LookBehindWordAnswer();
  if (waitCut_ || portFailed_) return false;
  if (exchangeBytes_ == kWordAnswerSize) return true;
  ++doubtfulReplies_;
  DrainAnswer();
  return false;
}

void ConverterLink::LookForByteBeyond(int count, int answerWithinMs) {
  QElapsedTimer clock;
  clock.start();
  RunWait(
      *this, [this, count] { return exchangeBytes_ > count; }, kAnswerGapMs, clock, 1, answerWithinMs, false,
      kAnswerGapMs);
}

void ConverterLink::LookBehindWordAnswer() { LookForByteBeyond(kWordAnswerSize, kWordAnswerWithinMs); }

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
}

// ---- the word batch ---------------------------------------------------------------

void ConverterLink::NoteBatchRequest(bool threeBytesBack, bool goes, bool droppedBytes) {
  if (batchDepth_ == 0) return;
  // A stop cut the wait before the request (it went out meanwhile).
  if (waitCut_) batchCut_ = true;
  // Bytes came between two exchanges of the batch (the late answer of one
  // that went unanswered, or what a stray byte pushed out of an answer):
  // which of its answers were whole is not known. What came before its
  // first exchange is not the batch's.
  if (droppedBytes && batchBegun_) batchDoubtful_ = true;
  if (goes) batchBegun_ = true;
  batchRequestOut_ = goes && threeBytesBack;
  // An answer of another length: where it ends, and so whether a byte
  // behind it belongs to it, the batch cannot tell.
  if (goes && !threeBytesBack) batchDoubtful_ = true;
}

void ConverterLink::NoteBatchOutcome(bool answered) {
  if (!std::exchange(batchRequestOut_, false)) return;
  if (waitCut_) batchCut_ = true;
  if (answered) {
    batchAnswerOpen_ = true;
    return;
  }
  // Part of an answer came: it may be the rest of an earlier answer that a
  // stray byte pushed back, which then was not the converter's three.
  if (exchangeBytes_ > 0) batchDoubtful_ = true;
}

void ConverterLink::JudgeBatchAnswer() {
  if (!std::exchange(batchAnswerOpen_, false)) return;
  // What came after the answer's three bytes, before the next request: the
  // port's bytes that no receive event has brought yet count too.
  TakeWaitingInput();
  if (exchangeBytes_ != kWordAnswerSize || (ComPort && ComPort->InputCount() > 0)) batchDoubtful_ = true;
}

bool ConverterLink::JudgeBatch(bool& cut) {
  if (batchAnswerOpen_) {
    LinkClaim claim(*this);
    if (!claim) {
      // Inside another wait: the look cannot be made.
      batchDoubtful_ = true;
    } else {
      batchAnswerOpen_ = false;
      TakeWaitingInput();
      if (exchangeBytes_ == kWordAnswerSize && !batchDoubtful_ && !batchCut_) LookBehindWordAnswer();
      if (waitCut_) {
        batchCut_ = true;
      } else if (!portFailed_) {
        if (exchangeBytes_ != kWordAnswerSize) batchDoubtful_ = true;
        // The rest of what the shifted answers left is let come and dropped.
        if (batchDoubtful_ && !batchCut_) DrainAnswer();
      }
    }
  }
  cut = std::exchange(batchCut_, false);
  const bool doubtful = std::exchange(batchDoubtful_, false);
  batchBegun_ = false;
  if (doubtful && !cut) ++doubtfulReplies_;
  return !cut && !doubtful;
}

ConverterLink::WordBatch::WordBatch(ConverterLink& link) : link_(link) {
  if (link_.batchDepth_++ > 0) return;
  link_.batchRequestOut_ = link_.batchAnswerOpen_ = link_.batchDoubtful_ = link_.batchCut_ = link_.batchBegun_ = false;
}

ConverterLink::WordBatch::~WordBatch() {
  if (--link_.batchDepth_ > 0) return;
  link_.batchRequestOut_ = link_.batchAnswerOpen_ = link_.batchDoubtful_ = link_.batchCut_ = link_.batchBegun_ = false;
}

bool ConverterLink::WordBatch::Sound() { return link_.JudgeBatch(cut_); }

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

// ---- turns ------------------------------------------------------------------------

LinkTurn::LinkTurn(LinkTurn&& other) noexcept : link_(other.link_), borrowed_(other.borrowed_) {
  other.link_ = nullptr;
}

LinkTurn& LinkTurn::operator=(LinkTurn&& other) noexcept {
  if (this != &other) {
    Release();
    link_ = other.link_;
    borrowed_ = other.borrowed_;
    other.link_ = nullptr;
  }
  return *this;
}

LinkTurn::~LinkTurn() { Release(); }

void LinkTurn::Release() {
  if (link_) {
    // A lent turn goes back to the sequence that lent it.
    if (borrowed_) link_->borrowed_ = false;
    else link_->ReleaseTurn();
  }
  link_ = nullptr;
}

bool ConverterLink::Take(Holder holder) {
  if (holder_ != Holder::None) return false;
  holder_ = holder;
  return true;
}

void ConverterLink::ReleaseTurn() {
  holder_ = Holder::None;
  if (queued_) QTimer::singleShot(0, this, &ConverterLink::RunQueued);
  else emit turnFree();
  RunAfterTurn();
}

void ConverterLink::WhenTurnEnds(std::function<void()> f) {
  if (!f) return;
  afterTurn_.push_back(std::move(f));
  if (!TurnHeld()) RunAfterTurn();
}

void ConverterLink::RunAfterTurn() {
  if (afterTurn_.empty() || TurnHeld()) return;
  if (UserInputHeld()) {
    // Ended inside a wait (a turn a timer took during it): what waits for
    // the user comes once the wait has returned.
    QTimer::singleShot(1, this, &ConverterLink::RunAfterTurn);
    return;
  }
  std::vector<std::function<void()>> now;
  now.swap(afterTurn_);
  for (auto& f : now) f();
}

void ConverterLink::RunQueued() {
  if (!queued_ || holder_ != Holder::None) return;
  std::function<void()> command = std::move(queued_);
  queued_ = nullptr;
  holder_ = Holder::Command;
  LinkTurn turn(this, false);
  command();
}

void ConverterLink::InTurn(const std::function<void()>& f) {
  if (!f) return;
  if (TurnHeld()) {
    f();
    return;
  }
  holder_ = Holder::Command;
  LinkTurn turn(this, false);
  f();
}

LinkTurn ConverterLink::TryTurn() {
  // A command waiting for its turn goes first.
  if (queued_) return {};
  if (Take(Holder::Poll)) return LinkTurn(this, false);
  // A sequence between two of its requests lends its turn, one poller at a
  // time, never into a request of its own.
  if (lendDepth_ > 0 && holder_ == Holder::Command && !borrowed_ && !linkBusy_) {
    borrowed_ = true;
    return LinkTurn(this, true);
  }
  return {};
}

void ConverterLink::Lend(bool begin) {
  if (!begin) {
    if (lendDepth_ > 0) --lendDepth_;
    return;
  }
  // Pollers that skipped a tick while the sequence held the link run now.
  if (++lendDepth_ == 1 && holder_ == Holder::Command && !borrowed_) emit turnFree();
}

ConverterLink::Start ConverterLink::StartCommand(std::function<void()> command) {
  if (!command) return Start::Refused;
  if (holder_ == Holder::Poll) {
    // A periodic operation is waiting for the converter: this command runs
    // when it ends. One command waits at most.
    if (queued_) return Start::Refused;
    queued_ = std::move(command);
    return Start::Queued;
  }
  if (!Take(Holder::Command)) return Start::Refused;
  LinkTurn turn(this, false);
  command();
  return Start::Now;
}

// ---- probes --------------------------------------------------------------------------

namespace {

constexpr int kProbeTries = 5;
constexpr int kIdentLength = 16;
constexpr int kTypeCodeLength = 4;

// The type code chooses menus, dialogs and file names, so it must be four
// letters or digits; anything else is not a converter's answer.
bool IsTypeCodeByte(std::uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Characters of the identification text that are not printable ASCII are
// shown as '?'.
QChar IdentChar(std::uint8_t b) { return b >= 0x20 && b < 0x7F ? QChar(b) : QChar(u'?'); }

}  // namespace

// One probe: open the port at the line setting, send the request up to five
// times, and on a good answer take the identification.
void ConverterLink::Probe(const QString& device, int baud, TParity parity, bool identify, bool& Found, bool& PortOk) {
  TComPort& port = *ComPort;
  auto notFound = [&](bool portOk) {
    PortOk = portOk;
    Found = false;
    connected_ = 0;
    if (search_.fixedComPort != 1) port.Close();
  };

  port.Close();
  port.DeviceName = device;
  port.BaudRate = baud;
  port.DataBits = 8;
  port.Parity = parity;
  port.StopBits = 1;
  if (!port.Open()) {
    notFound(false);
    return;
  }

  bool answered = false;
  for (int i = 0; i < kProbeTries && !answered; ++i) {
    SetRequest(identify ? req::Identify() : req::SetSpeed(0));
    answered = identify ? SendIdentRequest() : SendWaitOldIdent();
  }
  if (!answered || ReplyFrame[0] != (identify ? kReplyIdentFirst : kReplyOldGeneration)) {
    notFound(true);
    return;
  }

  if (identify) {
    if (!std::all_of(ReplyFrame, ReplyFrame + kTypeCodeLength, IsTypeCodeByte)) {
      notFound(true);
      return;
    }
    QString text;
    for (int i = 0; i < kIdentLength; ++i) text += IdentChar(ReplyFrame[i]);
    typeCode_ = text.left(kTypeCodeLength);
    identText_ = text;
    // The raw reply, as the data logger records it for the converter.
    std::fill(std::begin(identBytes_), std::end(identBytes_), std::uint8_t(' '));
    std::copy(ReplyFrame, ReplyFrame + kIdentLength, identBytes_);
  }

  // Speed set-point 0; the answer does not matter.
  SetRequest(req::SetSpeed(0));
  SendWait3();

  PortOk = true;
  Found = true;
  connected_ = 1;
}

void ConverterLink::ProbeNewerAt9600(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 9600, TParity::None, true, Found, PortOk);
}

void ConverterLink::ProbeOlderAt9600(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 9600, TParity::None, false, Found, PortOk);
}

void ConverterLink::ProbeNewerAt115200(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 115200, TParity::None, true, Found, PortOk);
}

void ConverterLink::ProbeNewerAt115200Even(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 115200, TParity::Even, true, Found, PortOk);
}

ProbeOutcome ConverterLink::ProbePorts(ProbeOrder probeOrder) {
  using ProbeFn = void (ConverterLink::*)(const QString&, bool&, bool&);
  const ProbeFn slowFirst[] = {&ConverterLink::ProbeNewerAt9600, &ConverterLink::ProbeNewerAt115200,
                               &ConverterLink::ProbeOlderAt9600, &ConverterLink::ProbeNewerAt115200Even};
  const ProbeFn fastFirst[] = {&ConverterLink::ProbeNewerAt115200, &ConverterLink::ProbeNewerAt9600,
                               &ConverterLink::ProbeOlderAt9600, &ConverterLink::ProbeNewerAt115200Even};
  const ProbeFn* order = probeOrder == ProbeOrder::FastLineFirst ? fastFirst : slowFirst;
  const QStringList ports = comPorts_;
  for (const QString& device : ports) {
    for (int p = 0; p < 4; ++p) {
      bool found = false;
      bool portOk = false;
      (this->*order[p])(device, found, portOk);
      if (found) return order[p] == &ConverterLink::ProbeOlderAt9600 ? ProbeOutcome::Older : ProbeOutcome::Newer;
      // A port that cannot be opened is not tried at the other settings.
      if (!portOk) break;
    }
  }
  return ProbeOutcome::NotFound;
}

bool ConverterLink::OlderGenerationAnswersOn(const QString& device) {
  bool found = false;
  bool portOk = false;
  ProbeOlderAt9600(device, found, portOk);
  return found;
}

ProbeOutcome ConverterLink::FindConverter(ProbeOrder order, bool keepKey) {
  const ProbeOutcome outcome = ProbePorts(order);
  ChooseConfigKey(outcome, keepKey);
  return outcome;
}

void ConverterLink::ChooseConfigKey(ProbeOutcome outcome, bool keepKey) {
  switch (outcome) {
    case ProbeOutcome::Newer:
      search_.olderGeneration = 0;
      if (!keepKey) SetActiveConfigKey(KeyRole::Default);
      if (UsesAltKey(typeCode_)) SetActiveConfigKey(KeyRole::Alt);
      break;
    case ProbeOutcome::Older:
      search_.olderGeneration = 1;
      if (!keepKey) SetActiveConfigKey(KeyRole::Gen2004);
      break;
    case ProbeOutcome::NotFound: break;
  }
}

// ---- the converter memory -----------------------------------------------------------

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
  // The answer to the request is not judged: only the complete reply counts.
  if (!SendWaitAck() && portFailed_) return false;
  if (replyComplete_ == 0 &&
      !WaitFor([this] { return replyComplete_ == 1; }, kBlockReplyMs, std::max(1, kCompleteReply - rxCount_)) &&
      portFailed_)
    return false;
  if (replyComplete_ == 0 || ReplyFrame[0] != kReplyAck) {
    // The rest of the reply may still come.
    MarkUnsettled(true);
    return false;
  }
  replyComplete_ = 0;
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
    if (!curve && !headerAnswered) return false;
    // The first curve header tells the converter's habit: one unanswered for
    // its whole time marks a converter that leaves them unanswered.
    if (learning) mode = headerAnswered ? CurveHeaderMode::Answered : CurveHeaderMode::Silent;
  }
  const bool headerAnswers = !(curve && mode == CurveHeaderMode::Silent);

  std::memcpy(blockBuffer_.get(), data, kBlockDataSize);
  byteReceived_ = 0;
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
  LookForByteBeyond(answerEnd, kDataAnswerMs);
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
