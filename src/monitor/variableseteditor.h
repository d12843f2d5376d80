#pragma once
// The row edits of a variable set on the consoles, the data logger and the
// viewer, and the file dialogs through which the consoles and the logger
// load and save a set.
#include <QGridLayout>
#include <QLineEdit>
#include <QString>
#include <array>
#include <optional>

#include "monitor/variableset.h"

namespace kavex::varset {

// The five edits of a row (E1_1 .. E1_5).
struct RowEdits {
  QLineEdit* name = nullptr;
  QLineEdit* page = nullptr;
  QLineEdit* adr = nullptr;
  QLineEdit* factor = nullptr;
  QLineEdit* unit = nullptr;
};
using SetEdits = std::array<RowEdits, kRows>;

// A row of a window's variable set: the five edits and the read-outs of its
// word in hex, in decimal and scaled (panels on the data logger and the log
// viewer, edits on the service consoles).
template <class Readout>
struct RowControls {
  QLineEdit* name = nullptr;    // E1_1
  QLineEdit* page = nullptr;    // E1_2
  QLineEdit* adr = nullptr;     // E1_3
  QLineEdit* factor = nullptr;  // E1_4
  QLineEdit* unit = nullptr;    // E1_5
  Readout* hex = nullptr;       // B1_1
  Readout* dec = nullptr;       // B1_2
  Readout* value = nullptr;     // B1_4
};

// The edits of a window's rows (any row type with those five members).
template <class Rows>
SetEdits EditsOf(const Rows& rows) {
  SetEdits e;
  for (std::size_t i = 0; i < e.size(); ++i)
    e[i] = {rows[i].name, rows[i].page, rows[i].adr, rows[i].factor, rows[i].unit};
  return e;
}

// Record to edits: each field up to its first NUL, shown from its start.
void FillEdits(const SetEdits& edits, const TVariableSetRecord& record);

// The columns of a row table: name, page, address, hex, decimal, factor,
// value, unit.
enum RowColumn {
  kNameColumn,
  kPageColumn,
  kAdrColumn,
  kHexColumn,
  kDecColumn,
  kFactorColumn,
  kValueColumn,
  kUnitColumn
};
// Puts one row into `grid` at `row`, each control as wide as what it holds:
// a name of 32 characters, two hex digits, four hex digits, a word in
// decimal, twelve characters of factor and unit, a scaled value.
void PlaceRow(QGridLayout* grid, int row, const RowEdits& edits, QWidget* hex, QWidget* dec, QWidget* value);
// The spare width goes to the names, factors and units.
void StretchRowColumns(QGridLayout* grid);
// The texts the edits hold.
SetTexts EditTexts(const SetEdits& edits);

// Where the factor an edit holds comes from: the user typed it since the
// program put its text in (a set file's, or the program's own), or not.
FactorSource SourceOf(const QLineEdit* factor);

// The open dialog of variable-set files; the chosen path, or nothing.
std::optional<QString> AskSetToOpen();
// The save dialog, then the file. When it cannot be written, asks
// `retryText` (Yes/No): "No" shows the dialog again, "Yes" gives up.
void SaveSetWithDialog(const TVariableSetRecord& record, const QString& retryText, const QString& retryCaption);

}  // namespace kavex::varset
