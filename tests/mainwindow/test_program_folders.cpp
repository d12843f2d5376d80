// The program started from a folder that has nothing to do with it (as a
// desktop launcher starts it in the home folder) on a machine where it never
// ran: it finds its own folders, fills the user's program folder, and every
// window that works in them opens without a folder error.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include "common/filemessage.h"
#include "common/programfolders.h"
#include "curves/sp_1.h"
#include "mainwindow/language_texts.h"
#include "monitor/debug_0875.h"
#include "monitor/start_stop.h"
#include "monitor/unit8.h"
#include "support/core/ordinary_file_user.h"
#include "support/road_support.h"

namespace {
namespace program_folders_test {

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class StartedElsewhereTest : public road::RoadTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(home.isValid());
    startDir = QDir::currentPath();
    savedData = qgetenv("KAVEX_DATA_DIR");
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // A user data folder that does not exist yet.
    userFolder = QDir(home.path()).filePath(QStringLiteral(".local/share/kavex"));
    qputenv("KAVEX_DATA_DIR", userFolder.toLocal8Bit());
    RoadTest::SetUp();
  }
  void TearDown() override {
    if (Form8) Form8->hide();
    RoadTest::TearDown();
    sim.stop();
    qputenv("KAVEX_DATA_DIR", savedData);
    QDir::setCurrent(startDir);
  }

  QTemporaryDir elsewhere, home;
  QString startDir, userFolder;
  QByteArray savedData;
  kavex::sim::SimulatedConverter sim;
};

TEST_F(StartedElsewhereTest, EveryWindowFindsItsFolderAndTheUsersFilesGoToTheDataFolder) {
  // The program folder is the user's, filled from the shipped folders; the
  // folder the program was started in stays empty.
  EXPECT_EQ(Form1->ProgramDir.toStdString(), userFolder.toStdString());
  const QString shippedDebug = kavex::ShippedFolder(QStringLiteral("Debug"));
  ASSERT_TRUE(QFileInfo(shippedDebug).isDir()) << shippedDebug.toStdString();
  for (const QString& name : QDir(shippedDebug).entryList(QDir::Files))
    EXPECT_EQ(ReadAll(userFolder + "/Debug/" + name), ReadAll(shippedDebug + "/" + name)) << name.toStdString();

  // Start: the converter is found and read.
  UsePorts({StartSim(sim)});
  PressStart();
  ASSERT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
  ASSERT_EQ(kavex::Link().TypeCode(), QStringLiteral("0875"));

  struct Case {
    const char* what;
    std::function<void()> open;
    kavex::KavexForm* window;  // shown modally, closed at once by the fixture
  };
  const Case cases[] = {
      {"Tools > Start_Stop Platform", [] { user::Choose(Formstart->StartStopPlatform1); }, StartStop},
      {"Tools > DebugTool", [] { user::Choose(Formstart->DebugTool); }, Form7},
      {"curve editor", [] { user::Click(Formstart->Panel7); }, Formkennlinien},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modals.clear();
    c.open();
    EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals[0].form, c.window->objectName());
  }
  // The console loaded the converter's default variable set.
  EXPECT_TRUE(Form7->DefaultLoaded()) << "no default set";

  // Collect Data opens beside the main window with the default set.
  user::Choose(Formstart->CollectData1);
  EXPECT_TRUE(Form8->isVisible());
  EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
  EXPECT_EQ(QDir::currentPath().toStdString(), (userFolder + "/Debug").toStdString());
  Form8->hide();

  // The help opens the shipped file.
  helpOpened.clear();
  user::Choose(Formstart->Help1);
  ASSERT_EQ(helpOpened.size(), 1u);
  EXPECT_TRUE(QFileInfo(helpOpened[0]).isFile()) << helpOpened[0].toStdString();
  EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();

  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// The user's data folder cannot be made (KAVEX_DATA_DIR below a file): the
