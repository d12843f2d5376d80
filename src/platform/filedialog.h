#pragma once
// Open and save file dialogs. Tests install a double that returns a path (or
// nothing, for Cancel) and records what the program asked for.
#include <QString>
#include <functional>
#include <optional>

namespace kavex {

struct FileDialogRequest {
  bool save = false;   // false: open dialog
  QString filter;      // Qt filter string, e.g. "Project (*.ps5)"
  QString folder;      // folder the dialog starts in
  QString presetName;  // file name proposed in the dialog
  QString title;
};

using FileDialogHandler = std::function<std::optional<QString>(const FileDialogRequest&)>;

// Shows the dialog; returns the chosen path, or nothing when the user cancelled.
std::optional<QString> FileDialog(const FileDialogRequest& request);

void SetFileDialogHandler(FileDialogHandler handler);

// The folder the next dialog starts in when a caller gives none.
void SetDefaultDialogFolder(const QString& folder);
QString DefaultDialogFolder();

}  // namespace kavex
