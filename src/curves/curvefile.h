#pragma once
// Curve files (*.skp): exactly one curve record of 516 bytes, byte for byte,
// starting with the magic "SKP5". A file is accepted when one whole record
// can be read from it and it starts with "SKP5"; longer files are read up to
// their first record. The group sums are checked only when a curve is shown.
//
// Reading fills a separate record first and copies it only when the file
// checked out; opening never changes a file's permissions. Writing replaces a
// file only once the whole record is written.
#include <QString>

#include "common/curverecord.h"
#include "common/recordfile.h"

// The path of the curve file last opened or saved by the curve editor, at
// most 128 characters; empty for a blank curve.
extern QString CurveFileName;

namespace kavex {

inline constexpr int kCurveFileNameWidth = 128;
inline constexpr const char* kCurvePresetName = "*.skp";

// Takes a curve file's contents (its first record) into `curve` (untouched
// unless Ok).
RecordReadResult CurveFromBytes(QByteArrayView bytes, TCurveRecord& curve);
// Reads the file's first record into `curve` (untouched unless Ok).
RecordReadResult ReadCurveFile(const QString& path, TCurveRecord& curve);
// Writes `curve` as the whole file, under the name as given (no extension
// is added).
bool WriteCurveFile(const QString& path, const TCurveRecord& curve, QString* error = nullptr);
// The same, telling a file that could not be created from one whose writing
// failed; `error` says why.
RecordWriteStatus WriteCurveRecord(const QString& path, const TCurveRecord& curve, QString* error = nullptr);

// The report of a curve file that could not be written, in the language
// (0 German, 1 English), naming the file and the system's reason.
QString CurveFileWriteErrorText(const QString& path, int language, const QString& reason = QString());
// The question after a file was created but could not be written (a full
// disk): give up (Yes) or choose again (No).
QString CurveFileWriteRetryText(const QString& path, int language, const QString& reason = QString());

// The first 128 characters of a path: what CurveFileName and the file-name
// slot of the image keep. File operations use the whole path.
QString CutCurveFileName(const QString& path);
// Fills file-name slot 1..16 of ParamImage with the path (its first 128
// characters), blank padded.
void SetCurveFileNameSlot(int slot, const QString& path);
// The path in file-name slot 1..16 of ParamImage, without the padding.
QString CurveFileNameSlot(int slot);

// The folder the curve dialogs start in: the setting "Folders/CurveFolder"
// of the program's settings file, else "Diagrams" below the program folder.
QString CurveFolder(const QString& programDir);
// Stores the curve folder setting (an empty folder goes back to the default).
void SetCurveFolder(const QString& folder);

}  // namespace kavex
