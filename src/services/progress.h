#pragma once
// The main window's reads and writes shown in other windows: a window that
// mirrors their progress (the test windows, the curve editor) holds a
// ProgressMirror over its own controls; the main window reports each step
// through the Notify functions and never touches another window's controls.
//
// The same goes for the name and number of the current curve, which the
// power-stage test shows beside the main window.
#include <QString>

class QLabel;
class QProgressBar;

namespace kavex::services {

// The transfers whose progress other windows show.
enum class Transfer : unsigned {
  Read = 1,      // the whole converter memory into the image (F9)
  WriteAll = 2,  // the curves and the general blocks (F7)
  Curve = 4,     // one curve slot, from the curve editor
};

// One set of progress controls: the bar, its percentage and its activity text.
struct ProgressControls {
  QProgressBar* bar = nullptr;
  QLabel* percent = nullptr;
  QLabel* activity = nullptr;

  // Shows the bar at 0 of `maximum` with its labels.
  void Start(int maximum) const;
  // Sets the bar (past the maximum it is simply full) and the percentage text.
  void Set(int position, const QString& percentText) const;
  void Hide() const;
};

class ProgressListener {
 public:
  ProgressListener();
  virtual ~ProgressListener();
  ProgressListener(const ProgressListener&) = delete;
  ProgressListener& operator=(const ProgressListener&) = delete;

  // The transfer's activity text ("Reading.......") is set before it starts.
  virtual void ActivityText(Transfer, const QString&) {}
  virtual void Started(Transfer, int /*maximum*/) {}
  virtual void Advanced(Transfer, int /*position*/, const QString& /*percentText*/) {}
  // The transfer ended, whether it succeeded or not.
  virtual void Ended(Transfer) {}
  // The main window shows curve `number` (1..16) named `name`; `used` is
  // false for an empty slot, whose name is the "not used" text.
  virtual void CurveShown(const QString& /*name*/, int /*number*/, bool /*used*/) {}
};

// Shows the transfers of `bars` (a set of Transfer bits) on `controls`, and
// sets the activity text also for those of `texts`.
class ProgressMirror : public ProgressListener {
 public:
  ProgressMirror(const ProgressControls& controls, unsigned bars, unsigned texts);

  void ActivityText(Transfer t, const QString& text) override;
  void Started(Transfer t, int maximum) override;
  void Advanced(Transfer t, int position, const QString& percentText) override;
  void Ended(Transfer t) override;

 private:
  ProgressControls controls_;
  unsigned bars_;
  unsigned texts_;
};

// What the main window reports to every listener.
void NotifyActivityText(Transfer t, const QString& text);
void NotifyStarted(Transfer t, int maximum);
void NotifyAdvanced(Transfer t, int position, const QString& percentText);
void NotifyEnded(Transfer t);
void NotifyCurveShown(const QString& name, int number, bool used);

}  // namespace kavex::services
