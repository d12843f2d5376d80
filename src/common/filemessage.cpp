/*
 * Builds two-line messages about files that could not be opened or saved: the caller's text, then
 * the path in native separators with an optional reason. A single file-level language setting,
 * stored by SetReasonLanguage, decides whether LocalReason turns known system texts into German
 * and which of the two texts OwnText returns. ReadReason probes a path and passes its failure text
 * through the same translation.
 */
#include "common/filemessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavex {

namespace {

// 0 is German, 1 is English; starts at German and holds only these two values.
int reasonLanguage = 0;

// The system's texts for the errors a file operation meets most, as Qt and
// the C library give them in English, and in German.
struct SystemReason {
  const char* english;
  const char* german;
};
// LocalReason scans this table front to back and compares case-insensitively; a text not listed
// passes through unchanged.
constexpr SystemReason kSystemReasons[] = {
    {"Permission denied", "Zugriff verweigert"},
    {"No such file or directory", "Datei oder Verzeichnis nicht gefunden"},
    {"No space left on device", "Kein Platz mehr auf dem Datenträger"},
    {"Read-only file system", "Das Dateisystem ist nur lesbar"},
    {"Too many open files", "Zu viele offene Dateien"},
    {"Is a directory", "Ist ein Verzeichnis"},
    {"Not a directory", "Ist kein Verzeichnis"},
    {"File exists", "Die Datei existiert bereits"},
    {"File too large", "Die Datei ist zu groß"},
    {"Disk quota exceeded", "Das Speicherkontingent ist erschöpft"},
    {"Input/output error", "Ein-/Ausgabefehler"},
    {"Operation not permitted", "Die Operation ist nicht erlaubt"},
    {"Device or resource busy", "Das Gerät oder die Ressource ist belegt"},
    {"No such device", "Kein solches Gerät"},
    {"File name too long", "Der Dateiname ist zu lang"},
    {"Resource temporarily unavailable", "Die Ressource ist vorübergehend nicht verfügbar"},
    {"Unknown error", "Unbekannter Fehler"},
};

}  // namespace

QString FileMessage(const QString& text, const QString& path, const QString& reason) {
  // On Windows "C:/Projekte/a.ps5" becomes "C:\Projekte\a.ps5"; an empty reason leaves the second
  // line as the bare path.
  QString line = QDir::toNativeSeparators(path);
  if (!reason.isEmpty()) line += QStringLiteral(": ") + LocalReason(reason);
  return text + QLatin1Char('\n') + line;
}

QString ReadReason(const QString& path) {
  // A folder is caught before any open, so it gets the program's own reason instead of whatever
  // the open reports.
  if (QFileInfo(path).isDir()) return IsAFolderReason();
  QFile file(path);
  // Empty when the open succeeds; the QFile closes when it leaves scope.
  return file.open(QIODevice::ReadOnly) ? QString() : LocalReason(file.errorString());
}

// Any value other than 1 counts as German, so 2 or -1 give 0.
void SetReasonLanguage(int language) { reasonLanguage = language == 1 ? 1 : 0; }

int ReasonLanguage() { return reasonLanguage; }

QString LocalReason(const QString& reason) {
  // English mode returns the system's text exactly as given.
  if (reasonLanguage == 1) return reason;
  for (const SystemReason& r : kSystemReasons)
    if (reason.compare(QLatin1String(r.english), Qt::CaseInsensitive) == 0) return QString::fromUtf8(r.german);
  return reason;
}

// Both texts are read as UTF-8, and the current language picks between them.
QString OwnText(const char* german, const char* english) {
  return QString::fromUtf8(reasonLanguage == 1 ? english : german);
}

QString IsAFolderReason() { return OwnText("ist ein Ordner", "is a folder"); }

}  // namespace kavex
