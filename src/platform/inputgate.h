#pragma once
// The gate between the window system and the program's windows while the
// converter link waits.
//
// During a wait the user's input is held back (common/eventpump.h): the
// gate takes every key, click and close request that arrives, keeps it, and
// hands it back to the window system in its order when the wait is over,
// where Qt delivers it as it came. One kind is not kept waiting: a user's
// stop. What the wait held back of clicks and keys before a stop that cuts
// it dies with the stop (a START clicked just before STOP never follows
// it). A click on a stop control, and Esc or the close box of a window
// whose sequence runs, ends a wait that may be cut at once, and is
// delivered as soon as the wait has unwound (before the interrupted
// request's caller goes on). A stop made on a window that a message box
// blocks (Qt would drop it) is delivered at the click all the same: the
// gate hands the click to the stop control, the close to the window, and
// the box stays open until the user answers it.
#include <functional>
#include <vector>

class QAbstractButton;
class QObject;
class QWidget;

namespace kavex {

// A user's stop control, declared once: marked as a stop (a click on it
// acts at once, also during a wait and beside a message box), its click runs
// `onStop` (with `context` alive), and `starts` are the controls whose click
// starts what it stops (none: it stops whatever runs, as a window's "ESC"
// does). Tests find every stop control by its mark, and what it stops by
// its starts.
void DeclareStopControl(QAbstractButton* control, QObject* context, std::function<void()> onStop,
                        std::vector<QWidget*> starts = {});
// A radio button whose selection is the stop: `onStop` runs as it becomes
// selected, by the user's click or by the program.
void DeclareStopSelection(QAbstractButton* control, QObject* context, std::function<void()> onStop,
                          std::vector<QWidget*> starts = {});
bool IsStopControl(const QWidget* control);
// The controls declared to start what `control` stops.
std::vector<QWidget*> StartsStoppedBy(const QWidget* control);

// While `running` holds, Esc in `window` and its close box are a user's
// stop (the window's sequence runs).
void SetStopWindow(QWidget* window, bool running);

// Installs the gate once (every window's constructor asks for it).
void InstallInputGate();

// Stops delivered since the program started: those that cut a wait, and
// those made on a window a message box blocked; and the clicks and keys
// that a wait held back and a stop after them cancelled (tests read them).
struct StopDeliveries {
  int cutWaits = 0;
  int besideBox = 0;
  int actionsDropped = 0;
  // Taken in before a start went out, or between two requests of a
  // sequence (common/eventpump.h, TakeInUserStops).
  int takenIn = 0;
};
StopDeliveries StopsDelivered();

}  // namespace kavex
