#include "common/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include "common/filemessage.h"

// Set by the build: the source tree, and the way from the installed
// executable's folder to the installed data folder.
#ifndef KAVEX_SOURCE_TREE
#define KAVEX_SOURCE_TREE ""
#endif
#ifndef KAVEX_DATA_FROM_BIN
#define KAVEX_DATA_FROM_BIN "../share/kavex"
#endif

namespace kavex {

const QStringList kShippedFolders = {QStringLiteral("Help"), QStringLiteral("Debug"), QStringLiteral("Diagrams"),
                                     QStringLiteral("Projectfiles")};
const QStringList kProgramSubfolders = {QStringLiteral("Debug"), QStringLiteral("Diagrams"),
                                        QStringLiteral("Projectfiles"), QStringLiteral("Bootloaderfiles")};

namespace {

// Copies the shipped files of one folder that the target does not hold yet.
void CopyMissingFiles(const QDir& from, const QDir& to, QStringList& problems) {
  const QFileInfoList files = from.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo& file : files) {
    const QString target = to.filePath(file.fileName());
    if (QFileInfo::exists(target)) continue;
    QFile source(file.filePath());
    if (!source.copy(target)) {
      problems << OwnText("%1 kann nicht nach %2 kopiert werden: %3", "cannot copy %1 to %2: %3")
                      .arg(QDir::toNativeSeparators(file.filePath()), QDir::toNativeSeparators(target),
                           LocalReason(source.errorString()));
      continue;
    }
    // An installed file is read-only; the user's copy is the user's to change.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
}

}  // namespace

QStringList ShippedRoots(const QString& executableDir, const QString& sourceTree) {
  QStringList roots;
  auto add = [&roots](const QString& path) {
    if (path.isEmpty()) return;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (!roots.contains(clean)) roots << clean;
  };
  if (!executableDir.isEmpty()) {
    add(executableDir);
    add(QDir(executableDir).filePath(QStringLiteral(KAVEX_DATA_FROM_BIN)));
  }
  add(sourceTree);
  return roots;
}

QString FindShippedRoot(const QStringList& roots) {
  // The Help folder tells the program's folders from a folder that merely
  // has a sub-folder called Debug (a build configuration's output, say).
  for (const QString& root : roots)
    if (QFileInfo(QDir(root).filePath(QStringLiteral("Help"))).isDir()) return root;
  return QString();
}

QString ShippedRoot() {
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QStringList roots = ShippedRoots(exeDir, QStringLiteral(KAVEX_SOURCE_TREE));
  const QString found = FindShippedRoot(roots);
  if (!found.isEmpty()) return found;
  return roots.isEmpty() ? exeDir : roots.first();
}

QString ShippedFolder(const QString& name) { return QDir(ShippedRoot()).filePath(name); }

QString UserDataFolder() {
  const QByteArray env = qgetenv("KAVEX_DATA_DIR");
  if (!env.isEmpty()) return QDir::cleanPath(QDir(QString::fromLocal8Bit(env)).absolutePath());
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("kavex"));
}

QString TemporaryDataFolder() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  if (user.isEmpty()) user = QStringLiteral("user");
  return QDir(QDir::tempPath()).filePath(QStringLiteral("kavex-") + user);
}

QString WhyFolderCannotBeMade(const QString& folder) {
  if (folder.isEmpty()) return OwnText("kein Ordner angegeben", "no folder given");
  // From the top down: the first part that is a file, or that cannot be made.
  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  const QStringList parts = clean.split(QLatin1Char('/'));
  QString path;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    path = i == 0 ? parts[0] + QLatin1Char('/') : QDir(path).filePath(parts[i]);
    if (i == 0 || parts[i].isEmpty()) continue;
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
      return OwnText("%1 ist eine Datei, kein Ordner", "%1 is a file, not a folder")
          .arg(QDir::toNativeSeparators(path));
    if (info.exists()) continue;
    const QFileInfo parent(info.absolutePath());
    if (!parent.isWritable()) return LocalReason(QStringLiteral("Permission denied"));
    if (!QDir().mkdir(path)) return LocalReason(qt_error_string(errno));
    QDir().rmdir(path);  // made to learn why the whole path could not be: not kept
    return OwnText("Unbekannter Fehler", "Unknown error");
  }
  return OwnText("Unbekannter Fehler", "Unknown error");
}

namespace {

// Makes `folder` the program folder: its sub-folders, the shipped files.
// False when the folder itself cannot be made.
bool FillProgramFolder(const QString& folder, const QString& shippedRoot, ProgramFolderSetup& setup) {
  if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) return false;
  setup.folder = QDir::cleanPath(QDir(folder).absolutePath());
  const QDir user(setup.folder);
  for (const QString& name : kProgramSubfolders) {
    if (!user.mkpath(name) || !QFileInfo(user.filePath(name)).isDir()) {
      setup.problems << OwnText("Der Ordner %1 kann nicht angelegt werden: %2", "cannot make the folder %1: %2")
                            .arg(QDir::toNativeSeparators(user.filePath(name)),
                                 WhyFolderCannotBeMade(user.filePath(name)));
      continue;
    }
    const QDir shipped(QDir(shippedRoot).filePath(name));
    if (!shippedRoot.isEmpty() && shipped.exists()) CopyMissingFiles(shipped, QDir(user.filePath(name)), setup.problems);
  }
  return true;
}

}  // namespace

ProgramFolderSetup PrepareProgramFolder(const QString& userFolder, const QString& shippedRoot, const QString& standIn) {
  ProgramFolderSetup setup;
  if (FillProgramFolder(userFolder, shippedRoot, setup)) return setup;
  setup.unusable = userFolder;
  setup.reason = WhyFolderCannotBeMade(userFolder);
  if (FillProgramFolder(standIn, shippedRoot, setup)) return setup;
  setup.noStandIn = true;
  setup.folder = shippedRoot;
  return setup;
}

}  // namespace kavex
