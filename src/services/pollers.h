#pragma once
// The periodic work of the windows that poll the converter, below them:
//  - PollTick, the tick every polling window runs on (the service consoles,
//    the start/stop panels, the data logger, the power-stage test): its
//    timer, its interval, the wait for the link's turn when another
//    operation holds the link, and the stop that waits for a busy link.
//    The window keeps only its own requests and their order.
//  - Poller, the registry: the consoles and the logger register, so a window
//    that needs the line for itself (the firmware loader, the curve editor
//    writing a slot, the serial terminal changing the line) stops or pauses
//    them all at once without knowing them.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "link/converterlink.h"

namespace kavex::services {

// The tick of a window that polls: a single-shot timer re-armed after each
// tick (so a slow tick never queues up behind itself), and the turn of the
// link the tick runs in. A tick that finds the link held by another
// operation sends and shows nothing; it runs again as soon as the link is
// free (the link's turnFree), while the tick is on.
class PollTick : public QObject {
 public:
  // When the tick begins to watch the link for its free turn: when it first
  // has to wait, or at every tick. That sets its place among the watchers of
  // the link, and with it the order in which waiting ticks get the link.
  enum class Watch { OnWait, EveryTick };
  // Which goes first when the link is free and both wait: the waiting tick
  // (then the stop, in the same call), or the stop alone (the tick at the
  // next free turn).
  enum class WhenFree { TickFirst, StopFirst };
  // `tick` is the window's tick handler (the timer's timeout and the turn
  // after a wait call it); `intervalMs` is the window's interval knob, read
  // at every re-arm. The timer is a child of `window` named `timerName`.
  PollTick(QObject* window, const QString& timerName, const int& intervalMs, std::function<void()> tick,
           Watch watch = Watch::OnWait, WhenFree whenFree = WhenFree::TickFirst);

  QTimer* Timer() const { return timer_; }
  // Switched on (Start) and off (Stop) by the window.
  bool On() const { return on_; }
  // On, and the first tick after the interval (`arm` false: a tick that
  // runs now re-arms the timer as it ends).
  void Start(bool arm = true);
  // Off: the timer stopped, a tick that waits for the link dropped.
  void Stop();
  // The next tick after the interval, while on.
  void Restart();
  // The timer stopped and a waiting tick dropped, the tick staying on (a
  // pause); Hold stops the timer alone.
  void Halt();
  void Hold();
  // The timer runs again with its last interval.
  void Resume();
  // A tick waits for the link to be free.
  bool WaitingTurn() const { return waitingTurn_; }

  // Runs `body` holding a turn of the link and gives the turn back: true.
  // While another operation holds the link: false, nothing runs, and the
  // tick handler runs again when the link is free. So too while the user's
  // input waits to be delivered: it goes first, and the tick handler runs
  // right after it.
  bool RunInTurn(const std::function<void()>& body);
  // Cut() after CutRunning() during a tick: the window closed during the
  // tick, which ends after the request it is at.
  void CutRunning() {
    if (running_) cut_ = true;
  }
  bool Cut() const { return cut_; }

  // A stop (the user's, or that of a close): `stop` runs now, in the turn
  // that is held (a tick that waits for the converter goes on after it) or
  // in one of its own; inside the wait of another operation, `later` (or
  // `stop`) runs as a command as soon as that operation has ended, and if
  // another command holds the link, when the link is free again.
  void StopNow(const std::function<void()>& stop, std::function<void()> later = {});
  bool StopWaiting() const { return stopWaiting_; }

 private:
  void Watching();
  void OnTurnFree();
  // The user's input waits: the tick runs again after it (true).
  bool LetUserInputFirst();
  void StopAfterOperation();

  QTimer* timer_;
  const int& intervalMs_;
  std::function<void()> tick_;
  Watch watch_;
  WhenFree whenFree_;
  std::function<void()> stopLater_;
  bool on_ = false;
  bool waitingTurn_ = false;
  bool stopWaiting_ = false;
  bool running_ = false;
  bool cut_ = false;
  // Since when the tick has let the user's input go first.
  QElapsedTimer yielding_;
};

// The box a polling window shows when its START or STOP went unanswered:
// once the link has been given back and no other box is open, and one at a
// time. A START or STOP that goes unanswered while the window's box is
// waiting to open or open (the user pressing STOP again and again beside
// it) opens no other.
class NoAnswerBox {
 public:
  explicit NoAnswerBox(std::function<void()> show) : show_(std::move(show)) {}
  void Tell();

