/*
 * Finds test parameter files in the "Projectfiles" folder under the program folder and loads one
 * over ParamImage. It also builds the German or English texts for a file that is missing or not
 * loaded, and sets a window's notice and command to match whether its file loaded. Load enters the
 * folder first and reads into a local image. Only when every check passes does it back up
 * ParamImage, replace it and refresh the display. Each failure shows its box and returns its own
 * Loaded value.
 */
#include "production/testfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>

#include "common/filemessage.h"
#include "common/paramimage.h"
#include "common/projectfile.h"
#include "platform/msgbox.h"
#include "services/services.h"

namespace kavex::testfile {

namespace {
// Any language value other than 1 gets the German texts.
bool English() { return kavex::services::Language() == 1; }
}  // namespace

QString ProjectFolder() { return kavex::services::ProgramDir() + QStringLiteral("/Projectfiles"); }

QString FilePath(const QString& fileName) { return ProjectFolder() + QLatin1Char('/') + fileName; }

bool EnterProjectFolder() {
  const QString folder = ProjectFolder();
  // setCurrent is only tried when the folder exists, so a missing folder leaves the current folder
  // as it was.
  return QFileInfo(folder).isDir() && QDir::setCurrent(folder);
}

QString MissingText(const QString& fileName) {
  // The box shows the folder with the platform's own path separators.
  const QString folder = QDir::toNativeSeparators(ProjectFolder());
  if (English())
    return QStringLiteral(
               "Test parameter file not found: %1\n"
               "It must be in the folder\n%2\n"
               "It is a project file of the converter type under test: read the converter (F9), "
               "then File > save project under the name %1.")
        .arg(fileName, folder);
  return QStringLiteral(
             "Testparameterdatei nicht gefunden: %1\n"
             "Sie muss im Ordner\n%2\nliegen.\n"
             "Es ist eine Projektdatei des zu prüfenden Umformertyps: Umformer lesen (F9), "
             "dann Datei > Projekt speichern unter dem Namen %1.")
      .arg(fileName, folder);
}

QString NotLoadedText(const QString& fileName, const QString& locked) {
  const QString path = QDir::toNativeSeparators(FilePath(fileName));
  if (English()) return QStringLiteral("No test parameters loaded (%1): \"%2\" is locked.").arg(path, locked);
  return QStringLiteral("Keine Testparameter geladen (%1): \u201E%2\u201C ist gesperrt.").arg(path, locked);
}

void ShowReadiness(QLabel* notice, QWidget* command, bool ready, const QString& fileName, const QString& locked) {
  if (command) command->setEnabled(ready);
  if (!notice) return;
  // An empty text when ready, so the hidden notice keeps no stale message.
  notice->setText(ready ? QString() : NotLoadedText(fileName, locked));
  notice->setVisible(!ready);
  // Every line of the wrapped text shows: the row is as high as the text at
  // the width the window gives it.
  const QWidget* parent = notice->parentWidget();
  // The label's own width, or the parent's width less 12 when that is larger: a 300-wide label in
  // an 800-wide parent measures at 788.
  const int width = std::max(notice->width(), parent ? parent->width() - 12 : 0);
  // A minimum height of 0 when ready, so the hidden row does not keep the text's height.
  notice->setMinimumHeight(ready ? 0 : notice->heightForWidth(width));
}

Loaded Load(const QString& fileName, const Texts& texts, bool namePath) {
  const QString path = FilePath(fileName);
  // A folder that cannot be entered counts as a missing file, even if the path itself would exist.
  if (!EnterProjectFolder() || !QFileInfo(path).isFile()) {
    MessageBox(MissingText(fileName), texts.caption, texts.flags);
    return Loaded::Missing;
  }
  // The file is read into a zeroed local image, so a failed read leaves ParamImage as it was.
  TParameterImage read{};
  const ProjectReadResult result = ReadProjectFile(path, read);
  // BadMagic is checked before ok() because it gets its own text, texts.badMagic.
  if (result.status == ProjectReadStatus::BadMagic) {
    MessageBox(FileMessage(texts.badMagic, path, result.error), texts.caption, texts.flags);
    return Loaded::BadMagic;
  }
  if (!result.ok()) {
    MessageBox(FileMessage(texts.unreadable, path, result.error), texts.caption, texts.flags);
    // Of the other failures, only OpenFailed gives Unreadable; every other status is Damaged.
    return result.status == ProjectReadStatus::OpenFailed ? Loaded::Unreadable : Loaded::Damaged;
  }
  if (namePath) {
    CopyPathIntoField(read.HeaderText, sizeof read.HeaderText, path);
    CopyPathIntoField(read.General.NoteText, sizeof read.General.NoteText, path);
  }
  // The backup is taken only here, after every check has passed.
  ParamImageBackup = ParamImage;
  ParamImage = read;
  kavex::services::ShowImage();
  return Loaded::Ok;
}

}  // namespace kavex::testfile
