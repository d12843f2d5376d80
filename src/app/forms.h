#pragma once
#include <QStringList>

// Creates every window of the program in its fixed order (the start screen
// first, then the main window, then all dialogs and tool windows), runs the
// creation steps of the start screen and the main window, and shows the start
// screen. Returns the class names in creation order.
QStringList CreateAllForms();

// Destroys all windows (end of the program, end of a test).
void DestroyAllForms();
