#include "common/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    if (!QFile::copy(file.filePath(), target)) {
      problems << QStringLiteral("cannot copy %1 to %2").arg(QDir::toNativeSeparators(file.filePath()),
                                                             QDir::toNativeSeparators(target));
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

ProgramFolderSetup PrepareProgramFolder(const QString& userFolder, const QString& shippedRoot) {
  ProgramFolderSetup setup;
  if (userFolder.isEmpty() || !QDir().mkpath(userFolder) || !QFileInfo(userFolder).isDir()) {
    setup.folder = shippedRoot;
    setup.problems << QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(userFolder));
    return setup;
  }
  setup.folder = QDir::cleanPath(QDir(userFolder).absolutePath());
  const QDir user(setup.folder);
  for (const QString& name : kProgramSubfolders) {
    if (!user.mkpath(name) || !QFileInfo(user.filePath(name)).isDir()) {
      setup.problems << QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(user.filePath(name)));
      continue;
    }
    const QDir shipped(QDir(shippedRoot).filePath(name));
    if (!shippedRoot.isEmpty() && shipped.exists()) CopyMissingFiles(shipped, QDir(user.filePath(name)), setup.problems);
  }
  return setup;
}

}  // namespace kavex
