#pragma once
// What a message about a file that could not be saved or opened says: the
// program's own text, then a second line with the file's name and, when
// there is one, the reason the system gave.
#include <QDir>
#include <QFile>
#include <QString>

inline QString FileMessageText(const QString& text, const QString& path, const QString& reason = QString()) {
  QString line = QDir::toNativeSeparators(path);
  if (!reason.isEmpty()) line += QStringLiteral(": ") + reason;
  return text + QStringLiteral("\n") + line;
}

// The reason the system gives for a file or folder that is not there, in
// the language the program shows Qt's own texts in.
inline QString NoSuchFile() {
  QFile missing(QStringLiteral("/nonexistent/kavex/no-such-file"));
  missing.open(QIODevice::ReadOnly);
  return missing.errorString();
}
