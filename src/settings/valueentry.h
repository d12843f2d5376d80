#pragma once
// How a settings dialog refuses a typed value that its field cannot take.
#include <QString>

class QWidget;

namespace kavex::settings {

// Tells the user what is wrong with a typed value (`message`, in the
// interface's language), and puts the focus on the control, its text
// selected.
void RefuseValue(QWidget* control, const QString& message);

}  // namespace kavex::settings
