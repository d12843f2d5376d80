#include "common/filemessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavex {

QString FileMessage(const QString& text, const QString& path, const QString& reason) {
  QString line = QDir::toNativeSeparators(path);
  if (!reason.isEmpty()) line += QStringLiteral(": ") + reason;
  return text + QLatin1Char('\n') + line;
}

QString ReadReason(const QString& path) {
  if (QFileInfo(path).isDir()) return QStringLiteral("is a folder");
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

}  // namespace kavex
