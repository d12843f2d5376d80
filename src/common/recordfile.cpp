/*
 * Reads and writes files that hold one fixed-size record. Reading has two steps: ReadFileHead
 * fetches up to one record's worth of bytes from disk, and RecordFromBytes checks the length and
 * the magic before it copies anything into the caller's record. WriteRecord sends the record, and
 * on request the old file's tail, into a QSaveFile and commits only when every write worked.
 * WriteAll is the shared write loop, and FolderRefusesNewFile turns a failed create into a message
 * that names the folder.
 */
#include "common/recordfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstring>

#include "common/filemessage.h"

namespace kavex {

// The result starts as OpenFailed, so each early return reports that status with only the reason
// set. A short file is not an error here: with a size of 12,092 and a 5,000-byte file, the head
// holds 5,000 bytes and the status is Ok, and RecordFromBytes then reports TooShort.
RecordReadResult ReadFileHead(const QString& path, qint64 size, QByteArray& head) {
  RecordReadResult result;
  if (QFileInfo(path).isDir()) {
    result.error = IsAFolderReason();
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = LocalReason(file.errorString());
    return result;
  }
  QByteArray buffer(size, '\0');
  qint64 got = 0;
  while (got < size) {
    const qint64 n = file.read(buffer.data() + got, size - got);
    if (n < 0) {
      result.status = RecordReadStatus::ReadFailed;
      result.error = LocalReason(file.errorString());
      return result;
    }
    if (n == 0) break;  // end of file
    got += n;
  }
  buffer.truncate(got);
  head = buffer;
  result.status = RecordReadStatus::Ok;
  return result;
}

RecordReadResult RecordFromBytes(QByteArrayView bytes, std::span<std::uint8_t> record, std::span<const char> magic) {
  RecordReadResult result;
  const auto size = static_cast<qsizetype>(record.size());
  // Length is checked first, so the magic comparison below reads only bytes that are known to
  // exist. A magic longer than the record is refused as BadMagic and is never compared.
  if (bytes.size() < size) {
    result.status = RecordReadStatus::TooShort;
    result.error = OwnText("%1 Bytes, der Datensatz hat %2", "%1 bytes, the record has %2").arg(bytes.size()).arg(size);
    return result;
  }
  if (magic.size() > record.size() || std::memcmp(bytes.data(), magic.data(), magic.size()) != 0) {
    result.status = RecordReadStatus::BadMagic;
    return result;
  }
  std::memcpy(record.data(), bytes.data(), record.size());
  result.status = RecordReadStatus::Ok;
  return result;
}

// A write that returns 0 also counts as a failure, so a device that accepts nothing cannot keep
// the loop spinning forever.
bool WriteAll(QIODevice& device, QByteArrayView bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 n = device.write(bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

QString FolderRefusesNewFile(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (!QFileInfo(folder).isDir()) return QString();
  // Making a throwaway file in the folder is the test, and QTemporaryFile removes it again when it
  // goes out of scope.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kavex-probe-XXXXXX")));
  if (probe.open()) return QString();
  const QString reason = LocalReason(probe.errorString());
  const QString shown = QDir::toNativeSeparators(folder);
  if (info.exists())
    return OwnText(
               "im Ordner %1 kann keine Datei angelegt werden (%2), gespeichert wird über eine neue Datei "
               "daneben; die alte Datei bleibt, wie sie war. Bitte in einem anderen Ordner speichern",
               "no file can be made in the folder %1 (%2), a save writes a new file beside the old one; the old "
               "file is kept as it was. Please save into another folder")
        .arg(shown, reason);
  return OwnText(
             "im Ordner %1 kann keine Datei angelegt werden (%2); nichts wurde gespeichert. Bitte in einem "
             "anderen Ordner speichern",
             "no file can be made in the folder %1 (%2); nothing was saved. Please save into another folder")
      .arg(shown, reason);
}

namespace {

// Copies the bytes of the file at `path` from `from` on to `to`. True when
// there is no such file, or it is no longer than `from`.
bool CopyTail(const QString& path, qint64 from, QIODevice& to, QString* error) {
  const QFileInfo info(path);
  // With a 12,092-byte record and a 20,000-byte old file, the 7,908 bytes from offset 12,092
  // onward are copied. An old file of 12,092 bytes or less adds nothing.
  if (!info.exists() || info.size() <= from) return true;
  QFile old(path);
  if (!old.open(QIODevice::ReadOnly) || !old.seek(from)) {
    if (error) *error = LocalReason(old.errorString());
    return false;
  }
  constexpr qint64 kChunk = 64 * 1024;
  for (;;) {
    const QByteArray chunk = old.read(kChunk);
    if (chunk.isEmpty()) {
      if (old.error() == QFileDevice::NoError) return true;
      if (error) *error = LocalReason(old.errorString());
      return false;
    }
    if (!WriteAll(to, chunk)) {
      if (error) *error = LocalReason(to.errorString());
      return false;
    }
  }
}

}  // namespace

RecordWriteStatus WriteRecord(const QString& path, std::span<const std::uint8_t> record, QString* error,
                              ExistingTail tail) {
  // QSaveFile writes a new file beside `path`. The old file stays in place until commit, which is
  // what lets CopyTail read the old tail below.
  QSaveFile file(path);
  // The reason is taken before cancelling so that it describes the failed step. Cancelling keeps
  // the old file from being replaced.
  auto fail = [&](RecordWriteStatus status) {
    if (error) *error = LocalReason(file.errorString());
    file.cancelWriting();
    return status;
  };
  // Unbuffered, so that a failing write (a full disk) shows in write()
  // itself: QSaveFile's commit does not notice when flushing its buffer
  // fails, and would put a cut file in place of the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    fail(RecordWriteStatus::CreateFailed);
    // The file itself may well be writable: say it is the folder.
    const QString folder = FolderRefusesNewFile(path);
    // When there is a folder message, it replaces the open error that fail has just stored.
    if (error && !folder.isEmpty()) *error = folder;
    return RecordWriteStatus::CreateFailed;
  }
  if (!WriteAll(file, QByteArrayView(record.data(), static_cast<qsizetype>(record.size()))))
    return fail(RecordWriteStatus::WriteFailed);
  if (tail == ExistingTail::Kept) {
    QString reason;
    if (!CopyTail(path, static_cast<qint64>(record.size()), file, &reason)) {
      file.cancelWriting();
      if (error) *error = reason;
      return RecordWriteStatus::WriteFailed;
    }
  }
  if (!file.commit()) {
    if (error) *error = LocalReason(file.errorString());
    return RecordWriteStatus::WriteFailed;
  }
  return RecordWriteStatus::Ok;
}

bool WriteRecordFile(const QString& path, std::span<const std::uint8_t> record, QString* error, ExistingTail tail) {
  return WriteRecord(path, record, error, tail) == RecordWriteStatus::Ok;
}

}  // namespace kavex
