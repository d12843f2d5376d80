#pragma once
// Windows that poll the converter on a timer (the service consoles, the data
// logger) register here, so a window that needs the line for itself (the
// firmware loader, the curve editor writing a slot, the serial terminal
// changing the line) stops or pauses them all at once without knowing them.

namespace services {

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

}  // namespace services
