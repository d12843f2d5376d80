// Where the program finds the folders it ships, how it fills the user's
// program folder from them, and that an installation puts them where they
// are looked for.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/programfolders.h"
#include "support/core/ordinary_file_user.h"

namespace {
namespace programfolders_test {

// Paths read as text in failure reports.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The shipped folders as a program finds them: a small tree that holds Help.
void MakeShippedTree(const QString& root) {
  ASSERT_TRUE(WriteFile(root + "/Help/Kavex_all_versions.html", "<html></html>"));
  ASSERT_TRUE(WriteFile(root + "/Debug/default0875.van", QByteArray(480, '\x01')));
  ASSERT_TRUE(WriteFile(root + "/Debug/default.van", QByteArray(480, '\x02')));
  ASSERT_TRUE(WriteFile(root + "/Diagrams/.gitkeep", QByteArray()));
  ASSERT_TRUE(WriteFile(root + "/Projectfiles/Test0873.ps5", QByteArray(12092, '\x03')));
}

TEST(ProgramFolders, TheShippedFoldersAreLookedForBesideTheProgramThenInstalledThenInTheSources) {
  const QStringList roots = kavex::ShippedRoots("/opt/x/bin", "/src/kavex");
  EXPECT_EQ(roots, (QStringList{"/opt/x/bin", "/opt/x/share/kavex", "/src/kavex"}));
  // A build run from its source tree is looked at once.
  EXPECT_EQ(kavex::ShippedRoots("/src/kavex", "/src/kavex"), (QStringList{"/src/kavex", "/src/share/kavex"}));
  EXPECT_EQ(kavex::ShippedRoots("/opt/x/bin", ""), (QStringList{"/opt/x/bin", "/opt/x/share/kavex"}));
}

TEST(ProgramFolders, TheFirstPlaceHoldingTheHelpFolderHoldsThemAll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString base = dir.path();
  struct Case {
    const char* name;
    QStringList shippedAt;  // where a whole shipped tree lies
    QStringList debugOnly;  // a folder called Debug with no Help beside it
    QString executableDir;
    QString expected;  // empty: nowhere
  };
  const Case cases[] = {
      {"build tree", {"src"}, {}, "build", "src"},
      {"a build configuration's Debug folder is not the shipped one", {"src"}, {"build"}, "build", "src"},
      {"installed", {"prefix/share/kavex", "src"}, {}, "prefix/bin", "prefix/share/kavex"},
      {"beside the program", {"app", "src"}, {}, "app", "app"},
      {"nowhere", {}, {"build"}, "build", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(base).removeRecursively();
    QDir().mkpath(base);
    for (const QString& at : c.shippedAt) MakeShippedTree(base + "/" + at);
    for (const QString& at : c.debugOnly) ASSERT_TRUE(WriteFile(base + "/" + at + "/Debug/x.van", "x"));
    const QStringList roots = kavex::ShippedRoots(base + "/" + c.executableDir, base + "/src");
    const QString found = kavex::FindShippedRoot(roots);
    EXPECT_EQ(found, c.expected.isEmpty() ? QString() : QDir::cleanPath(base + "/" + c.expected));
  }
}

TEST(ProgramFolders, TheProgramFolderIsFilledFromTheShippedFoldersAndKeepsTheUsersFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString shipped = dir.filePath("share/kavex");
  MakeShippedTree(shipped);
  // Installed files are read-only.
  QFile::setPermissions(shipped + "/Debug/default0875.van", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  const QString user = dir.filePath("home/.local/share/kavex");

  kavex::ProgramFolderSetup setup = kavex::PrepareProgramFolder(user, shipped);
  EXPECT_EQ(setup.folder, user);
  EXPECT_TRUE(setup.problems.isEmpty()) << setup.problems.join('\n').toStdString();
  for (const char* sub : {"Debug", "Diagrams", "Projectfiles", "Bootloaderfiles"})
    EXPECT_TRUE(QFileInfo(user + "/" + sub).isDir()) << sub;
  for (const char* file : {"Debug/default0875.van", "Debug/default.van", "Projectfiles/Test0873.ps5"})
    EXPECT_EQ(ReadFile(user + "/" + file), ReadFile(shipped + "/" + file)) << file;
  // Neither the help nor the repository's placeholder files are copied.
  EXPECT_FALSE(QFileInfo::exists(user + "/Help"));
  EXPECT_FALSE(QFileInfo::exists(user + "/Diagrams/.gitkeep"));
  // The user's copy of a read-only shipped file is the user's to change.
  EXPECT_TRUE(QFileInfo(user + "/Debug/default0875.van").isWritable());

  // The user changes a set and deletes another; a new file is shipped.
  ASSERT_TRUE(WriteFile(user + "/Debug/default0875.van", "mine"));
  ASSERT_TRUE(QFile::remove(user + "/Debug/default.van"));
  ASSERT_TRUE(WriteFile(shipped + "/Debug/default0918.van", QByteArray(480, '\x04')));
  setup = kavex::PrepareProgramFolder(user, shipped);
  EXPECT_TRUE(setup.problems.isEmpty());
  EXPECT_EQ(ReadFile(user + "/Debug/default0875.van"), "mine");
  EXPECT_EQ(ReadFile(user + "/Debug/default.van"), QByteArray(480, '\x02'));
  EXPECT_EQ(ReadFile(user + "/Debug/default0918.van"), QByteArray(480, '\x04'));
}

// The shipped tree below `dir`, and a file where the user's data folder
// (data/kavex) should be.
void MakeShippedTreeAndBlockTheDataFolder(const QTemporaryDir& dir) {
  ASSERT_TRUE(dir.isValid());
  MakeShippedTree(dir.filePath("shipped"));
  ASSERT_TRUE(WriteFile(dir.filePath("data"), "not a folder"));
}

TEST(ProgramFolders, ADataFolderThatCannotBeMadeIsNamedWithItsReasonAndAStandInTakesItsPlace) {
  QTemporaryDir dir;
  // A file where the user's data folder should be: a stand-in folder is
  // made and filled instead, never the shipped folders written into.
  ASSERT_NO_FATAL_FAILURE(MakeShippedTreeAndBlockTheDataFolder(dir));
  const QString shipped = dir.filePath("shipped");
  const QString standIn = dir.filePath("tmp/kavex-user");
  const kavex::ProgramFolderSetup setup = kavex::PrepareProgramFolder(dir.filePath("data/kavex"), shipped, standIn);
  EXPECT_EQ(setup.folder, standIn);
  EXPECT_FALSE(setup.noStandIn);
  EXPECT_EQ(setup.unusable, dir.filePath("data/kavex"));
  EXPECT_EQ(setup.reason, QDir::toNativeSeparators(dir.filePath("data")) + " ist eine Datei, kein Ordner");
  EXPECT_TRUE(setup.problems.isEmpty());
  EXPECT_TRUE(QFileInfo(standIn + "/Debug/default0875.van").isFile());
  // The stand-in cannot be made either: the shipped folders are read from.
  const kavex::ProgramFolderSetup none =
      kavex::PrepareProgramFolder(dir.filePath("data/kavex"), shipped, dir.filePath("data/tmp"));
  EXPECT_EQ(none.folder, shipped);
  EXPECT_TRUE(none.noStandIn);

  // A sub-folder that cannot be made is named; the others are filled.
  const QString user = dir.filePath("user");
  ASSERT_TRUE(WriteFile(user + "/Projectfiles", "not a folder"));
  const kavex::ProgramFolderSetup partly = kavex::PrepareProgramFolder(user, shipped);
  EXPECT_EQ(partly.folder, user);
  ASSERT_EQ(partly.problems.size(), 1);
  EXPECT_TRUE(partly.problems[0].contains("Projectfiles"));
  EXPECT_TRUE(partly.problems[0].endsWith("ist eine Datei, kein Ordner")) << partly.problems[0].toStdString();
  EXPECT_TRUE(QFileInfo(user + "/Debug/default0875.van").isFile());
}

TEST(ProgramFolders, TheStandInCarriesTheUsersNumber) {
  EXPECT_EQ(kavex::TemporaryDataFolder(), QDir(QDir::tempPath()).filePath(QStringLiteral("kavex-%1").arg(getuid())));
}

// A folder of the stand-in's name that is not the user's alone (made in
// advance by another user, writable by others, a link) is not used: a new
// private folder beside it is, and the start names both. One of the user's
// own is used, made private.
TEST(ProgramFolders, AStandInThatIsNotTheUsersAloneIsNotUsed) {
  QTemporaryDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeShippedTreeAndBlockTheDataFolder(dir));
  const QString shipped = dir.filePath("shipped");
  const QString userFolder = dir.filePath("data/kavex");
  const auto everyone = OpenToAll();
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  struct Case {
    const char* name;
    std::function<bool(const QString&)> make;  // false: cannot be made by this user
    QString why;                               // empty: used
  };
  const Case cases[] = {
      {"another user's, writable by all",
       [&](const QString& f) {
         return QDir().mkpath(f) && QFile::setPermissions(f, everyone) &&
                chown(QFile::encodeName(f), 12345, 12345) == 0;
       },
       QStringLiteral("er gehört einem anderen Benutzer (Nummer 12345)")},
      {"the user's own, writable by others",
       [&](const QString& f) { return QDir().mkpath(f) && QFile::setPermissions(f, everyone); },
       QStringLiteral("andere Benutzer dürfen in ihn schreiben")},
      {"a link to a folder of the user's own",
       [&](const QString& f) { return QDir().mkpath(f + "-target") && QFile::link(f + "-target", f); },
       QStringLiteral("er ist eine Verknüpfung")},
      {"the user's own, readable by others", [&](const QString& f) { return QDir().mkpath(f); }, QString()},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString standIn = dir.filePath(QStringLiteral("tmp%1/kavex-%2").arg(++n).arg(getuid()));
    if (!c.make(standIn)) {
      std::cout << "skipped (this user cannot make it): " << c.name << "\n";
      continue;
    }
    const QStringList before = QDir(standIn).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const kavex::ProgramFolderSetup setup = kavex::PrepareProgramFolder(userFolder, shipped, standIn);
    EXPECT_FALSE(setup.noStandIn);
    const QFileInfo used(setup.folder);
    EXPECT_EQ(used.ownerId(), getuid());
    EXPECT_EQ(used.permissions() &
                  ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              ownerOnly);
    EXPECT_TRUE(QFileInfo(setup.folder + "/Debug/default0875.van").isFile());
    if (c.why.isEmpty()) {
      EXPECT_EQ(setup.folder, standIn);
      EXPECT_TRUE(setup.problems.isEmpty()) << setup.problems.join('\n').toStdString();
      continue;
    }
    EXPECT_NE(setup.folder, standIn);
    EXPECT_TRUE(setup.folder.startsWith(standIn + "-")) << setup.folder.toStdString();
    EXPECT_EQ(
        setup.problems,
        QStringList{
            QStringLiteral("Der Ordner %1 wird nicht benutzt: %2.").arg(QDir::toNativeSeparators(standIn), c.why)});
    // Nothing went into the refused folder.
    EXPECT_EQ(QDir(standIn).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  }
}

// Two starts while the stand-in's own name is not the user's alone: the
// first makes a private folder beside it, the second finds it again with
// what was saved there, and makes no other. Folders of the same shape that
// are not the user's alone (open to others, another user's, a link, a
// file) are never taken; of the user's own, the one changed last is.
TEST(ProgramFolders, TheUsersOwnStandInIsFoundAgainAtTheNextStart) {
  QTemporaryDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeShippedTreeAndBlockTheDataFolder(dir));
  const QString shipped = dir.filePath("shipped");
  const QString userFolder = dir.filePath("data/kavex");
  const QString standIn = dir.filePath(QStringLiteral("tmp/kavex-%1").arg(getuid()));
  ASSERT_TRUE(QDir().mkpath(standIn));
  ASSERT_TRUE(QFile::setPermissions(standIn, OpenToAll()));  // not the user's alone
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  QStringList notTheUsersAlone = {standIn + "-Open01", standIn + "-Link01", standIn + "-File01"};
  ASSERT_TRUE(QDir().mkpath(notTheUsersAlone[0]));
  ASSERT_TRUE(QFile::setPermissions(notTheUsersAlone[0], ReadableByAll() | QFileDevice::WriteOwner));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
  ASSERT_TRUE(QFile::setPermissions(dir.filePath("elsewhere"), ownerOnly));
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), notTheUsersAlone[1]));
  ASSERT_TRUE(WriteFile(notTheUsersAlone[2], "a file"));
  const QString anothers = standIn + "-Other1";
  ASSERT_TRUE(QDir().mkpath(anothers));
  ASSERT_TRUE(QFile::setPermissions(anothers, ownerOnly));
  if (chown(QFile::encodeName(anothers), 12345, 12345) == 0) notTheUsersAlone << anothers;
  else ASSERT_TRUE(QDir().rmdir(anothers)) << "this user cannot give a folder away";
  const auto standIns = [&] {
    return QDir(dir.filePath("tmp"))
        .entryList({QStringLiteral("kavex-%1-*").arg(getuid())}, QDir::AllEntries | QDir::System, QDir::Name);
  };
  const QStringList beforeFirst = standIns();

