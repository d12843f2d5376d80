#include "services/pollers.h"

#include <algorithm>
#include <vector>

#include "common/eventpump.h"

namespace services {

namespace {

std::vector<Poller*>& Pollers() {
  static std::vector<Poller*> pollers;
  return pollers;
}

int pauseDepth = 0;

}  // namespace

Poller::Poller(PollerKind kind) : kind_(kind) { Pollers().push_back(this); }

Poller::~Poller() { std::erase(Pollers(), this); }

bool StopPollers(PollerKind kind) {
  bool shown = false;
  for (Poller* p : Pollers()) {
    if (p->Kind() != kind) continue;
    shown = shown || p->PollerShown();
    p->StopPolling();
  }
  return shown;
}

void ResumePollers(PollerKind kind) {
  for (Poller* p : Pollers())
    if (p->Kind() == kind && p->PollerShown()) p->ResumePolling();
}

RecordingPause::RecordingPause() {
  // A message box shown while the pause holds keeps the recording waiting
  // (common/eventpump.h).
  kavex::Hooks().recordingPaused = [] {
    return pauseDepth > 0 && std::any_of(Pollers().begin(), Pollers().end(), [](Poller* p) {
             return p->Kind() == PollerKind::DataLogger && p->Recording();
           });
  };
  for (Poller* p : Pollers())
    if (p->Kind() == PollerKind::DataLogger && p->Recording()) pausedRecording_ = true;
  if (++pauseDepth > 1) return;
  for (Poller* p : Pollers())
    if (p->Kind() == PollerKind::DataLogger) p->PauseRecording(true);
}

RecordingPause::~RecordingPause() {
  if (--pauseDepth > 0) return;
  for (Poller* p : Pollers())
    if (p->Kind() == PollerKind::DataLogger) p->PauseRecording(false);
}

bool RecordingPaused() { return pauseDepth > 0; }

}  // namespace services
