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

// What a field marked for a stored value it cannot show says: what is
// stored, what is shown, and that the stored value stays until the user
// enters one, in the interface's `language`.
QString StoredNote(const QString& stored, const QString& shown, int language);

// What a stored word holds in the units of its field, in the format of the
// interface's `language` ("23,4375 s" for 6000 at 256 a second in German).
QString StoredValueText(std::uint16_t word, int scale, const QString& unit, int language);

// Marks a field (an edit) whose text stands for another stored value: tinted
// as a number field with a note is, and `note` as its tooltip; an empty note
// takes the mark away.
void MarkStoredValue(QWidget& field, const QString& note);

// Stores the field's value, `scale` words a unit, into `word` when the user
// entered one (typed, or stepped away from the value shown); a field left
// as shown keeps the word it showed.
void StoreEnteredWord(const NumberSpinBox& field, std::uint16_t& word, int scale);

}  // namespace kavex::settings
