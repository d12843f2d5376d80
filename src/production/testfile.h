#pragma once
// The test windows' test parameter files: project files in the folder
// "Projectfiles" below the program folder, loaded over ParamImage.
#include <QString>

class QLabel;
class QWidget;

namespace kavex::testfile {

// Makes ProgramDir/Projectfiles the current folder; false when it cannot be
// entered (the current folder stays).
bool EnterProjectFolder();
QString ProjectFolder();
// Where the test parameter file of that name must be.
QString FilePath(const QString& fileName);

// What the file's boxes say: the caption, the text for a file that cannot be
// read whole, the text for a record without "PSZ5", and the box flags.
struct Texts {
  QString caption;
  QString unreadable;
  QString badMagic;
  int flags = 0;
};

// Unreadable: the file cannot be opened; Damaged: it opened but holds less
// than one record (or reading it failed): the window's activation ends there.
enum class Loaded { Ok, Missing, Unreadable, Damaged, BadMagic };

// Enters ProjectFolder(), reads fileName there whole and checks it. Only a
// good file changes anything: ParamImageBackup := ParamImage, ParamImage :=
// the file, with the file's full path written over the start of the project
// and note texts when `namePath` is set, then the main window's display
// refreshed. A bad file shows its box and changes nothing; a missing file (or
// folder) shows MissingText.
Loaded Load(const QString& fileName, const Texts& texts, bool namePath);

// The box for a test parameter file that is not there: which file, where it
// must be and what it is. In the program's language.
QString MissingText(const QString& fileName);
// The window's line while its test parameters are not loaded; `locked` is
// the caption of the command that waits for them.
QString NotLoadedText(const QString& fileName, const QString& locked);

// Shows a window's readiness for its test data: `command` enabled and the
// `notice` hidden when `ready`; otherwise the command disabled and the
// notice showing NotLoadedText.
void ShowReadiness(QLabel* notice, QWidget* command, bool ready, const QString& fileName, const QString& locked);

}  // namespace kavex::testfile