// start says so, naming the folder and the reason, and the program works in
// a stand-in folder; nothing is written into the shipped folders.
class DataFolderCannotBeMadeTest : public road::RoadTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(tmp.isValid());
    savedData = qgetenv("KAVEX_DATA_DIR");
    savedTmp = qgetenv("TMPDIR");
    QFile blocker(QDir(home.path()).filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    userFolder = QDir(home.path()).filePath(QStringLiteral("data/kavex"));
    qputenv("KAVEX_DATA_DIR", userFolder.toLocal8Bit());
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    shippedBefore = Listing(kavex::ShippedRoot());
    BeforeStart();
    RoadTest::SetUp();
  }
  // What is there before the program starts.
  virtual void BeforeStart() {}
  void TearDown() override {
    RoadTest::TearDown();
    qputenv("KAVEX_DATA_DIR", savedData);
    if (savedTmp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTmp);
  }
  // The program's folders below the shipped root (those it ships and those
  // it would make), their files with sizes and times.
  static QStringList Listing(const QString& root) {
    QStringList out;
    for (const QString& name : kavex::kShippedFolders + kavex::kProgramSubfolders) {
      const QString folder = QDir(root).filePath(name);
      out << folder + (QFileInfo(folder).isDir() ? QStringLiteral(" folder") : QStringLiteral(" none"));
      QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QFileInfo info(it.next());
        out << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                   info.lastModified().toString(Qt::ISODateWithMs);
      }
    }
    out.sort();
    return out;
  }

  QTemporaryDir home, tmp;
  QString userFolder;
  QByteArray savedData, savedTmp;
  QStringList shippedBefore;
};

TEST_F(DataFolderCannotBeMadeTest, TheStartSaysSoAndTheFilesGoToAStandInNotIntoTheInstallation) {
  const QString standIn = Form1->ProgramDir;
  EXPECT_TRUE(standIn.startsWith(tmp.path() + QStringLiteral("/kavex-"))) << standIn.toStdString();
  QStringList said;
  for (const kavex::MessageBoxCall& m : startupMessages) {
    if (!m.text.startsWith(QStringLiteral("Der Datenordner"))) continue;
    said << m.text;
    EXPECT_EQ(m.caption, QStringLiteral("Achtung !"));
  }
  ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
  EXPECT_TRUE(
      said[0].startsWith(QStringLiteral("Der Datenordner %1 kann nicht angelegt werden: %2 ist eine Datei, kein "
                                        "Ordner.\n")
                             .arg(QDir::toNativeSeparators(userFolder),
                                  QDir::toNativeSeparators(QDir(home.path()).filePath(QStringLiteral("data"))))))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(standIn))) << said[0].toStdString();
  // The stand-in holds the shipped sets; the project dialog starts there.
  EXPECT_TRUE(QFileInfo(standIn + QStringLiteral("/Debug/default0875.van")).isFile());
  PressStart();
  messages.clear();
  user::Choose(Formstart->Projektspeichern1);
  ASSERT_EQ(fileDialogs.size(), 1u);
  EXPECT_EQ(QDir(fileDialogs[0].folder).canonicalPath(),
            QDir(standIn + QStringLiteral("/Projectfiles")).canonicalPath());
  EXPECT_EQ(Listing(kavex::ShippedRoot()), shippedBefore);
}

// The temporary folder holds a folder of the stand-in's name made in advance
// by another user (or, where this user cannot give a folder away, one of
// this user's that everyone may write into): it is not used, and the start
// names the folder that is.
class PlantedStandInTest : public DataFolderCannotBeMadeTest {
 protected:
  void BeforeStart() override {
    planted = QDir(tmp.path()).filePath(QStringLiteral("kavex-%1").arg(getuid()));
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_TRUE(QFile::setPermissions(planted, QFileDevice::Permissions(0x7077)));
    QFile bait(QDir(planted).filePath(QStringLiteral("Debug")));  // a file where a folder should be
    ASSERT_TRUE(bait.open(QIODevice::WriteOnly));
    bait.close();
    otherUser = chown(QFile::encodeName(planted).constData(), 12345, 12345) == 0;
  }
  QString planted;
  bool otherUser = false;
};

