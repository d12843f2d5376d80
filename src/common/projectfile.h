#pragma once
// Project files (*.ps5): exactly one parameter image record of 12,092 bytes
// (layout in common/paramimage.h), starting with the magic "PSZ5".
//
// Reading never touches the caller's image unless the whole file checked out:
// the record is read into a separate buffer, its size and magic are checked,
// and only then is it copied. Writing goes through a QSaveFile, so a failed
// save leaves the previous file as it was.
#include <QByteArrayView>
#include <QString>

#include "common/paramimage.h"

namespace kavex {

inline constexpr const char* kProjectExtension = "ps5";
// The one filter of the project dialogs, in Qt's notation.
inline constexpr const char* kProjectFilter = "Projektdateien (*.ps5)";
inline constexpr const char* kProjectPresetName = "*.ps5";

enum class ProjectReadStatus {
  Ok,
  OpenFailed,  // missing, a folder, or no permission to read
  ReadFailed,  // the read itself failed
  TooShort,    // fewer bytes than one record
  BadMagic,    // a whole record, but not "PSZ5" at its start
};

struct ProjectReadResult {
  ProjectReadStatus status = ProjectReadStatus::OpenFailed;
  bool readOnly = false;  // the file is write protected for this user
  QString error;          // what the system said, for diagnostics
  bool ok() const { return status == ProjectReadStatus::Ok; }
};

// True when the file exists and is write protected: its owner's write
// permission is off, or this user may not write it.
bool IsWriteProtected(const QString& path);

// Takes a project file's contents (its first record) into `image`, which is
// written only when the result is Ok. `readOnly` is left false.
ProjectReadResult ProjectFromBytes(QByteArrayView bytes, TParameterImage& image);

// Reads the first record of the file at `path` (later bytes are ignored).
// `image` is written only when the result is Ok. The file is opened for
// reading only; its permissions are never changed.
ProjectReadResult ReadProjectFile(const QString& path, TParameterImage& image);

// Writes `image` as the file's one record, replacing the file only when the
// whole record has been written. False (and the old file untouched) otherwise,
// also when an existing file is write protected.
bool WriteProjectFile(const QString& path, const TParameterImage& image, QString* error = nullptr);

// The folder part of a chosen path, up to and including its last separator
// ("/" or "\"); empty when the path has none.
QString FolderOfPath(const QString& path);

// Writes the path into the start of a text field of `width` bytes as
// Windows-1252 characters, at most `width` of them. The rest of the field
// keeps what it held. Returns the number of bytes written.
std::size_t CopyPathIntoField(char* field, std::size_t width, const QString& path);

// The name to save under: the chosen name, with ".ps5" added when it has no
// extension of its own.
QString WithProjectExtension(const QString& path);

}  // namespace kavex