 private:
  std::function<void()> show_;
  bool pending_ = false;
};

// The words a poller's tick reads, judged together by what follows them: a
// tick reads them all in one batch of the link (ConverterLink::WordBatch),
// ends it (Judge), and shows each word as Shown says once the verdict is
// known (Final): a byte left over from one of its answers shows in the next
// exchange, the next tick's first among them, or in the quiet before it. A
// doubtful batch shows its words as reads without an answer, so no word of
// it is shown as good.
struct TickWord {
  bool read = false;   // the tick asked for it
  bool taken = false;  // the link took the word
  bool cut = false;    // a user's stop cut the read short
  std::uint16_t value = 0;
};
enum class WordShown {
  Value,     // the word, read and judged good
  NoAnswer,  // as a read without an answer
  AsItWas,   // nothing changes: not read, or a user's stop cut it or its batch
};
class TickWords {
 public:
  TickWords();
  TickWords(const TickWords&) = delete;
  TickWords& operator=(const TickWords&) = delete;
  // Reads the word at `address` in the batch.
  TickWord Read(std::uint16_t address);
  // Ends the batch after its last read: its words wait for what follows.
  void Judge();
  // Whether the verdict on the words is known now (a look at the line as it
  // stands, no wait). Once known it stays.
  bool Final();
  // The verdict now, after a look sized to the line where it is not known
  // yet: for a tick that nothing follows soon.
  void Decide();
  // What the tick shows of `w` (once Final).
  WordShown Shown(const TickWord& w) const;
  bool Good(const TickWord& w) const { return Shown(w) == WordShown::Value; }

 private:
  std::optional<kavex::ConverterLink::WordBatch> batch_;
  kavex::ConverterLink::Answers answers_;
  bool judged_ = false;
  kavex::Verdict verdict_ = kavex::Verdict::Pending;
};

// The ticks of a polling window whose words wait for their verdict, shown
// in order as each becomes known: when the next tick begins (the quiet
// before it, or what its requests showed), or once no byte of the last
// answer can come any more. `Tick` holds the words it read (`words`, a
// TickWords) and what else it shows; `show` shows one. A tick waits at most
// for the next two: one whose verdict is still not known then is judged
// after a look, so a window never falls behind.
template <typename Tick>
class TicksToShow {
 public:
  explicit TicksToShow(std::function<void(Tick&)> show) : show_(std::move(show)) {
    later_.setSingleShot(true);
    QObject::connect(&later_, &QTimer::timeout, [this] { ShowKnown(); });
  }
  // A tick that has read its words (and ended their batch).
  void Add(std::unique_ptr<Tick> tick) {
    waiting_.push_back(std::move(tick));
    ShowKnown();
  }
  // Shows the ticks whose verdict is known now, in order.
  void ShowKnown() {
    while (!waiting_.empty()) {
      Tick& t = *waiting_.front();
      if (!t.words.Final()) {
        if (waiting_.size() <= kMostWaiting) break;
        t.words.Decide();
      }
      std::unique_ptr<Tick> shown = std::move(waiting_.front());
      waiting_.pop_front();
      show_(*shown);
    }
    if (!waiting_.empty() && !later_.isActive()) later_.start(kavex::kReplyTailMs + 5);
  }
  // Nothing follows the ticks that wait: each is judged now (a look sized
  // to the line) and shown.
  void ShowAll() {
    later_.stop();
    while (!waiting_.empty()) {
      std::unique_ptr<Tick> shown = std::move(waiting_.front());
      waiting_.pop_front();
      shown->words.Decide();
      show_(*shown);
    }
  }
  // The window stops polling: nothing waits any more.
  void Clear() {
    later_.stop();
    waiting_.clear();
  }
  bool Empty() const { return waiting_.empty(); }

 private:
  static constexpr std::size_t kMostWaiting = 2;
  std::function<void(Tick&)> show_;
  std::deque<std::unique_ptr<Tick>> waiting_;
  QTimer later_;
};

enum class PollerKind {
  ServiceConsole,  // the consoles' value polling; resumed when they are shown
  DataLogger,      // the logger's sampling; stopping it is the user's "STOP"
};

class Poller {
 public:
  explicit Poller(PollerKind kind);
  virtual ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  // Whether the window is on screen.
  virtual bool PollerShown() const = 0;
  virtual void StopPolling() = 0;
  // Polls again (a window that is not shown stays stopped).
  virtual void ResumePolling() {}
  // A recording runs (the logger's sampling, also while its window is hidden).
  virtual bool Recording() const { return false; }
  // Pauses a recording without ending it, and lets it go on (see RecordingPause).
  virtual void PauseRecording(bool /*pause*/) {}

  PollerKind Kind() const { return kind_; }

 private:
  PollerKind kind_;
};

// Stops every poller of `kind`. True when one of them was shown.
bool StopPollers(PollerKind kind);
// Resumes every poller of `kind` that is shown.
void ResumePollers(PollerKind kind);

// For its lifetime (nests) the recordings pause: a window needs the line to
// itself for a moment (a changed line setting, the port closed by hand, the
// boot loader's line speed). They are not stopped: they go on when the last
// pause ends, and the first sample after it carries the time of the pause
// and a mark.
class RecordingPause {
 public:
  RecordingPause();
  ~RecordingPause();
  RecordingPause(const RecordingPause&) = delete;
  RecordingPause& operator=(const RecordingPause&) = delete;
  // A recording was running when this pause began: the window tells the user.
  bool PausedARecording() const { return pausedRecording_; }

 private:
  bool pausedRecording_ = false;
};
// True while a RecordingPause is held.
bool RecordingPaused();

}  // namespace kavex::services
