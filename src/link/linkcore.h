#pragma once
// What the link's own sources share, and nothing outside the link uses: the
// claim on the link for one request or wait, the wait that every request
// uses, and the sizes and times of the answers the link judges. Included by
// the sources of src/link/ only.
#include <QElapsedTimer>
#include <cstdint>
#include <cstring>
#include <functional>

#include "common/eventpump.h"
#include "link/converterlink.h"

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
  static void TakeAnswer(ConverterLink& f, int size) { f.TakeAnswer(size); }
  static void PartOfAnAnswer(ConverterLink& f) {
    if (f.exchangeBytes_ == 0 || f.waitCut_ || f.portFailed_) return;
    f.judgedBytes_ = f.bytesReceived_;
    f.Doubt();
  }
  // The request about to begin has an answer of a fixed length (three bytes
  // of a word, a set speed, a command; a block read's 33): a byte left over
  // from the answer before shows in it.
  static void ExpectFixedAnswer(ConverterLink& f, bool fixed) { f.fixedAnswer_ = fixed; }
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

namespace linkcore {

// A block reply: "J" and 32 data bytes.
inline constexpr int kCompleteReply = 33;
// A word's answer: the echo or status byte and the word.
inline constexpr int kWordAnswerSize = 3;
// A word request's time, and the time within which the converter sends all
// of its answer (for the tests' answer guard).
inline constexpr int kWordRequestMs = 100;
inline constexpr int kWordAnswerWithinMs = kWordRequestMs + kAnswerGapMs;
// How long a stop waits for its three bytes, as every request of a window.
inline constexpr int kStopAnswerMs = 100;
// A stop's answer: three bytes.
inline constexpr int kStopAnswerSize = 3;

// Runs the waits in place of the event loop (see SetWaitDriver).
ConverterLink::WaitDriver& TheWaitDriver();
// Whether an answer is still on its way to `f`'s port (see SetAnswerGuard).
bool AnswerOnItsWay(ConverterLink& f, int withinMs, int gapMs);
// A wait of the link runs now.
bool InWait();
// Ends the wait in progress when its condition holds (or at once with
// force). Else, when the wait knows how many bytes it still needs, the port
// is told to wake it only when they are there.
void WakeWait(bool force, int received = 0);
// Runs timers, serial input and posted work until done() holds, the port
// fails or timeoutMs have passed since `clock` started (see waits.cpp).
void RunWait(ConverterLink& f, const std::function<bool()>& done, int timeoutMs, const QElapsedTimer& clock,
             int expectBytes, int answerWithinMs = -1, bool forAnswer = true, int pieceGapMs = 0);
// Sends `count` bytes and waits. Returns false when the bytes could not be
// sent or the port failed on the way (the primitive then fails at once);
// else true, with the milliseconds from sending to the end of the wait.
bool SendAndWait(ConverterLink& f, const std::uint8_t* data, int count, const std::function<bool()>& earlyEnd,
                 int timeoutMs, int expectBytes, int* elapsedMs = nullptr);

}  // namespace linkcore

// The beginning and the end of every request, and the late answer a stop
// waits behind (converterlink.cpp).
bool IsStopRequest(const ConverterLink& f, const std::uint8_t* data, int count);
bool BeginRequest(ConverterLink& f, const std::uint8_t* data, int count, bool clearFrame);
void NoteOutcome(ConverterLink& f, bool answered);
int LateAnswerAheadMs(const ConverterLink& f, const std::uint8_t* data, int count);

}  // namespace kavex
