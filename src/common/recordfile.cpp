#include "common/recordfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

#include "common/filemessage.h"

namespace kavex {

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

bool WriteAll(QIODevice& device, QByteArrayView bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 n = device.write(bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

RecordWriteStatus WriteRecord(const QString& path, std::span<const std::uint8_t> record, QString* error) {
  QSaveFile file(path);
  auto fail = [&](RecordWriteStatus status) {
    if (error) *error = LocalReason(file.errorString());
    file.cancelWriting();
    return status;
  };
  // Unbuffered, so that a failing write (a full disk) shows in write()
  // itself: QSaveFile's commit does not notice when flushing its buffer
  // fails, and would put a cut file in place of the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(RecordWriteStatus::CreateFailed);
  if (!WriteAll(file, QByteArrayView(record.data(), static_cast<qsizetype>(record.size()))))
    return fail(RecordWriteStatus::WriteFailed);
  if (!file.commit()) {
    if (error) *error = LocalReason(file.errorString());
    return RecordWriteStatus::WriteFailed;
  }
  return RecordWriteStatus::Ok;
}

bool WriteRecordFile(const QString& path, std::span<const std::uint8_t> record, QString* error) {
  return WriteRecord(path, record, error) == RecordWriteStatus::Ok;
}

}  // namespace kavex
