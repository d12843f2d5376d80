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

}  // namespace user
