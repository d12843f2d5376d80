#include "monitor/variableseteditor.h"

#include <QFileInfo>

#include "common/filemessage.h"
#include "mainwindow/messages.h"
#include "mainwindow/services.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

namespace kavex::varset {

namespace {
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
    edits[i].name->setText(texts[i].name);
    edits[i].page->setText(texts[i].page);
    edits[i].adr->setText(texts[i].adr);
    edits[i].factor->setText(texts[i].factor);
    edits[i].unit->setText(texts[i].unit);
  }
}

SetTexts EditTexts(const SetEdits& edits) {
  SetTexts texts;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const RowEdits& r = edits[i];
    texts[i] = {r.name->text(), r.page->text(), r.adr->text(), r.factor->text(), r.unit->text()};
  }
  return texts;
}

std::optional<QString> AskSetToOpen() { return FileDialog(SetDialog(false)); }

void SaveSetWithDialog(const TVariableSetRecord& record, const QString& retryText, const QString& retryCaption) {
  for (;;) {
    std::optional<QString> path = FileDialog(SetDialog(true));
    if (!path) return;
    if (QFileInfo(*path).suffix().isEmpty()) *path += QStringLiteral(".van");
    QString error;
    if (Save(*path, record, &error)) return;
    if (mainwin::Msg().ShowMsg(FileMessage(retryText, *path, error), retryCaption, MB_YESNO) != IDNO) return;
  }
}

}  // namespace kavex::varset
