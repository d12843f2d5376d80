/*
 * Reads and writes curve records as files, builds the write-error texts in German or English,
 * keeps a cut file name in the image's name slots and stores the folder the curve dialogs start
 * in. Reading takes at most one record's size from the file head and then hands the bytes to
 * RecordFromBytes together with kCurveMagic. Writing passes the record's bytes to the shared
 * record-file writers. The folder lives in the program's settings file under one key.
 */
#include "curves/curvefile.h"

#include <QDir>
#include <QSettings>

#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "link/configkeysettings.h"

QString CurveFileName;

namespace kavex {

namespace {
const QString kFolderKey = QStringLiteral("Folders/CurveFolder");
}

RecordReadResult CurveFromBytes(QByteArrayView bytes, TCurveRecord& curve) {
  return RecordFromBytes(bytes, CurveBytes(curve), std::span<const char>(kCurveMagic));
}

RecordReadResult ReadCurveFile(const QString& path, TCurveRecord& curve) {
  QByteArray head;
  const RecordReadResult read = ReadFileHead(path, qint64(sizeof(TCurveRecord)), head);
  // A failed head read is passed back as it stands, and `curve` is not touched on that path.
  return read.ok() ? CurveFromBytes(head, curve) : read;
}

bool WriteCurveFile(const QString& path, const TCurveRecord& curve, QString* error) {
  return WriteRecordFile(path, CurveBytes(curve), error);
}

RecordWriteStatus WriteCurveRecord(const QString& path, const TCurveRecord& curve, QString* error) {
  return WriteRecord(path, CurveBytes(curve), error);
}

QString CurveFileWriteErrorText(const QString& path, int language, const QString& reason) {
  return FileMessage(
      language == 1 ? QStringLiteral("Error writing file !!") : QStringLiteral("Fehler beim Schreiben der Datei !!"),
      path, reason);
}

QString CurveFileWriteRetryText(const QString& path, int language, const QString& reason) {
  return FileMessage(
      language == 1
          ? QStringLiteral("Error writing file - quit \"yes\" or \"no\" (try again) ?")
          : QStringLiteral("Fehler beim Schreiben der Datei - Abbruch \"ja\" oder \"nein\" (nochmal probieren) ?"),
      path, reason);
}

QString CutCurveFileName(const QString& path) { return path.left(kCurveFileNameWidth); }

void SetCurveFileNameSlot(int slot, const QString& path) {
  // Slots outside 1..kSlotCount are ignored here, and reading one below returns an empty string.
  if (slot < 1 || slot > kSlotCount) return;
  SetFixedText(ParamImage.CurveFileName(slot), CutCurveFileName(path));
}

QString CurveFileNameSlot(int slot) {
  if (slot < 1 || slot > kSlotCount) return QString();
  return FixedText(ParamImage.CurveFileName(slot), TextTrim::Trailing);
}

QString CurveFolder(const QString& programDir) {
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  const QString folder = settings.value(kFolderKey).toString();
  if (!folder.isEmpty()) return folder;
  // With no stored folder and an empty programDir, the working directory is used, so the result is
  // <current dir>/Diagrams.
  return QDir(programDir.isEmpty() ? QDir::currentPath() : programDir).filePath(QStringLiteral("Diagrams"));
}

void SetCurveFolder(const QString& folder) {
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  // Removing the key rather than storing an empty text makes CurveFolder fall back to its default;
  // sync writes the change out at once.
  if (folder.isEmpty()) settings.remove(kFolderKey);
  else settings.setValue(kFolderKey, folder);
  settings.sync();
}

}  // namespace kavex