  const kavex::ProgramFolderSetup first = kavex::PrepareProgramFolder(userFolder, shipped, standIn);
  ASSERT_FALSE(first.noStandIn);
  EXPECT_TRUE(first.folder.startsWith(standIn + "-")) << first.folder.toStdString();
  EXPECT_FALSE(notTheUsersAlone.contains(first.folder)) << first.folder.toStdString();
  EXPECT_EQ(standIns().size(), beforeFirst.size() + 1);
  ASSERT_TRUE(WriteFile(first.folder + "/Projectfiles/yesterday.ps5", "saved in the first run"));

  const kavex::ProgramFolderSetup second = kavex::PrepareProgramFolder(userFolder, shipped, standIn);
  EXPECT_EQ(second.folder, first.folder);
  EXPECT_EQ(ReadFile(second.folder + "/Projectfiles/yesterday.ps5"), "saved in the first run");
  EXPECT_EQ(standIns().size(), beforeFirst.size() + 1);  // none made at the second start
  EXPECT_EQ(second.problems, first.problems);            // the refused name is said again
  EXPECT_EQ(QFileInfo(second.folder).permissions() &
                ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            ownerOnly);

  // An older folder of the user's own beside it: the one used last stays.
  const QString older = standIn + "-Older1";
  ASSERT_TRUE(QDir().mkpath(older));
  ASSERT_TRUE(QFile::setPermissions(older, ownerOnly));
  const struct timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(older).constData(), anHourAgo, 0), 0);
  EXPECT_EQ(kavex::PrepareProgramFolder(userFolder, shipped, standIn).folder, first.folder);
}

