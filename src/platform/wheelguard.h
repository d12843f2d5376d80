#pragma once
// The mouse wheel changes a list or a number field only while that control
// has the focus. Over a list, spin box or slider that has not, the wheel
// changes nothing and goes on to what holds the control (a scrolled area
// scrolls), so a pointer passing over a window's rows never picks another
// item or value; nor does the wheel give such a control the focus. A click
// or Tab gives it the focus, and then the wheel steps it as before.
namespace kavex {

// Installs the guard once for the whole program (every window's
// constructor asks for it).
void InstallWheelGuard();

}  // namespace kavex
