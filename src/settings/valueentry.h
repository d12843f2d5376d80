#pragma once
// What the settings dialogs share: the cancel question of their "ESC"
// button, and how a typed value that cannot be taken is refused.
#include <QString>

class QWidget;

namespace kavex::settings {

// Asks "Really cancel (all changes are lost)?" with OK and Cancel; true on OK.
bool ReallyCancel();

// Tells the user that `text` is not a whole number the field can hold, and
// puts the focus on the control, its text selected.
void RefuseNumber(QWidget* control, const QString& text);

}  // namespace kavex::settings