// A data folder that is there but takes no file (read-only): the folder and
// the reason are named, and the stand-in takes its place.
TEST(ProgramFolders, ADataFolderThatTakesNoFileIsNamedAndAStandInTakesItsPlace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto readable = ReadableByAll();
  const auto all = OpenToAll();
  ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner));
  const QString shipped = dir.filePath("shipped");
  MakeShippedTree(shipped);
  const QString tmp = dir.filePath("tmp");
  ASSERT_TRUE(QDir().mkpath(tmp));
  ASSERT_TRUE(QFile::setPermissions(tmp, all));
  struct Case {
    const char* name;
    QString locked;  // the folder made read-only, below the data folder
    QString reasonFolder;
  };
  const QString data = dir.filePath("data/kavex");
  const Case cases[] = {
      {"an empty read-only data folder", data, data + "/Debug"},
      {"a read-only sub-folder", data + "/Diagrams", data + "/Diagrams"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir.filePath("data")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(c.locked));
    for (QString f = c.locked; f.startsWith(dir.filePath("data")); f = QFileInfo(f).path())
      ASSERT_TRUE(QFile::setPermissions(f, all));
    ASSERT_TRUE(QFile::setPermissions(c.locked, readable));
    const QString standIn = QDir(tmp).filePath(QStringLiteral("kavex-%1").arg(++n));
    kavex::ProgramFolderSetup setup;
    {
      const OrdinaryFileUser ordinary;
      if (!ordinary.PermissionsBite()) GTEST_SKIP() << "this user writes into any folder";
      setup = kavex::PrepareProgramFolder(data, shipped, standIn);
    }
    EXPECT_EQ(setup.unusable, data);
    EXPECT_TRUE(setup.unwritable);
    EXPECT_EQ(setup.reason, QDir::toNativeSeparators(c.reasonFolder) + QStringLiteral(": Zugriff verweigert"));
    EXPECT_EQ(setup.folder, standIn);
    EXPECT_FALSE(setup.noStandIn);
    EXPECT_TRUE(QFileInfo(standIn + "/Debug/default0875.van").isFile());
    QFile::setPermissions(c.locked, all);
  }
}

