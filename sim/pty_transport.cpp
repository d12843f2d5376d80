#include "pty_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace kavex::sim {

namespace {

// How often a closed far end is looked at again.
constexpr double kClosedPollMs = 5.0;
// The longest the thread sleeps with nothing to do.
constexpr double kIdlePollMs = 200.0;
// Bytes that follow each other back to back are written together, each
// held at most this long after its due time, as a USB serial adapter passes
// on what it received in packets (its latency timer is 16 ms by default).
// A write wakes this thread and the program; one write per byte costs both
// far more than the bytes. Without pacing a whole answer goes at once.
constexpr double kMaxHoldMs = 4.0;
// Waking from a sleep takes the machine tens of microseconds, and in a
// virtual machine now and then milliseconds. The piece before a pause in the
// answer, which the far end is waiting for, is written on time: a wait this
// short is spent awake, and a longer one wakes this much early.
constexpr double kPunctualMs = 1.0;

// Until `deadlineMs` without sleeping, but never longer than kPunctualMs.
template <typename Clock>
void waitAwake(double deadlineMs, const Clock& nowMs) {
  const double until = std::min(deadlineMs, nowMs() + kPunctualMs);
  while (nowMs() < until) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

PtyTransport::PtyTransport(ConverterModel& model, std::mutex& mutex) : model_(model), mutex_(mutex) {}

PtyTransport::~PtyTransport() { stop(); }

int PtyTransport::baudOf(unsigned speed) {
  switch (speed) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B921600: return 921600;
    default: return 0;
  }
}

std::string PtyTransport::start() {
  if (thread_.joinable()) return slavePath_;
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  char name[128] = {};
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
    const int e = errno;
    closeMaster();
    errno = e;
    fail("pseudo-terminal set-up");
  }
  slavePath_ = name;
  // Raw mode, set through the master (the terminal settings are the slave's).
  termios t{};
  if (::tcgetattr(master_, &t) == 0) {
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(master_, TCSANOW, &t);
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    const int e = errno;
    closeMaster();
    errno = e;
    fail("pipe2");
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  t0_ = std::chrono::steady_clock::now();
  stop_ = false;
  finished_ = false;
  farClosed_ = false;
  thread_ = std::thread([this] { run(); });
  return slavePath_;
}

void PtyTransport::stop() {
  if (thread_.joinable()) {
    stop_ = true;
    wake();
    thread_.join();
  }
  closeMaster();
  for (int* fd : {&wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void PtyTransport::hangUp() {
  if (!thread_.joinable() || finished_) {
    closeMaster();
    hungUp_ = true;
    return;
  }
  hangUpRequested_ = true;
  wake();
  std::unique_lock lock(stateMutex_);
  stateChanged_.wait(lock, [this] { return hungUp_ || finished_; });
}

double PtyTransport::nowMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
}

bool PtyTransport::answerOnItsWay(std::uint64_t farWritten, std::uint64_t farArrived, double withinMs,
                                  double gapMs) const {
  if (!running() || hungUp_ || farClosed_) return false;
  std::lock_guard lock(mutex_);
  // The far end has read nothing since it wrote, and so still counts what
  // it wrote; but when this side read that much, answered it after, and the
  // answer has all arrived there (waiting, short of what the far end's wait
  // wakes for), what it wrote has reached the converter.
  const bool answered = writtenSinceRead_ > 0 && farArrived >= writtenSinceRead_ && readBeforeWrite_ >= farWritten;
  if (farWritten > readSinceWrite_ && !answered) return true;
  if (unwritten_ > 0 || model_.owesAnswerWithin(withinMs, gapMs)) return true;
  return writtenSinceRead_ > farArrived;
}

void PtyTransport::wake() {
  if (wakeWrite_ >= 0) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(wakeWrite_, &c, 1);
  }
}

void PtyTransport::closeMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

int PtyTransport::lineBaud() const {
  termios t{};
  if (::tcgetattr(master_, &t) != 0) return 0;
  return baudOf(::cfgetospeed(&t));
}

void PtyTransport::flushSlaveInput() {
  // A pty keeps what the master wrote until somebody reads it, even across
  // a close of the slave side. A serial port would have lost it.
  const int fd = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // busy again (exclusive) or gone: nothing to do
  ::tcflush(fd, TCIFLUSH);
  ::close(fd);
}

void PtyTransport::run() {
  // Wake-ups at the times asked for, not up to 50 microseconds later (the
  // default slack): the pacing is only as good as they are.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  Bytes outgoing;  // due, not yet accepted by the pty
  bool hangUpAfterOutgoing = false;
  std::uint8_t buffer[4096];

  while (!stop_) {
    if (hangUpRequested_) break;

    // How long to sleep: until the next piece of an answer is due, or the
    // parser's time-out.
    double timeoutMs = kIdlePollMs;
    double punctualAtMs = -1;  // the piece to be written right on time
    {
      std::lock_guard lock(mutex_);
      const double now = nowMs();
      if (auto delivery = model_.nextDelivery(kMaxHoldMs)) {
        timeoutMs = std::min(timeoutMs, std::max(0.0, delivery->dueMs - now));
        if (delivery->burstEnd && model_.pacing()) punctualAtMs = delivery->dueMs;
      }
      if (auto deadline = model_.receiveDeadline()) timeoutMs = std::min(timeoutMs, std::max(0.0, *deadline - now));
      if (farClosed_) timeoutMs = std::min(timeoutMs, kClosedPollMs);
      if (punctualAtMs >= 0 && punctualAtMs - now <= timeoutMs + 1e-9)
        timeoutMs = std::max(0.0, timeoutMs - kPunctualMs);
      else punctualAtMs = -1;
    }
    if (!outgoing.empty() && farClosed_) {
      outgoing.clear();
      unwritten_ = 0;
    }

    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}};
    if (!outgoing.empty()) fds[1].events |= POLLOUT;
    // While nobody has the slave open the master reports a hang-up at once;
    // it is then only looked at every few milliseconds.
    const nfds_t count = farClosed_ ? 1 : 2;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(timeoutMs / 1000.0);
    ts.tv_nsec = static_cast<long>(std::fmod(timeoutMs, 1000.0) * 1e6);
    const int ready = ::ppoll(fds, count, &ts, nullptr);
    if (ready == 0 && punctualAtMs >= 0) waitAwake(punctualAtMs, [this] { return nowMs(); });
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    if (stop_ || hangUpRequested_) break;

    short revents = fds[1].revents;
    if (farClosed_) {
      pollfd probe{master_, POLLIN, 0};
      ::poll(&probe, 1, 0);
      revents = probe.revents;
      if ((revents & POLLHUP) && !(revents & POLLIN)) continue;
      farClosed_ = false;  // somebody opened the port
    }

    bool dropped = false;
    if (revents & POLLIN) {
      for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
          const int baud = lineBaud();
          std::lock_guard lock(mutex_);
          model_.receive(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), nowMs(), baud);
          readSinceWrite_ += static_cast<std::uint64_t>(n);
          writtenSinceRead_ = 0;
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EIO) dropped = true;  // the slave side was closed
        break;
      }
    } else if (revents & (POLLHUP | POLLERR)) {
      dropped = true;
    }
    if (dropped) {
      outgoing.clear();
      {
        std::lock_guard lock(mutex_);
        model_.lineDropped(nowMs());
        unwritten_ = 0;
        readSinceWrite_ = 0;
        writtenSinceRead_ = 0;
        readBeforeWrite_ = 0;
      }
      flushSlaveInput();
      farClosed_ = true;  // after the flush: whoever sees this may reopen
      continue;
    }

    {
      std::lock_guard lock(mutex_);
      Output o = model_.takeDue(nowMs());
      outgoing.insert(outgoing.end(), o.bytes.begin(), o.bytes.end());
      unwritten_ = outgoing.size();
      if (o.hangUp) hangUpAfterOutgoing = true;
    }
    while (!outgoing.empty()) {
      const ssize_t n = ::write(master_, outgoing.data(), outgoing.size());
      if (n > 0) {
        if (readSinceWrite_ > 0) readBeforeWrite_ = readSinceWrite_.load();
        writtenSinceRead_ += static_cast<std::uint64_t>(n);
        readSinceWrite_ = 0;
        outgoing.erase(outgoing.begin(), outgoing.begin() + n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EIO) outgoing.clear();
      break;  // EAGAIN: the slave is not reading; go on when it is
    }
    // Counted as written above before it stops counting as unwritten here:
    // an onlooker never sees the bytes in neither place.
    unwritten_ = outgoing.size();
    if (hangUpAfterOutgoing && outgoing.empty()) {
      hangUpRequested_ = true;
      break;
    }
  }

  if (hangUpRequested_) {
    closeMaster();
    hungUp_ = true;
  }
  {
    std::lock_guard lock(stateMutex_);
    finished_ = true;
  }
  stateChanged_.notify_all();
}

}  // namespace kavex::sim
