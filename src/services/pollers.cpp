#include "services/pollers.h"

#include <algorithm>
#include <vector>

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
