#include "production/testfile.h"

#include <QDir>
#include <QFileInfo>

#include "common/filemessage.h"
#include "common/paramimage.h"
#include "mainwindow/projectfile.h"
#include "mainwindow/services.h"
#include "platform/msgbox.h"

namespace kavex::testfile {

QString ProjectFolder() { return mainwin::ProgramDir() + QStringLiteral("/Projectfiles"); }

QString PathOf(const QString& fileName) { return ProjectFolder() + QLatin1Char('/') + fileName; }

bool EnterProjectFolder() {
  const QString folder = ProjectFolder();
  return QFileInfo(folder).isDir() && QDir::setCurrent(folder);
}

Loaded Load(const QString& fileName, const Texts& texts, bool namePath) {
  const QString path = PathOf(fileName);
  TParameterImage read{};
  const ProjectReadResult result = ReadProjectFile(path, read);
  if (result.status == ProjectReadStatus::BadMagic) {
    MessageBox(FileMessage(texts.badMagic, path, result.error), texts.caption, texts.flags);
    return Loaded::BadMagic;
  }
  if (!result.ok()) {
    MessageBox(FileMessage(texts.unreadable, path, result.error), texts.caption, texts.flags);
    return Loaded::Unreadable;
  }
  if (namePath) {
    CopyPathIntoField(read.HeaderText, sizeof read.HeaderText, path);
    CopyPathIntoField(read.General.NoteText, sizeof read.General.NoteText, path);
  }
  ParamImageBackup = ParamImage;
  ParamImage = read;
  mainwin::ShowData();
  return Loaded::Ok;
}

}  // namespace kavex::testfile
