/*
 * Plays a user's input on the program's widgets. Each function first checks that a person could do
 * it now (window on screen, control shown and enabled, in view, entry reachable) and otherwise
 * fails the test at the caller's source location without acting. The *Queued functions put
 * presses, releases, keys, wheel steps and close requests into the window system's queue, so the
 * program takes them in at its next pass through its events; Click and Choose act at once, through
 * QTest::mouseClick and QAction::trigger. ChooseQueued clicks a menu's title in the bar, then
 * waits on a timer for the menu to open before clicking the entry.
 */
#include "support/user_input.h"

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace user {
namespace {

// Failure messages name an object by its objectName, or its class when it has none; a child widget
// gets its top window's name in front (e.g. "Form1.Panel1"), and a top window's own window() is
// itself, so the recursion goes one level only.
QString NameOf(const QObject* o) {
  if (!o) return QStringLiteral("(none)");
  QString name = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
  if (const auto* w = qobject_cast<const QWidget*>(o); w && w->window() != w)
    name = NameOf(w->window()) + QLatin1Char('.') + name;
  return name;
}

// The entry shows in a menu bar of a window on screen, or in a menu reached
// that way through entries that are shown and not greyed out.
bool Reachable(const QAction* entry, int depth = 0) {
  // The depth bound ends the walk through nested menus after eight levels, so menus that hold each
  // other cannot recurse without end.
  if (!entry->isVisible() || !entry->isEnabled() || depth > 8) return false;
  for (QObject* o : entry->associatedObjects()) {
    // A menu is tested before the widget branch because a QMenu is also a QWidget: an entry in a
    // menu counts as reachable through that menu's own entry, not through whether the popup
    // happens to be visible.
    if (auto* menu = qobject_cast<QMenu*>(o)) {
      if (Reachable(menu->menuAction(), depth + 1)) return true;
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
      if (w->isVisible()) return true;
    }
  }
  return false;
}

// Whether a user could click the control now; a failure names the reason.
bool Clickable(QWidget* control, const std::source_location& where) {
  if (!control) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no control to click";
    return false;
  }
  const std::string name = NameOf(control).toStdString();
  // The window is checked first: a control in a hidden window is itself not visible, and the
  // message should name the window as the reason.
  const char* why = !control->window()->isVisible() ? ": its window is not on screen, a user could not click it"
                    : !control->isVisible()         ? " is hidden, a user could not click it"
                    : !control->isEnabled()         ? " is disabled, a user could not click it"
                                                    : nullptr;
  if (why) ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << name << why;
  return why == nullptr;
}

using Queue = QWindowSystemInterface;

// The left button pressed or let go at `pos` of `widget`, queued as the
// window system does.
void QueueButtonAt(QWidget* widget, QPoint pos, bool press) {
  // A window just shown lays out its controls at its next pass through the
  // messages; the user aims at where they will be by then.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QWindow* window = widget->window()->windowHandle();
  // A window without a native handle gets nothing queued, and no failure is added here.
  if (!window) return;
  const QPointF local = window->mapFromGlobal(widget->mapToGlobal(pos));
  const QPointF global = widget->mapToGlobal(QPointF(pos));
  // The press reports the left button down and the release reports no button down; both name the
  // left button as the one that changed.
  Queue::handleMouseEvent<Queue::AsynchronousDelivery>(window, local, global, press ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::LeftButton,
                                                       press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease);
}

// Press and release at `pos` of `widget`.
void QueueClickAt(QWidget* widget, QPoint pos) {
  QueueButtonAt(widget, pos, true);
  QueueButtonAt(widget, pos, false);
}

// Where a user clicks the control: its middle, or the box of a check box or
// radio button (its row may be wider than box and text).
QPoint AimAt(QWidget* control) {
  if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
    // The style option carries the button's state and text, so the style places the indicator as
    // it does when it paints this button.
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = static_cast<QAbstractButton*>(control)->text();
    const auto element =
        qobject_cast<QCheckBox*>(control) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    return control->style()->subElementRect(element, &option, control).center();
  }
  return control->rect().center();
}

// Whether the control is in view where the user aims at it, so that the
// pointer can be over it; a failure says why not.
bool UnderPointer(QWidget* control, const std::source_location& where) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QWidget* top = control->window();
  // The hit test runs on the top window at the aimed point: a control covered by another one, or
  // scrolled out of its viewport, gives a different widget or none, and the click is refused.
  QWidget* under = top->childAt(top->mapFromGlobal(control->mapToGlobal(AimAt(control))));
  if (under == control || control->isAncestorOf(under)) return true;
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
      << NameOf(control).toStdString() << " is not in view, the pointer cannot be over it";
  return false;
}

}  // namespace

void ClickQueued(QWidget* control, std::source_location where) {
  if (!Clickable(control, where)) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Aims at the middle of the control's rectangle, whatever kind of control it is, after the
  // layout pass.
  QueueClickAt(control, control->rect().center());
}

void PressQueued(QWidget* control, std::source_location where) {
  if (!Clickable(control, where) || !UnderPointer(control, where)) return;
  // Press and release are separate so that a test can hold the button down while the program runs
  // in between.
  QueueButtonAt(control, AimAt(control), true);
}

void ReleaseQueued(QWidget* control, std::source_location where) {
  if (!Clickable(control, where) || !UnderPointer(control, where)) return;
  QueueButtonAt(control, AimAt(control), false);
}

void KeyQueued(QWidget* window, int key, Qt::KeyboardModifiers mods, std::source_location where) {
  if (!window || !window->window()->isVisible() || !window->window()->windowHandle()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << NameOf(window).toStdString() << ": its window is not on screen, a user could not type into it";
    return;
  }
  QWindow* handle = window->window()->windowHandle();
  // Keys go to the top window's handle; which control takes them is left to the window's focus.
  Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyPress, key, mods);
  Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyRelease, key, mods);
}