// The files below a folder, by relative path, leaving out hidden ones.
QStringList FilesBelow(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

TEST(ProgramFolders, AnInstallationPutsTheProgramTheSimulatorAndTheShippedFoldersWhereTheyAreFound) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QProcess install;
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(KAVEX_CMAKE_COMMAND),
                {"--install", QStringLiteral(KAVEX_BINARY_DIR), "--prefix", prefix.path()});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

  for (const char* program : {"bin/kavex", "bin/convsim"})
    EXPECT_TRUE(QFileInfo(prefix.filePath(program)).isExecutable()) << program;
  // Found from the installed program's folder alone, not from the sources.
  const QString root = kavex::FindShippedRoot(kavex::ShippedRoots(prefix.filePath("bin"), QString()));
  ASSERT_EQ(root, prefix.filePath("share/kavex"));
  const QDir source(QStringLiteral(KAVEX_SOURCE_DIR));
  for (const QString& folder : kavex::kShippedFolders) {
    SCOPED_TRACE(folder.toStdString());
    if (!source.exists(folder)) continue;
    EXPECT_TRUE(QFileInfo(QDir(root).filePath(folder)).isDir());
    EXPECT_EQ(FilesBelow(QDir(root).filePath(folder)), FilesBelow(source.filePath(folder)));
  }
}

}  // namespace

}  // namespace programfolders_test
}  // namespace
