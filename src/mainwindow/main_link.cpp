// The serial link of the main window: the port list, the receive handler,
// the port error handler and the request primitives.
//
// Every request goes the same way: clear the receive state, send, then wait
// in a nested event loop until the reply is there, the time-out passes or the
// port fails. The loop sleeps; received bytes (through the receive handler)
// and a timer wake it. Window messages keep being processed meanwhile, so
// clicks and timers run during a wait; a request they start while another
// one waits is refused (LinkBusy), so it can never clear or overwrite the
// receive state of the exchange in progress.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "common/linkstate.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "monitor/comm_control.h"
#include "platform/msgbox.h"
#include "production/bootloader1.h"

namespace {

// At most this many bytes are read in one receive event.
constexpr int kMaxReadPerEvent = kRxBufferSize - 1;  // 262,143
// Normal mode keeps at most this many bytes of one receive event.
constexpr int kMaxKeptPerEvent = 127;
// A block reply: "J" and 32 data bytes.
constexpr int kCompleteReply = 33;
constexpr int kBootPageSize = 130;

// The wait in progress (there is at most one: a second is refused).
struct ActiveWait {
  QEventLoop* loop = nullptr;
  const std::function<bool()>* done = nullptr;
  TComPort* port = nullptr;
  int expect = 1;  // bytes still to come before done() can hold (1: unknown)
};
ActiveWait* currentWait = nullptr;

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

// Holds the link for one request or wait; refuses when it is held already.
class LinkClaim {
 public:
  explicit LinkClaim(TFormstart& f) : f_(f), taken_(!f.LinkBusy) {
    if (!taken_) {
      ++f_.BusyRefusals;
      return;
    }
    f_.LinkBusy = true;
    f_.PortFailed = false;
  }
  ~LinkClaim() {
    if (taken_) f_.LinkBusy = false;
  }
  LinkClaim(const LinkClaim&) = delete;
  LinkClaim& operator=(const LinkClaim&) = delete;
  explicit operator bool() const { return taken_; }

 private:
  TFormstart& f_;
  bool taken_;
};

// Runs window messages until done() holds, the port fails or timeoutMs have
// passed since `clock` started. The thread sleeps in between.
void RunWait(TFormstart& f, const std::function<bool()>& done, int timeoutMs, const QElapsedTimer& clock,
             int expectBytes) {
  if (f.PortFailed || done()) return;
  const qint64 left = qint64(timeoutMs) - clock.elapsed();
  if (left <= 0) return;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  ActiveWait wait{&loop, &done, f.ComPort, std::max(1, expectBytes)};
  ActiveWait* const outer = currentWait;
  currentWait = &wait;
  if (wait.expect > 1 && f.ComPort) f.ComPort->SetWakeThreshold(wait.expect);
  timer.start(int(left));
  loop.exec();
  currentWait = outer;
  if (f.ComPort && f.ComPort->WakeThreshold() > 1) {
    // What arrived short of the threshold belongs to this exchange: take it
    // in now, as it would have been without the threshold.
    f.ComPort->SetWakeThreshold(1);
    f.ComPort->PollInput();
  }
  if (!f.PortFailed && !done()) {
    // The time is up. Bytes that arrived before the deadline but whose
    // receive event has not run yet (a busy machine) still count: take them
    // in, as the wait would have on its last pass through the messages.
    if (f.ComPort) f.ComPort->PollInput();
    QCoreApplication::sendPostedEvents();
  }
}

// The receive state every primitive clears before it sends.
void ClearReceiveState(TFormstart& f) {
  HexTrace.clear();
  f.ByteReceived = 0;
  RxCount = 0;
}

void ClearFrameState(TFormstart& f) {
  std::memset(f.ReplyFrame, 0, sizeof f.ReplyFrame);
  f.ByteReceived = 0;
  RxCount = 0;
}

// Sends `count` bytes and waits. Returns false when the bytes could not be
// sent or the port failed on the way (the primitive then fails at once);
// else true, with the milliseconds from sending to the end of the wait.
bool SendAndWait(TFormstart& f, const std::uint8_t* data, int count, const std::function<bool()>& earlyEnd,
                 int timeoutMs, int expectBytes, int* elapsedMs = nullptr) {
  if (!f.ComPort || !f.ComPort->Write(data, count) || f.PortFailed) return false;
  QElapsedTimer clock;
  clock.start();
  RunWait(f, earlyEnd, timeoutMs, clock, expectBytes - RxCount);
  if (elapsedMs) *elapsedMs = int(clock.elapsed());
  return !f.PortFailed;
}

// The standard exchange: clear, send, wait for `minBytes` reply bytes.
bool ExchangeCount(TFormstart& f, const std::uint8_t* data, int count, int minBytes, int timeoutMs) {
  LinkClaim claim(f);
  if (!claim) return false;
  ClearReceiveState(f);
  const auto enough = [minBytes] { return RxCount >= minBytes; };
  if (!SendAndWait(f, data, count, enough, timeoutMs, minBytes) || RxCount < minBytes) return false;
  f.ByteReceived = 0;
  RxCount = 0;
  return true;
}

// Clear, send, wait for the first reply byte.
bool ExchangeFirstByte(TFormstart& f, const std::uint8_t* data, int count, int timeoutMs, int* elapsedMs = nullptr) {
  ClearReceiveState(f);
  const auto received = [&f] { return f.ByteReceived == 1; };
  if (!SendAndWait(f, data, count, received, timeoutMs, 1, elapsedMs) || f.ByteReceived != 1) return false;
  f.ByteReceived = 0;
  return true;
}

}  // namespace

