/*
 * Connects the variable-set texts with a window's QLineEdit rows, lays those rows out in a grid,
 * and runs the *.van file dialogs. FillEdits puts a record's texts into the edits, and EditTexts
 * reads them back as SetTexts for StoreTexts or ParseAddresses. SourceOf tells Readout whether a
 * factor was typed, which depends on FillEdits having reset each edit's modified flag through
 * setText.
 */
#include "monitor/variableseteditor.h"

#include <QFileInfo>
#include <utility>

#include "common/filemessage.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

namespace kavex::varset {

namespace {
// The width of `sample` in the control's font, with room for its frame.
int WidthFor(const QWidget* w, const QString& sample) { return w->fontMetrics().horizontalAdvance(sample) + 16; }

// Open and save share the filter and the preset name; only the save flag differs.
FileDialogRequest SetDialog(bool save) {
  FileDialogRequest request;
  request.save = save;
  request.filter = QStringLiteral("Variablen Datei (*.van)");
  request.presetName = QStringLiteral("*.van");
  return request;
}
}  // namespace

void FillEdits(const SetEdits& edits, const TVariableSetRecord& record) {
  const SetTexts texts = TextsOf(record);
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const RowEdits& e = edits[i];
    const RowTexts& t = texts[i];
    for (auto [edit, text] : {std::pair{e.name, &t.name}, std::pair{e.page, &t.page}, std::pair{e.adr, &t.adr},
                              std::pair{e.factor, &t.factor}, std::pair{e.unit, &t.unit}}) {
      // QLineEdit::setText also resets the modified flag, so SourceOf reports File until the user
      // types in the edit.
      edit->setText(*text);
      // A text longer than the edit shows its beginning, not its end.
      edit->setCursorPosition(0);
    }
  }
}

void PlaceRow(QGridLayout* grid, int row, const RowEdits& e, QWidget* hex, QWidget* dec, QWidget* value) {
  // Twenty 'n' widths plus 16 pixels is only a minimum; the name column can grow through its
  // stretch.
  e.name->setMinimumWidth(WidthFor(e.name, QString(20, QLatin1Char('n'))));
  // Three 'D' widths leave room for two hex digits and the cursor.
  for (QLineEdit* two : {e.page, e.adr}) two->setFixedWidth(WidthFor(two, QStringLiteral("DDD")));
  // The read-outs have a fixed size: a new value repaints them alone, it
  // does not lay out the window again.
  hex->setFixedSize(WidthFor(hex, QStringLiteral("DDDDDD")), hex->sizeHint().height());
  dec->setFixedSize(WidthFor(dec, QStringLiteral("6553555")), dec->sizeHint().height());
  value->setFixedSize(WidthFor(value, QStringLiteral("-65535,1234567")), value->sizeHint().height());
  for (QLineEdit* twelve : {e.factor, e.unit})
    twelve->setMinimumWidth(WidthFor(twelve, QStringLiteral("0,0000012345")));
  // The column order follows RowColumn, so every row lines up under the same headings.
  grid->addWidget(e.name, row, kNameColumn);
  grid->addWidget(e.page, row, kPageColumn);
  grid->addWidget(e.adr, row, kAdrColumn);
  grid->addWidget(hex, row, kHexColumn);
  grid->addWidget(dec, row, kDecColumn);
  grid->addWidget(e.factor, row, kFactorColumn);
  grid->addWidget(value, row, kValueColumn);
  grid->addWidget(e.unit, row, kUnitColumn);
}

void StretchRowColumns(QGridLayout* grid) {
  // Spare width is split 3:1:1, so of 50 extra pixels the names get 30 and the factors and units
  // 10 each. The other columns have no stretch and keep their fixed widths.
  grid->setColumnStretch(kNameColumn, 3);
  for (int c : {kFactorColumn, kUnitColumn}) grid->setColumnStretch(c, 1);
}

SetTexts EditTexts(const SetEdits& edits) {
  SetTexts texts;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const RowEdits& r = edits[i];
    texts[i] = {r.name->text(), r.page->text(), r.adr->text(), r.factor->text(), r.unit->text()};
  }
  return texts;
}

FactorSource SourceOf(const QLineEdit* factor) {
  // True once the user has edited the text since the program last set it.
  return factor->isModified() ? FactorSource::Typed : FactorSource::File;
}

std::optional<QString> AskSetToOpen() { return FileDialog(SetDialog(false)); }

void SaveSetWithDialog(const TVariableSetRecord& record, const QString& retryText, const QString& retryCaption) {
  for (;;) {
    std::optional<QString> path = FileDialog(SetDialog(true));
    if (!path) return;
    // A name with no suffix gets ".van", so "set1" becomes "set1.van", while "set1.txt" stays as
    // it is.
    if (QFileInfo(*path).suffix().isEmpty()) *path += QStringLiteral(".van");
    QString error;
    if (Save(*path, record, &error)) return;
    // Any answer other than No ends the loop without saving; No shows the save dialog again.
    if (kavex::services::Msg().ShowMsg(FileMessage(retryText, *path, error), retryCaption, MB_YESNO | MB_ESCAPE_YES) !=
        IDNO)
      return;
  }
}

}  // namespace kavex::varset
