#pragma once
// The test windows' test parameter files: project files in the folder
// "Projectfiles" below the program folder, loaded over ParamImage.
#include <QString>

namespace kavex::testfile {

// Makes ProgramDir/Projectfiles the current folder; false when it cannot be
// entered (the current folder stays).
bool EnterProjectFolder();
QString ProjectFolder();
// ProjectFolder()/fileName.
QString PathOf(const QString& fileName);

// What the file's boxes say: the caption, the text for a file that cannot be
// read whole, the text for a record without "PSZ5", and the box flags.
struct Texts {
  QString caption;
  QString unreadable;
  QString badMagic;
  int flags = 0;
};

enum class Loaded { Ok, Unreadable, BadMagic };

// Reads ProjectFolder()/fileName whole and checks it. Only a good file
// changes anything: ParamImageBackup := ParamImage, ParamImage := the file,
// with the file's full path written over the start of the project and note
// texts when `namePath` is set, then the main window's display refreshed.
// A bad file shows its box and changes nothing.
Loaded Load(const QString& fileName, const Texts& texts, bool namePath);

}  // namespace kavex::testfile