TEST_F(PlantedStandInTest, AFolderOfTheStandInsNameThatIsNotTheUsersAloneIsNotUsed) {
  const QString used = Form1->ProgramDir;
  EXPECT_NE(used, planted);
  EXPECT_TRUE(used.startsWith(planted + QStringLiteral("-"))) << used.toStdString();
  EXPECT_EQ(QFileInfo(used).ownerId(), getuid());
  EXPECT_TRUE(QFileInfo(used + QStringLiteral("/Debug/default0875.van")).isFile());
  EXPECT_EQ(QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Debug")});
  QStringList said;
  for (const kavex::MessageBoxCall& m : startupMessages)
    if (m.text.startsWith(QStringLiteral("Der Datenordner"))) said << m.text;
  ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
  // The folder the files go to is the one really used, and the one passed
  // over is named with the reason.
  EXPECT_TRUE(said[0].contains(QStringLiteral("werden vorerst in %1 gespeichert").arg(QDir::toNativeSeparators(used))))
      << said[0].toStdString();
  const QString why = otherUser ? QStringLiteral("er gehört einem anderen Benutzer (Nummer 12345)")
                                : QStringLiteral("andere Benutzer dürfen in ihn schreiben");
  EXPECT_TRUE(said[0].endsWith(
      QStringLiteral("\nDer Ordner %1 wird nicht benutzt: %2.").arg(QDir::toNativeSeparators(planted), why)))
      << said[0].toStdString();
}

// A data folder that is there but read-only: the start names it, why, and
// the folder the files go to instead.
TEST(ProgramFolderMessage, AReadOnlyDataFolderIsNamedWithTheFolderTheFilesGoTo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto readable = ReadableByAll();
  const auto all = OpenToAll();
  ASSERT_TRUE(QFile::setPermissions(dir.path(), all));
  const QString data = dir.filePath(QStringLiteral("kavex"));
  ASSERT_TRUE(QDir().mkpath(data));
  ASSERT_TRUE(QFile::setPermissions(data, readable));
  const QString standIn = dir.filePath(QStringLiteral("kavex-tmp"));
  kavex::ProgramFolderSetup setup;
  {
    const OrdinaryFileUser ordinary;
    if (!ordinary.PermissionsBite()) GTEST_SKIP() << "this user writes into any folder";
    setup = kavex::PrepareProgramFolder(data, QString(), standIn);
  }
  QFile::setPermissions(data, all);
  ASSERT_EQ(setup.folder, standIn);
  const QString shownData = QDir::toNativeSeparators(data);
  const QString shownDebug = QDir::toNativeSeparators(data + QStringLiteral("/Debug"));
  const QString shownStandIn = QDir::toNativeSeparators(standIn);
  kavex::SetReasonLanguage(0);
  EXPECT_EQ(kavex::lang::ProgramFolderText(setup, 0),
            QStringLiteral("Im Datenordner %1 kann nichts gespeichert werden: %2: Zugriff verweigert.\n"
                           "Projekte, Variablensätze, Kennlinien und Sicherungen werden vorerst in %3 gespeichert, "
                           "einem vorläufigen Ordner, der beim Neustart des Rechners verloren gehen kann.\n"
                           "Bitte den Datenordner beschreibbar machen oder mit KAVEX_DATA_DIR einen anderen nennen.")
                .arg(shownData, shownDebug, shownStandIn));
  EXPECT_TRUE(kavex::lang::ProgramFolderText(setup, 1).startsWith(
      QStringLiteral("Nothing can be saved in the data folder %1: ").arg(shownData)));
  EXPECT_TRUE(kavex::lang::ProgramFolderText(setup, 1).contains(shownStandIn));
}

}  // namespace

}  // namespace program_folders_test
}  // namespace
