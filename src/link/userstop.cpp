// The user's stop on the link: the latch that keeps every start back, and
// the end of the sequence the stop was made in.
#include "common/eventpump.h"
#include "link/converterlink.h"

namespace kavex {

void ConverterLink::LatchStop() {
  stopLatched_ = true;
  // A sequence runs: it ends here on the line. A transaction of it whose
  // first request has gone out may complete (the converter has opened it).
  stoppedSequence_ = SequenceRun();
  const int transaction = NoLendRun();
  stoppedTransaction_ = transaction != 0 && lastRequestTransaction_ == transaction ? transaction : 0;
}

void ConverterLink::ClearStopLatch() {
  stopLatched_ = false;
  stoppedSequence_ = 0;
  stoppedTransaction_ = 0;
}

// A request of the sequence a user's stop ended is refused as one the stop
// cut short: nothing is sent, and its caller says nothing about it. The
// stops go out, so do the requests of a poller the sequence lends the link
// to, and those of the transaction the stop let complete.
bool RefusedAfterUserStop(ConverterLink& f, const std::uint8_t* data, int count) {
  const int transaction = NoLendRun();
  const bool ended = f.stoppedSequence_ != 0 && f.stoppedSequence_ == SequenceRun();
  if (ended && !IsStopRequest(f, data, count) && !f.PollerTurn() &&
      !(f.stoppedTransaction_ != 0 && f.stoppedTransaction_ == transaction)) {
    ++f.sequenceRequestsRefused_;
    f.waitCut_ = true;
    return true;
  }
  f.lastRequestTransaction_ = transaction;
  return false;
}

}  // namespace kavex
