#pragma once
// What a message about a file that could not be saved or opened says: the
// program's own text, then a second line with the file's name and, when
// there is one, the reason the system gave.
#include <QDir>
#include <QString>

inline QString FileMessageText(const QString& text, const QString& path, const QString& reason = QString()) {
  QString line = QDir::toNativeSeparators(path);
  if (!reason.isEmpty()) line += QStringLiteral(": ") + reason;
  return text + QStringLiteral("\n") + line;
}

// The reasons Qt gives on Linux.
inline const QString kNoSuchFile = QStringLiteral("No such file or directory");
