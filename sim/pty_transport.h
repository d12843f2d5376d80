#pragma once
// Serves a ConverterModel on a Linux pseudo-terminal.
//
// The program under test opens the slave side like a serial port; this
// transport sits on the master side on its own thread. Each time bytes
// arrive it reads the baud rate the slave side set (a pty keeps the baud
// rate but drops parity) and hands the bytes to the model with it. The model
// decides when reply bytes are due; the thread writes them then, bytes that
// follow each other back to back in pieces (see ConverterModel::nextDelivery).
//
// The slave side may be opened and closed any number of times. While it is
// closed the line counts as disconnected: what the model still had to send
// is dropped, and bytes left unread in the slave's input are flushed, as a
// real port loses what arrives while nobody has it open.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "converter_model.h"

namespace kavex::sim {

class PtyTransport {
 public:
  // The model is used under `mutex` only; the caller keeps both alive
  // longer than the transport.
  PtyTransport(ConverterModel& model, std::mutex& mutex);
  ~PtyTransport();
  PtyTransport(const PtyTransport&) = delete;
  PtyTransport& operator=(const PtyTransport&) = delete;

  // Opens the pseudo-terminal in raw mode and starts serving it. Returns
  // the slave path. Throws std::system_error when the pty cannot be made.
  std::string start();
  // Ends the thread and closes the master side. Safe to call twice.
  void stop();
  // Closes the master side now, as a converter that vanished from the bus
  // (an unplugged adapter): the slave side reads EOF or fails and the path
  // disappears. Returns when done.
  void hangUp();
  bool hungUp() const { return hungUp_; }
  bool running() const { return thread_.joinable() && !finished_; }
  const std::string& slavePath() const { return slavePath_; }
  // True from the moment the far end is seen closing the slave side until
  // it is seen opening it again. Before the first open it is false.
  bool farEndClosed() const { return farClosed_; }

  // The baud rate termios calls `speed`, as a number (0 when unknown).
  static int baudOf(unsigned speed);

  // The converter's clock: milliseconds since the transport started, the
  // clock of the request log's times (any thread).
  double nowMs() const;

  // Whether the far end's wait, at its end, should go on: a busy machine
  // holds up this thread or the bytes between the two ends, and an answer
  // the converter gives at once must not pass for one it never gives. True
  // while bytes the far end wrote (`farWritten`: since it last read) have not
  // all reached the converter, while the converter still owes bytes it means
  // to send within `withinMs` of the request (see owesAnswerWithin), and
  // while bytes it sent have not all reached the far end (`farArrived`:
  // since the far end last wrote, read or waiting to be read). An answer that
  // has all arrived but is shorter than the far end's wait waits for (a
  // converter that cuts its answer short) ends the wait on time. With
  // `gapMs` (a look at the rest of an answer) the converter owes only a byte
  // that follows the one before within that time. Any thread.
  bool answerOnItsWay(std::uint64_t farWritten, std::uint64_t farArrived, double withinMs, double gapMs = 0) const;

 private:
  void run();
  void wake();
  void closeMaster();
  void flushSlaveInput();
  int lineBaud() const;

  ConverterModel& model_;
  std::mutex& mutex_;
  std::string slavePath_;
  int master_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
  std::chrono::steady_clock::time_point t0_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hangUpRequested_{false};
  std::atomic<bool> hungUp_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> farClosed_{false};
  // Bytes read from the far end since this side last wrote, bytes written
  // since it last read, and bytes taken from the model but not yet written.
  std::atomic<std::uint64_t> readSinceWrite_{0};
  std::atomic<std::uint64_t> writtenSinceRead_{0};
  // The bytes read before this side's last run of writes began (what those
  // writes answer).
  std::atomic<std::uint64_t> readBeforeWrite_{0};
  std::atomic<std::uint64_t> unwritten_{0};
  std::mutex stateMutex_;
  std::condition_variable stateChanged_;
};

}  // namespace kavex::sim
