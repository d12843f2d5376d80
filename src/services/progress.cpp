/*
 * Keeps one list of progress listeners for the whole program and passes each report of a transfer
 * on to all of them. A ProgressListener joins the list when it is constructed and leaves it when
 * it is destroyed, so a window is told only while it holds one. The Notify functions call each
 * listener in the order it joined. ProgressMirror filters the reports through its two bit sets and
 * drives one ProgressControls, whose methods do nothing while no bar is set.
 */
#include "services/progress.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <vector>

namespace kavex::services {

namespace {

// A function-local static is created on first use, so a listener constructed before main still
// finds the list.
std::vector<ProgressListener*>& Listeners() {
  static std::vector<ProgressListener*> listeners;
  return listeners;
}

template <typename F>
void ForEach(F&& f) {
  // A copy: a listener may come or go while the others are told.
  const std::vector<ProgressListener*> now = Listeners();
  for (ProgressListener* l : now) f(*l);
}

// True when bit t is in set. For example, set 5 holds Read (1) and Curve (4) but not WriteAll (2).
bool In(unsigned set, Transfer t) { return (set & static_cast<unsigned>(t)) != 0; }

}  // namespace

void ProgressControls::Start(int maximum) const {
  if (!bar) return;
  bar->setMaximum(maximum);
  bar->setValue(0);
  bar->show();
  if (percent) percent->show();
  if (activity) activity->show();
}

void ProgressControls::Set(int position, const QString& percentText) const {
  if (!bar) return;
  // The position is clamped to the bar's range. With a maximum of 100, a position of 130 shows a
  // full bar, and -5 shows the minimum.
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  if (percent) percent->setText(percentText);
}

void ProgressControls::Hide() const {
  if (bar) bar->hide();
  if (percent) percent->hide();
  if (activity) activity->hide();
}

ProgressListener::ProgressListener() { Listeners().push_back(this); }

// std::erase removes every entry equal to this listener.
ProgressListener::~ProgressListener() { std::erase(Listeners(), this); }

ProgressMirror::ProgressMirror(const ProgressControls& controls, unsigned bars, unsigned texts)
    : controls_(controls), bars_(bars), texts_(texts | bars) {}

void ProgressMirror::ActivityText(Transfer t, const QString& text) {
  if (In(texts_, t) && controls_.activity) controls_.activity->setText(text);
}
void ProgressMirror::Started(Transfer t, int maximum) {
  if (In(bars_, t)) controls_.Start(maximum);
}
void ProgressMirror::Advanced(Transfer t, int position, const QString& percentText) {
  if (In(bars_, t)) controls_.Set(position, percentText);
}
void ProgressMirror::Ended(Transfer t) {
  if (In(bars_, t)) controls_.Hide();
}

void NotifyActivityText(Transfer t, const QString& text) {
  ForEach([&](ProgressListener& l) { l.ActivityText(t, text); });
}
void NotifyStarted(Transfer t, int maximum) {
  ForEach([&](ProgressListener& l) { l.Started(t, maximum); });
}
void NotifyAdvanced(Transfer t, int position, const QString& percentText) {
  ForEach([&](ProgressListener& l) { l.Advanced(t, position, percentText); });
}
void NotifyEnded(Transfer t) {
  ForEach([&](ProgressListener& l) { l.Ended(t); });
}
void NotifyCurveShown(const QString& name, int number, bool used) {
  ForEach([&](ProgressListener& l) { l.CurveShown(name, number, used); });
}

}  // namespace kavex::services
