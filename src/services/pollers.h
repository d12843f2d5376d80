#pragma once
// Windows that poll the converter on a timer (the service consoles, the data
// logger) register here, so a window that needs the line for itself (the
// firmware loader, the curve editor writing a slot) stops them all at once
// without knowing them.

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

  PollerKind Kind() const { return kind_; }

 private:
  PollerKind kind_;
};

// Stops every poller of `kind`. True when one of them was shown.
bool StopPollers(PollerKind kind);
// Resumes every poller of `kind` that is shown.
void ResumePollers(PollerKind kind);

}  // namespace services