void KeyEventQueued(QWidget* window, int key, bool press, unsigned long at, bool autoRepeat,
                    std::source_location where) {
  if (!window || !window->window()->isVisible() || !window->window()->windowHandle()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << NameOf(window).toStdString() << ": its window is not on screen, a user could not type into it";
    return;
  }
  // The timestamp `at` and the auto-repeat flag let a test build a key held down (repeated presses
  // with autoRepeat set, then one release).
  Queue::handleKeyEvent<Queue::AsynchronousDelivery>(window->window()->windowHandle(), at,
                                                     press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier,
                                                     QString(), autoRepeat);
}

void WheelQueued(QWidget* control, int notches, std::source_location where) {
  // A control scrolled out of its window's view cannot be under the pointer.
  if (!Clickable(control, where) || !UnderPointer(control, where)) return;
  QWindow* window = control->window()->windowHandle();
  if (!window) return;
  const QPoint pos = AimAt(control);
  const QPointF local = window->mapFromGlobal(control->mapToGlobal(pos));
  const QPointF global = control->mapToGlobal(QPointF(pos));
  // One notch is an angle delta of 120 (one step of a usual wheel); a negative `notches` turns the
  // wheel the other way.
  Queue::handleWheelEvent(window, local, global, QPoint(), QPoint(0, 120 * notches));
}

void CloseQueued(QWidget* window, std::source_location where) {
  QWidget* top = window ? window->window() : nullptr;
  if (!top || !top->isVisible() || !top->windowHandle()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << NameOf(window).toStdString() << " is not on screen, a user could not close it";
    return;
  }
  // The same request the window system sends for the close box, so the program's close handling
  // runs as for a user.
  Queue::handleCloseEvent<Queue::AsynchronousDelivery>(top->windowHandle());
}

void ChooseQueued(QAction* entry, std::source_location where) {
  if (!entry || !entry->isVisible() || !entry->isEnabled()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << NameOf(entry).toStdString() << " cannot be chosen (missing, hidden or greyed out)";
    return;
  }
  // The menu that holds the entry, and the menu bar that holds that menu.
  QMenu* menu = nullptr;
  QMenuBar* bar = nullptr;
  // When an entry sits in several menus, the last one listed is the menu used.
  for (QObject* o : entry->associatedObjects()) {
    if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
    // An entry in the bar itself is chosen with one click.
    if (auto* b = qobject_cast<QMenuBar*>(o); b && !entry->menu()) bar = b;
  }
  if (!menu && bar) {
    if (Clickable(bar, where)) QueueClickAt(bar, bar->actionGeometry(entry).center());
    return;
  }
  // The menu's title must sit directly in a menu bar; the bar is found through the menu's own
  // entry.
  if (menu)
    for (QObject* o : menu->menuAction()->associatedObjects())
      if (auto* b = qobject_cast<QMenuBar*>(o)) bar = b;
  if (!menu || !bar || !Clickable(bar, where)) {
    if (!menu || !bar)
      ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
          << NameOf(entry).toStdString() << " is in no menu bar a user could reach";
    return;
  }
  // The first click opens the menu; the entry's position inside it is only known once it shows.
  QueueClickAt(bar, bar->actionGeometry(menu->menuAction()).center());
  // The entry's click once the menu has opened.
  QPointer<QMenu> opened = menu;
  QPointer<QAction> chosen = entry;
  // Parented to the menu, the timer goes with it; it polls every 5 ms for at most 2000 ticks
  // (about 10 s), then stops without a failure.
  auto* poll = new QTimer(menu);
  poll->setInterval(5);
  int tries = 0;
  QObject::connect(poll, &QTimer::timeout, [poll, opened, chosen, tries]() mutable {
    // The guarded pointers become null when the menu or the entry is deleted meanwhile, and the
    // poll then ends.
    if (!opened || !chosen || ++tries > 2000) {
      poll->stop();
      poll->deleteLater();
      return;
    }
    if (!opened->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    QueueClickAt(opened, opened->actionGeometry(chosen).center());
  });
  poll->start();
}

void Click(QWidget* control, std::source_location where) {
  if (!control) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no control to click";
    return;
  }
  const std::string name = NameOf(control).toStdString();
  if (!control->window()->isVisible()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << ": its window is not on screen, a user could not click it";
    return;
  }
  if (!control->isVisible()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << " is hidden, a user could not click it";
    return;
  }
  if (!control->isEnabled()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << " is disabled, a user could not click it";
    return;
  }
  QPoint pos = AimAt(control);
  QWidget* target = control;
  // QTest delivers to the widget it is given without a hit test, so the click goes to the deepest
  // child at the aimed point, with the point mapped into that child.
  if (QWidget* top = control->childAt(pos)) {
    pos = top->mapFrom(control, pos);
    target = top;
  }
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, pos);
}

void Choose(QAction* entry, std::source_location where) {
  if (!entry) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no menu entry to choose";
    return;
  }
  const std::string name = NameOf(entry).toStdString();
  if (!entry->isVisible()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << " is hidden, a user could not choose it";
    return;
  }
  if (!entry->isEnabled()) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << " is greyed out, a user could not choose it";
    return;
  }
  if (!Reachable(entry)) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << name << " is in no menu on screen, a user could not choose it";
    return;
  }
  // The entry is triggered directly rather than clicked through its menus, once it is shown,
  // enabled and reachable from a menu bar on screen.
  entry->trigger();
}

}  // namespace user
