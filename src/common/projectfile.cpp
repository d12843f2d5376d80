/*
 * Reads and writes project files, each holding one fixed-size parameter image, through the
 * record-file helpers, and honours a file's read-only attribute. ReadProjectFile reads only as
 * many leading bytes as the image holds and passes them to ProjectFromBytes, which checks the
 * magic. ProjectResultOf turns the record status into a project status. WriteProjectFile refuses a
 * write-protected file before anything is written. The path helpers accept both separators.
 */
#include "common/projectfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/recordfile.h"

namespace kavex {

bool IsWriteProtected(const QString& path) {
  const QFileInfo info(path);
  // A missing path or a folder counts as unprotected, so a new project may be saved there.
  if (!info.exists() || info.isDir()) return false;
  // The owner's write bit is the file's read-only attribute; it protects the
  // file even from a user who could write it anyway.
  return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

namespace {
ProjectReadResult ProjectResultOf(const RecordReadResult& read) {
  ProjectReadResult result;
  result.error = read.error;
  // Each record status maps to the project status of the same name; the error text is carried over
  // unchanged.
  switch (read.status) {
    case RecordReadStatus::Ok: result.status = ProjectReadStatus::Ok; break;
    case RecordReadStatus::OpenFailed: result.status = ProjectReadStatus::OpenFailed; break;
    case RecordReadStatus::ReadFailed: result.status = ProjectReadStatus::ReadFailed; break;
    case RecordReadStatus::TooShort: result.status = ProjectReadStatus::TooShort; break;
    case RecordReadStatus::BadMagic: result.status = ProjectReadStatus::BadMagic; break;
  }
  return result;
}
}  // namespace

ProjectReadResult ProjectFromBytes(QByteArrayView bytes, TParameterImage& image) {
  return ProjectResultOf(RecordFromBytes(bytes, ImageBytes(image), std::span<const char>(kParamImageMagic)));
}

ProjectReadResult ReadProjectFile(const QString& path, TParameterImage& image) {
  QByteArray head;
  const RecordReadResult read = ReadFileHead(path, qint64(sizeof(TParameterImage)), head);
  ProjectReadResult result = read.ok() ? ProjectFromBytes(head, image) : ProjectResultOf(read);
  // readOnly is filled in even when the read failed.
  result.readOnly = IsWriteProtected(path);
  return result;
}

bool WriteProjectFile(const QString& path, const TParameterImage& image, QString* error) {
  // A write-protected project stays as it is: saving over it is refused,
  // not done by replacing the file behind its protection.
  if (IsWriteProtected(path)) {
    if (error) *error = OwnText("die Datei ist schreibgeschützt", "the file is write protected");
    return false;
  }
  return WriteRecordFile(path, ImageBytes(image), error);
}

QString FolderOfPath(const QString& path) {
  // Example: in "C:\a/b.prj" the '/' at index 4 is the later separator, giving "C:\a/". The
  // trailing separator is kept. With no separator the result is empty.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return cut < 0 ? QString() : path.left(cut + 1);
}

std::size_t CopyPathIntoField(char* field, std::size_t width, const QString& path) {
  const QByteArray bytes = EncodeCp1252(path);
  // No terminating zero is written. Bytes past n are left as they were, and the returned count
  // says how many bytes were copied.
  const std::size_t n = std::min(width, static_cast<std::size_t>(bytes.size()));
  std::memcpy(field, bytes.constData(), n);
  return n;
}

QString WithProjectExtension(const QString& path) {
  const QString name = path.mid(FolderOfPath(path).size());
  // The name is taken after the folder, so a dot in a folder name does not count. "p.d/a" gets the
  // extension, "p/a.b" and "p/" do not.
  if (name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
  return path + QLatin1Char('.') + QLatin1String(kProjectExtension);
}

}  // namespace kavex
