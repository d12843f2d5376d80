#include "common/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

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
#ifdef Q_OS_UNIX
  // The temporary folder is shared by every user of the machine: the
  // stand-in carries the user's number, which no other user has.
  return QDir(QDir::tempPath()).filePath(QStringLiteral("kavex-%1").arg(::getuid()));
#else
  QString user = qEnvironmentVariable("USERNAME");
  if (user.isEmpty()) user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QStringLiteral("user");
  return QDir(QDir::tempPath()).filePath(QStringLiteral("kavex-") + user);
#endif
}

QString WhyFolderIsNotPrivate(const QString& folder) {
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) return QString();
  if (S_ISLNK(st.st_mode)) return OwnText("er ist eine Verknüpfung", "it is a link");
  if (!S_ISDIR(st.st_mode)) return OwnText("er ist kein Ordner", "it is not a folder");
  if (st.st_uid != ::getuid())
    return OwnText("er gehört einem anderen Benutzer (Nummer %1)", "it belongs to another user (number %1)")
        .arg(st.st_uid);
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    return OwnText("andere Benutzer dürfen in ihn schreiben", "other users may write into it");
#else
  Q_UNUSED(folder);
#endif
  return QString();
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

// Why no file can be made in `folder`, as the system says; empty when one can.
QString WhyNoFileCanBeMade(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kavex-probe-XXXXXX")));
  return probe.open() ? QString() : LocalReason(probe.errorString());
}

// Makes `folder` the program folder: its sub-folders, the shipped files.
// False when the folder itself cannot be made, or nothing can be written
// into it or into one of its sub-folders; `why` then says why.
bool FillProgramFolder(const QString& folder, const QString& shippedRoot, ProgramFolderSetup& setup,
                       QString* why = nullptr) {
  if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
    if (why) *why = WhyFolderCannotBeMade(folder);
    return false;
  }
  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  const QDir user(clean);
  QStringList problems;
  for (const QString& name : kProgramSubfolders) {
    const QString sub = user.filePath(name);
    const QFileInfo info(sub);
    if (info.exists() && !info.isDir()) {
      // A file in the way of one sub-folder: the others are used.
      problems << OwnText("Der Ordner %1 kann nicht angelegt werden: %2", "cannot make the folder %1: %2")
                      .arg(QDir::toNativeSeparators(sub), WhyFolderCannotBeMade(sub));
      continue;
    }
    // A folder the user may not write into (a read-only data folder) is no
    // place for the user's files.
    if (!user.mkpath(name) || !QFileInfo(sub).isDir()) {
      if (why) *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(sub), WhyFolderCannotBeMade(sub));
      return false;
    }
    const QString unwritable = WhyNoFileCanBeMade(sub);
    if (!unwritable.isEmpty()) {
      if (why) *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(sub), unwritable);
      return false;
    }
    const QDir shipped(QDir(shippedRoot).filePath(name));
    if (!shippedRoot.isEmpty() && shipped.exists()) CopyMissingFiles(shipped, QDir(sub), problems);
  }
  setup.folder = clean;
  setup.problems << problems;
  return true;
}

#ifdef Q_OS_UNIX
// An earlier stand-in made beside `standIn` ("<name>-" and six characters)
// that is still the user's alone: a folder, not a link, of the user's own,
// mode 700. Of several, the one changed last. Empty when there is none.
QString EarlierPrivateStandIn(const QString& standIn) {
  const QFileInfo info(standIn);
  const QRegularExpression name(QStringLiteral("^%1-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(info.fileName())));
  QString found;
  time_t newest = 0;
  const QDir parent(info.absolutePath());
  for (const QString& entry :
       parent.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!name.match(entry).hasMatch()) continue;
    const QString path = parent.filePath(entry);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700) continue;
    if (!found.isEmpty() && st.st_mtime <= newest) continue;
    found = path;
    newest = st.st_mtime;
  }
  return found;
}
#endif

// The stand-in folder, made for this user alone: a folder of its name that
// is a link, belongs to another user or that others may write into is not
// used (it may hold files planted there). An earlier folder of the user's
// own made in its place takes its place again, so what was saved there is
// found at the next start; only when there is none is a new one made, with
// a name no one could guess. Empty when none can be made.
QString PrivateStandIn(const QString& standIn, ProgramFolderSetup& setup) {
  if (standIn.isEmpty()) return standIn;
  QDir().mkpath(QFileInfo(standIn).absolutePath());
#ifdef Q_OS_UNIX
  // A folder made here and now is the user's own; one that was there is
  // looked at first.
  const bool made = ::mkdir(QFile::encodeName(standIn).constData(), 0700) == 0;
  if (!made && errno != EEXIST) return standIn;
  const QString notPrivate = made ? QString() : WhyFolderIsNotPrivate(standIn);
  if (notPrivate.isEmpty()) {
    QFile::setPermissions(standIn, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return standIn;
  }
  setup.problems << OwnText("Der Ordner %1 wird nicht benutzt: %2.", "The folder %1 is not used: %2.")
                        .arg(QDir::toNativeSeparators(standIn), notPrivate);
  if (const QString earlier = EarlierPrivateStandIn(standIn); !earlier.isEmpty()) return earlier;
  QTemporaryDir fresh(standIn + QStringLiteral("-XXXXXX"));  // made with mode 700
  if (!fresh.isValid()) return QString();
  fresh.setAutoRemove(false);
  return fresh.path();
#else
  return standIn;
#endif
}

}  // namespace

ProgramFolderSetup PrepareProgramFolder(const QString& userFolder, const QString& shippedRoot, const QString& standIn) {
  ProgramFolderSetup setup;
  QString why;
  if (FillProgramFolder(userFolder, shippedRoot, setup, &why)) return setup;
  setup.unusable = userFolder;
  setup.unwritable = QFileInfo(userFolder).isDir();
  setup.reason = why;
  const QString privateStandIn = PrivateStandIn(standIn, setup);
  if (FillProgramFolder(privateStandIn, shippedRoot, setup)) return setup;
  setup.noStandIn = true;
  setup.folder = shippedRoot;
  return setup;
}

}  // namespace kavex
