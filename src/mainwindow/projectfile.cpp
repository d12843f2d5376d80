/*
 * Reads and writes a project file as one raw copy of TParameterImage, recognised by
 * kParamImageMagic at its start, and offers small path helpers for project names. ReadProjectFile
 * reports every outcome through a ProjectReadResult status and touches the caller's image only
 * when the whole record was read and the magic matched. WriteProjectFile refuses protected files
 * and writes through QSaveFile, so a failed write leaves the previous file as it was.
 */
#include "mainwindow/projectfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

#include "common/fixedtext.h"

namespace kavex {

bool IsWriteProtected(const QString& path) {
  const QFileInfo info(path);
  // A missing path or a folder counts as not protected, so saving may create a new project at a
  // path that does not exist yet.
  if (!info.exists() || info.isDir()) return false;
  // The owner's write bit is the file's read-only attribute; it protects the
  // file even from a user who could write it anyway.
  return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

ProjectReadResult ReadProjectFile(const QString& path, TParameterImage& image) {
  ProjectReadResult result;
  const QFileInfo info(path);
  // readOnly is filled before any failure check, so even a failed read tells the caller whether
  // the file is protected.
  result.readOnly = IsWriteProtected(path);
  if (info.isDir()) {
    result.status = ProjectReadStatus::OpenFailed;
    result.error = QStringLiteral("is a folder");
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.status = ProjectReadStatus::OpenFailed;
    result.error = file.errorString();
    return result;
  }
  constexpr qint64 kRecord = sizeof(TParameterImage);
  QByteArray record(kRecord, '\0');
  qint64 got = 0;
  // read may return fewer bytes than asked; looping until the record is full or the file ends
  // keeps a partial read from being mistaken for a short file.
  while (got < kRecord) {
    const qint64 n = file.read(record.data() + got, kRecord - got);
    if (n < 0) {
      result.status = ProjectReadStatus::ReadFailed;
      result.error = file.errorString();
      return result;
    }
    if (n == 0) break;  // end of file
    got += n;
  }
  // Bytes past the first sizeof(TParameterImage) are never read, so a longer file still loads; a
  // shorter one fails with both sizes in the message.
  if (got < kRecord) {
    result.status = ProjectReadStatus::TooShort;
    result.error = QStringLiteral("%1 bytes, a project has %2").arg(got).arg(kRecord);
    return result;
  }
  if (std::memcmp(record.constData(), kParamImageMagic, sizeof kParamImageMagic) != 0) {
    result.status = ProjectReadStatus::BadMagic;
    return result;
  }
  // Only at this point is the caller's image overwritten; on every earlier return it keeps its
  // previous content.
  std::memcpy(ImageBytes(image).data(), record.constData(), sizeof(TParameterImage));
  result.status = ProjectReadStatus::Ok;
  return result;
}

bool WriteProjectFile(const QString& path, const TParameterImage& image, QString* error) {
  // A write-protected project stays as it is: saving over it is refused,
  // not done by replacing the file behind its protection.
  if (IsWriteProtected(path)) {
    if (error) *error = QStringLiteral("the file is write protected");
    return false;
  }
  QSaveFile file(path);
  // cancelWriting drops the temporary file, so the existing project is left untouched.
  auto fail = [&] {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return fail();
  const auto bytes = ImageBytes(image);
  const qint64 n = file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  if (n != static_cast<qint64>(bytes.size())) return fail();
  // commit is the step that replaces the target file; if it fails, the old file remains.
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

QString FolderOfPath(const QString& path) {
  // Either separator counts. Example: "C:\\a/b.prj" is cut after the "/", giving "C:\\a/"; a bare
  // name without a separator gives an empty folder.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return cut < 0 ? QString() : path.left(cut + 1);
}

std::size_t CopyPathIntoField(char* field, std::size_t width, const QString& path) {
  const QByteArray bytes = EncodeCp1252(path);
  // At most width bytes are copied and nothing is added after them: a longer path is cut off, no
  // terminator is written, and the rest of the field keeps what it held.
  const std::size_t n = std::min(width, static_cast<std::size_t>(bytes.size()));
  std::memcpy(field, bytes.constData(), n);
  return n;
}

QString WithProjectExtension(const QString& path) {
  const QString name = path.mid(FolderOfPath(path).size());
  // Only the name after the folder is checked for a dot, so a dotted folder name does not count.
  // Example: "proj/x" gets "." and kProjectExtension appended, while "x.bak" and "proj/" stay
  // unchanged.
  if (name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
  return path + QLatin1Char('.') + QLatin1String(kProjectExtension);
}

}  // namespace kavex
