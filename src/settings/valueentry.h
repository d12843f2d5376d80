#pragma once
// How a settings dialog takes typed values: it refuses one its field cannot
// take, and shows and stores words through number fields of whole units.
#include <QString>

#include <cstdint>

class QWidget;

namespace kavex {
class NumberSpinBox;
}

namespace kavex::settings {

// Tells the user what is wrong with a typed value (`message`, in the
// interface's language), and puts the focus on the control, its text
// selected.
void RefuseValue(QWidget* control, const QString& message);

// Shows a stored word in a field of whole units of `scale` words each (the
// word divided by the scale, the remainder dropped, brought into the field's
// range). A word the field cannot show as it is (a remainder, or beyond the
// range) marks the field with what the word holds, in `unit`, while data
// are present: the shown value is then not what the converter keeps.
void ShowStoredWord(NumberSpinBox& field, std::uint16_t word, int scale, const QString& unit);

// Stores the field's value, `scale` words a unit, into `word` when the user
// entered one (typed, or stepped away from the value shown); a field left
// as shown keeps the word it showed.
void StoreEnteredWord(const NumberSpinBox& field, std::uint16_t& word, int scale);

}  // namespace kavex::settings
