#pragma once
// Files that hold one fixed-size record (projects, curve files).
//
// Reading never touches the caller's record unless the whole file checked
// out: the first record is read into a separate buffer, its size and magic
// are checked, and only then is it copied. Later bytes are ignored. The file
// is opened for reading only; its permissions are never changed.
//
// Writing goes through a QSaveFile, so a failed write (also one that fails
// half way, as on a full disk) leaves the previous file as it was. A record
// that is the head of a longer file is written with the old file's tail
// copied behind it into the new file, before that takes the old one's place.
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <span>

namespace kavex {

enum class RecordReadStatus {
  Ok,
  OpenFailed,  // missing, a folder, or no permission to read
  ReadFailed,  // the read itself failed
  TooShort,    // fewer bytes than one record
  BadMagic,    // a whole record, but not the magic at its start
};

struct RecordReadResult {
  RecordReadStatus status = RecordReadStatus::OpenFailed;
  QString error;  // what the system said, for diagnostics
  bool ok() const { return status == RecordReadStatus::Ok; }
};

// Takes the first record.size() bytes of a file's contents into `record`
// when there are that many and they start with `magic` (compared byte for
// byte, letter case included); later bytes are ignored. `record` is written
// only when the result is Ok.
RecordReadResult RecordFromBytes(QByteArrayView bytes, std::span<std::uint8_t> record, std::span<const char> magic);

// Reads at most `size` bytes from the start of the file into `head` (fewer
// when the file is shorter). Ok, OpenFailed or ReadFailed.
RecordReadResult ReadFileHead(const QString& path, qint64 size, QByteArray& head);

enum class RecordWriteStatus {
  Ok,
  CreateFailed,  // the file could not be created (missing folder, no permission ...)
  WriteFailed,   // created, but writing or closing it failed (disk full ...)
};

// Writes all of `bytes` to an open device. A write that comes short is given
// the rest again, so the one that fails carries the system's reason (a full
// disk, a file size limit). False when not all could be written.
bool WriteAll(QIODevice& device, QByteArrayView bytes);

// What becomes of the bytes of an existing file beyond the record.
enum class ExistingTail {
  Dropped,  // the record is the whole file
  Kept,     // the record replaces the file's first bytes; the rest stays
};

// Writes `record` as the whole file, or as its head with the old file's
// bytes beyond the record kept. On failure the old file stays as it was and
// `error` says why; a folder the new file cannot be made in is named.
RecordWriteStatus WriteRecord(const QString& path, std::span<const std::uint8_t> record, QString* error = nullptr,
                              ExistingTail tail = ExistingTail::Dropped);
// The same, true when it succeeded.
bool WriteRecordFile(const QString& path, std::span<const std::uint8_t> record, QString* error = nullptr,
                     ExistingTail tail = ExistingTail::Dropped);

// Why nothing can be saved at `path` when the folder it lies in takes no
// new file (a save writes the new file beside the old one): the folder
// named, and what became of the file. Empty when the folder takes one.
QString FolderRefusesNewFile(const QString& path);

}  // namespace kavex