bool TFormstart::WaitFor(const std::function<bool()>& done, int timeoutMs, int expectBytes) {
  LinkClaim claim(*this);
  if (!claim) return false;
  QElapsedTimer clock;
  clock.start();
  RunWait(*this, done, timeoutMs, clock, expectBytes);
  return !PortFailed && done();
}

// ---- the port list -----------------------------------------------------------

void TFormstart::EnumerateComPorts() {
  // Opening and closing ports under an exchange in progress would cut it off.
  if (LinkBusy) {
    ++BusyRefusals;
    return;
  }
  ComPortCount = 0;
  for (auto& name : ComPortNames) name.clear();
  if (!ComPort) return;
  for (const QString& name : TComPort::CandidatePorts()) {
    if (ComPortCount >= kMaxComPorts) break;
    ComPort->DeviceName = name;
    // A missing port fails silently; a busy one has shown its error first.
    if (!ComPort->Open()) continue;
    const bool stillOpen = ComPort->Connected();
    ComPort->Close();
    if (!stillOpen) continue;
    ComPortNames[ComPortCount++] = name;
  }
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
// - bulk mode stores bytes in BlockBuffer up to its end and counts them in
//   RxCount; bytes that would lie beyond the end are dropped (RxDropped), so
//   RxCount, and BulkCount after it, never exceed the buffer.
//
// The handler does not run window messages itself: it returns to the event
// loop (of a waiting primitive, or the idle loop) after at most one port
// read, which keeps the windows responsive, and a request started by a
// message can then never change the receive state half-way through an event.
void TFormstart::Comm1RxChar(int count) {
  Q_UNUSED(count);  // the count is read again from the port, as it may have grown
  if (!ComPort) return;
  const int waiting = std::min(ComPort->InputCount(), kMaxReadPerEvent);
  const int n = waiting > 0 ? ComPort->Read(RxBuffer1, waiting) : 0;
  int received = n;

  if (BulkReceiveMode) {
    const int start = std::clamp(RxCount, 0, kBlockBufferSize);
    const int stored = std::min(n, kBlockBufferSize - start);
    if (stored > 0) std::memcpy(BlockBuffer + start, RxBuffer1, std::size_t(stored));
    RxCount = start + stored;
    RxDropped += n - stored;
    if (RxCount >= kBulkBlockSize) {
      BulkBlockComplete = true;
      BulkCount = RxCount;
      RxCount = 0;
    }
  } else if (TerminalTrace == 1) {
    HexTrace.clear();
    RxCount = 0;
    if (Formcontrol) Formcontrol->Memo1->appendPlainText(QStringLiteral("RxChar signal detected..."));
    if (n > 0) {
      ByteReceived = 1;
      HexTrace.reserve(2 * n);
      for (int i = 0; i < n; ++i) {
        const std::uint8_t b = RxBuffer1[i];
        HexTrace += ByteToHex(b);
        if (RxCount < kReplyFrameSize) ReplyFrame[RxCount] = b;
        if (RxCount < kMaxReadPerEvent) ++RxCount;
      }
      if (Formcontrol && Formcontrol->isVisible()) {
        Formcontrol->Memo1->appendPlainText(QString::number(RxCount) + QStringLiteral(" characters read"));
        Formcontrol->Memo2->appendPlainText(HexTrace);
      }
    }
  } else if (n > 0) {
    const int kept = std::min(n, kMaxKeptPerEvent);
    RxDropped += n - kept;
    received = kept;
    ByteReceived = 1;
    if (RxCount < 0) RxCount = 0;
    for (int i = 0; i < kept; ++i) {
      const std::uint8_t b = RxBuffer1[i];
      HexTrace += ByteToHex(b);
      if (RxCount < kReplyFrameSize) ReplyFrame[RxCount] = b;
      ++RxCount;
    }
    if (RxCount >= 3) ReplyMin3 = 1;
    if (RxCount >= kCompleteReply) {
      HexTrace.clear();
      RxCount = 0;
      ReplyComplete = 1;
    }
  }
  WakeWait(false, received);
}

// ---- port errors -------------------------------------------------------------

void TFormstart::Comm1Error(int code, const QString& text, bool* handled) {
  if (code == TComPort::kErrorNotFound) {
    // The port does not exist: the operation fails towards its caller, which
    // treats the port as unusable; nothing to show.
    WakeWait(true);
    return;
  }
  // The operation in progress ends on its failure path; the wait (if any)
  // ends as soon as the message below is closed.
  PortFailed = true;
  WakeWait(true);
  if (handled) *handled = true;
  if (code == TComPort::kErrorAccessDenied && DataReadOnce == 1) {
    LostConnection();
    return;
  }
  kavex::MessageBox(QStringLiteral("Error %1: %2").arg(code).arg(text), QStringLiteral("Error"),
                    kavex::MB_ICONERROR);
}

void TFormstart::LostConnection() {
  DataReadOnce = 0;
  FixedComPort = 0;
  const int language = Form1 ? Form1->Language : 0;
  if (Form1) Form1->Offline = 1;
  const QString caption = ProgramTitle + (language == 1 ? QStringLiteral("     not connected !")
                                                        : QStringLiteral("    nicht verbunden !"));
  SetCaption(caption);
  CaptionCopy = caption;
  // The device is gone; the next read or write searches again.
  if (ComPort) ComPort->Close();
  kavex::MessageBox(QStringLiteral("Error, USB removed...replug and read again "), QStringLiteral("Error"),
                    kavex::MB_ICONERROR);
}

void TFormstart::Comm1Break() {}

// ---- request primitives ------------------------------------------------------

bool TFormstart::SendIdentRequest() { return ExchangeCount(*this, TxBuffer, 3, 16, 100); }

bool TFormstart::SendWaitOldIdent() {
  LinkClaim claim(*this);
  if (!claim) return false;
  ClearReceiveState(*this);
  // The older generation is given the full time, whatever arrives.
  if (!SendAndWait(*this, TxBuffer, 3, [] { return false; }, 100, 2) || RxCount < 2) return false;
  ByteReceived = 0;
  RxCount = 0;
  return true;
}

bool TFormstart::SendWait3() { return ExchangeCount(*this, TxBuffer, 3, 3, 100); }

bool TFormstart::SendWait3Timeout(int timeoutMs) { return ExchangeCount(*this, TxBuffer, 3, 3, timeoutMs); }

bool TFormstart::SendBootPage(int timeoutMs) {
  if (!bootloader) return false;
  static_assert(sizeof bootloader->RowBlockBuffer >= kBootPageSize);
  return ExchangeCount(*this, bootloader->RowBlockBuffer, kBootPageSize, 3, timeoutMs);
}

bool TFormstart::SendByteWait3() { return ExchangeCount(*this, TxBuffer, 1, 3, 100); }

bool TFormstart::SendWaitAck() {
  LinkClaim claim(*this);
  if (!claim) return false;
  // RxCount keeps counting after this: the rest of the reply arrives into
  // ReplyFrame behind the first byte.
  return ExchangeFirstByte(*this, TxBuffer, 3, 200);
}

bool TFormstart::SendWaitAny10s() {
  LinkClaim claim(*this);
  if (!claim) return false;
  return ExchangeFirstByte(*this, TxBuffer, 3, 10000);
}

bool TFormstart::SendByteMeasure() {
  LinkClaim claim(*this);
  if (!claim) return false;
  int elapsed = 0;
  const bool ok = ExchangeFirstByte(*this, TxBuffer, 1, 4000, &elapsed);
  if (ok) ResponseTime = elapsed;
  RxCount = 0;
  return ok;
}

bool TFormstart::SendByteMeasureFast() {
  LinkClaim claim(*this);
  if (!claim) return false;
  int elapsed = 0;
  const bool ok = ExchangeFirstByte(*this, TxBuffer, 1, 30, &elapsed);
  if (ok) ResponseTime = elapsed;
  return ok;
}

bool TFormstart::SendWaitFrame24(int timeoutMs) {
  LinkClaim claim(*this);
  if (!claim) return false;
  ClearFrameState(*this);
  if (!SendAndWait(*this, TxBuffer, 3, [] { return RxCount >= 24; }, timeoutMs, 24)) return false;
  if (ByteReceived != 1 || RxCount < 24) return false;
  ByteReceived = 0;
  return true;
}

bool TFormstart::SendWaitFrame3(int timeoutMs) {
  LinkClaim claim(*this);
  if (!claim) return false;
  ClearFrameState(*this);
  ReplyMin3 = 0;
  // ReplyMin3 also holds the three bytes when a longer burst restarted RxCount.
  if (!SendAndWait(*this, TxBuffer, 3, [this] { return RxCount >= 3 || ReplyMin3 == 1; }, timeoutMs, 3))
    return false;
  if (ReplyMin3 != 1) return false;
  ReplyMin3 = 0;
  ByteReceived = 0;
  return true;
}
