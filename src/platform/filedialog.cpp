#include "platform/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "common/eventpump.h"

namespace kavex {
namespace {
FileDialogHandler& handler() {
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
  if (handler()) return handler()(request);
  QString folder = request.folder.isEmpty() ? DefaultDialogFolder() : request.folder;
  QString start = request.presetName.isEmpty() ? folder : QDir(folder).filePath(request.presetName);
  QString path = request.save
                     ? QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, start, request.filter)
                     : QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, start, request.filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

void SetFileDialogHandler(FileDialogHandler h) { handler() = std::move(h); }
void SetDefaultDialogFolder(const QString& folder) { defaultFolder() = folder; }
QString DefaultDialogFolder() { return defaultFolder().isEmpty() ? QDir::currentPath() : defaultFolder(); }

}  // namespace kavex
