#pragma once
// How a settings dialog refuses a typed value that its field cannot take.
#include <QString>

class QWidget;

namespace kavex::settings {

// Tells the user that `text` is not a whole number the field can hold, and
// puts the focus on the control, its text selected.
void RefuseNumber(QWidget* control, const QString& text);

}  // namespace kavex::settings
