#pragma once
// What a user does with the mouse, delivered the way Qt delivers it: a click
// goes to the control under the pointer as a press and a release, a menu entry
// is chosen through its action. A control the user could not reach (hidden,
// on a window that is not on screen, disabled) fails the test instead of being
// clicked, and so does a menu entry that is greyed out or hidden.
#include <QAction>
#include <QWidget>
#include <source_location>

namespace user {

// A left click at the middle of the control. When another control lies on
// top of it there (a panel covered by its speed button), that one takes the
// click, as it does on screen.
void Click(QWidget* control, std::source_location where = std::source_location::current());

// The menu entry chosen (with the mouse or its shortcut).
void Choose(QAction* entry, std::source_location where = std::source_location::current());

// What a user does while the program is busy. The input goes into the queue
// that the window system fills, as keys and clicks from the devices do, and
// the program takes it the next time it runs the user's input (so never
// inside a wait on the converter link). These return at once; the test then
// runs the event loop. Controls that a user could not reach fail the test.

// A left click at the middle of the control (press and release).
void ClickQueued(QWidget* control, std::source_location where = std::source_location::current());
// The left button pressed at the middle of the control, and let go there:
// a press held for as long as the test runs the program in between. The
// control must be in view, under the pointer.
void PressQueued(QWidget* control, std::source_location where = std::source_location::current());
void ReleaseQueued(QWidget* control, std::source_location where = std::source_location::current());
// A key pressed and released on the window's focused control.
void KeyQueued(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
               std::source_location where = std::source_location::current());
// One press or release of a key on the window's focused control, with the
// window system's timestamp `at` (ms) and its auto-repeat flag: a key held
// down, event by event.
void KeyEventQueued(QWidget* window, int key, bool press, unsigned long at, bool autoRepeat,
                    std::source_location where = std::source_location::current());
// The mouse wheel turned by `notches` (positive: away from the user) with
// the pointer at the middle of the control, which need not have the focus.
void WheelQueued(QWidget* control, int notches, std::source_location where = std::source_location::current());
// The window's close box.
void CloseQueued(QWidget* window, std::source_location where = std::source_location::current());
// The menu entry chosen with the mouse: its menu's title in the window's
// menu bar, then the entry in the menu that opens (an entry of the bar
// itself: its one click). Only the title's click is
// queued here; the entry's click is queued once the menu is on screen.
void ChooseQueued(QAction* entry, std::source_location where = std::source_location::current());

}  // namespace user
