/*
 * Shows open and save file dialogs through an installed handler when one is set, otherwise through
 * Qt's static file dialogs, and keeps that handler and the default start folder in function-local
 * statics.
 */
#include "platform/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "common/eventpump.h"

namespace kavex {
namespace {
FileDialogHandler& fileDialogHandler() {
  static FileDialogHandler h;
  return h;
}
QString& defaultFolder() {
  static QString f;
  return f;
}
}  // namespace

std::optional<QString> FileDialog(const FileDialogRequest& request) {
  NoteModalOpened();
  // An installed handler answers in place of Qt, and NoteModalOpened has still run.
  if (fileDialogHandler()) return fileDialogHandler()(request);
  QString folder = request.folder.isEmpty() ? DefaultDialogFolder() : request.folder;
  QString start = request.presetName.isEmpty() ? folder : QDir(folder).filePath(request.presetName);
  QString path = request.save
                     ? QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, start, request.filter)
                     : QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, start, request.filter);
  // Qt gives an empty path on Cancel, which becomes nothing.
  if (path.isEmpty()) return std::nullopt;
  return path;
}

void SetFileDialogHandler(FileDialogHandler h) { fileDialogHandler() = std::move(h); }
void SetDefaultDialogFolder(const QString& folder) { defaultFolder() = folder; }
// An empty default folder falls back to the current working directory.
QString DefaultDialogFolder() { return defaultFolder().isEmpty() ? QDir::currentPath() : defaultFolder(); }

}  // namespace kavex
