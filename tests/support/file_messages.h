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

// The reason for a file or folder that is not there, as the German
// interface gives it (the system's own text when it is not the common one).
inline QString NoSuchFile() {
  QFile missing(QStringLiteral("/nonexistent/kavex/no-such-file"));
  missing.open(QIODevice::ReadOnly);
  const QString system = missing.errorString();
  return system == QLatin1String("No such file or directory") ? QStringLiteral("Datei oder Verzeichnis nicht gefunden")
                                                              : system;
}
