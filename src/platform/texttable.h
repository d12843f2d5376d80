#pragma once
// Texts of a window in both languages (0 German, 1 English), held as a table
// of rows {control name, German, English} and applied to the window's
// controls by their object names.
#include <QString>
#include <QStringList>
#include <span>

class QWidget;

namespace kavex {

// One text of a window: the control (its objectName; empty for the window's
// caption) and its text in German and English (UTF-8, blanks as shown).
struct TextRow {
  const char* Control;
  const char* German;
  const char* English;
  QString Text(int language) const { return QString::fromUtf8(language == 1 ? English : German); }
};

// Sets the text of every control of `form` named in `rows`: labels, buttons,
// line edits, menus (their title) and menu items. Only texts change.
void ApplyTextTable(QWidget* form, std::span<const TextRow> rows, int language);

// The control names of `rows` that `form` has no label, button, line edit,
// menu or menu item of. Empty when the table fits the window.
QStringList MissingControls(const QWidget* form, std::span<const TextRow> rows);

}  // namespace kavex
