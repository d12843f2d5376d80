// The program started with configuration keys from a settings file of the
// test's own: the key in force, and the message about entries that are not
// keys.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/configkeys.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "support/program_fixture.h"

namespace {
namespace settings_start_test {

namespace {

// The program started with a settings file of the test's own.
class SettingsStartTest : public ProgramTest {
 protected:
  explicit SettingsStartTest(const char* ini) : ini_(ini) {}
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("kavex.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini_);
    f.close();
    kavex::SetSettingsFile(f.fileName());
    kavex::SetActiveConfigKey({0, 0});
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    kavex::SetSettingsFile(QString());
  }
  QTemporaryDir dir;

 private:
  const char* ini_;
};

class StartKeyTest : public SettingsStartTest {
 protected:
  StartKeyTest() : SettingsStartTest("[ConfigKeys]\nConfigKeyDefault=61 62\n") {}
};

TEST_F(StartKeyTest, TheProgramStartsWithTheDefaultKeyOfTheSettings) {
  EXPECT_EQ(kavex::ActiveConfigKey()[0], 0x61);
  EXPECT_EQ(kavex::ActiveConfigKey()[1], 0x62);
  EXPECT_EQ(kavex::ActiveConfigKey(), (kavex::ConfigKey{0x61, 0x62}));
  for (const kavex::MessageBoxCall& m : startupMessages)
    EXPECT_FALSE(m.text.startsWith(QStringLiteral("Einstellungsdatei"))) << m.text.toStdString();
}

class BadStartKeyTest : public SettingsStartTest {
 protected:
  BadStartKeyTest()
      : SettingsStartTest("[ConfigKeys]\nConfigKeyDefault=61 6\nConfigKeyAlt=41 4C\nConfigKeyGen2004=20 04 00\n") {}
};

// A key the settings file holds only in part: the program says so at start,
// naming the file and the entries (not their values), and uses the built-in
// key rather than part of the entry.
TEST_F(BadStartKeyTest, TheProgramNamesTheFileAndTheBadEntriesAndKeepsTheBuiltInKey) {
  EXPECT_EQ(kavex::ActiveConfigKey(), kavex::kConfigKeyDefault);
  std::vector<kavex::MessageBoxCall> said;
  for (const kavex::MessageBoxCall& m : startupMessages)
    if (m.text.startsWith(QStringLiteral("Einstellungsdatei"))) said.push_back(m);
  ASSERT_EQ(said.size(), 1u);
  const QString file = QDir::toNativeSeparators(dir.filePath(QStringLiteral("kavex.ini")));
  EXPECT_EQ(said[0].text,
            QStringLiteral("Einstellungsdatei ") + file +
                QStringLiteral(":\nConfigKeyDefault, ConfigKeyGen2004 sind keine zwei Hexadezimal-Bytes (wie 4B 58); "
                               "die eingebauten Schlüssel werden verwendet."));
  EXPECT_FALSE(said[0].text.contains(QStringLiteral("61 6")));
  EXPECT_EQ(said[0].flags, kavex::MB_ICONEXCLAMATION);
}

// A settings file that cannot be read (here a folder of its name): the
// start says so, naming the file and the reason.
class UnreadableSettingsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("kavex.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    kavex::SetSettingsFile(path);
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    kavex::SetSettingsFile(QString());
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(UnreadableSettingsTest, TheStartNamesTheFileAndWhy) {
  QStringList said;
  for (const kavex::MessageBoxCall& m : startupMessages) said << m.text;
  EXPECT_TRUE(said.contains(QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden: ist ein Ordner.\n"
                                           "Die eingebauten Schlüssel und Ordner werden verwendet.")
                                .arg(QDir::toNativeSeparators(path))))
      << said.join('|').toStdString();
  EXPECT_EQ(kavex::ActiveConfigKey(), kavex::kConfigKeyDefault);
}

// A settings file that KAVEX_SETTINGS names and that is not there: the start
// says so, naming the file, and makes it there (empty, so the built-in keys
// hold); a start with the file there says nothing of it. Where it cannot be
// made, the start says why.
class NamedSettingsFileTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedEnvironment_ = qgetenv("KAVEX_SETTINGS");
    kavex::SetSettingsFile(QString());
  }
  void TearDown() override {
    if (started_) ProgramTest::TearDown();
    qputenv("KAVEX_SETTINGS", savedEnvironment_);
  }
  // The program started with KAVEX_SETTINGS naming `path`; what it said of
  // the settings file.
  QStringList StartWith(const QString& path) {
    qputenv("KAVEX_SETTINGS", path.toLocal8Bit());
    ProgramTest::SetUp();
    started_ = true;
    QStringList said;
    for (const kavex::MessageBoxCall& m : startupMessages)
      if (m.text.contains(QStringLiteral("Einstellungsdatei"))) said << m.text;
    return said;
  }
  QTemporaryDir dir;

 private:
  QByteArray savedEnvironment_;
  bool started_ = false;
};

TEST_F(NamedSettingsFileTest, AMissingFileIsMadeThereAndTheStartSaysSo) {
  const QString path = dir.filePath(QStringLiteral("new/folder/kavex.ini"));
  const QStringList said = StartWith(path);
  ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
  EXPECT_EQ(said[0], QStringLiteral("Die Einstellungsdatei %1 gab es nicht; eine neue, leere Einstellungsdatei wurde "
                                    "dort angelegt.\nBis sie Schlüssel enthält, werden die eingebauten Schlüssel und "
                                    "Ordner verwendet.")
                         .arg(QDir::toNativeSeparators(path)));
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(QFileInfo(path).size(), 0);
  EXPECT_EQ(kavex::ActiveConfigKey(), kavex::kConfigKeyDefault);
  // The next start finds it and says nothing of it.
  EXPECT_EQ(kavex::SettingsFileReport(), QString());
}

TEST_F(NamedSettingsFileTest, AFileThatCannotBeMadeIsNamedWithTheReason) {
  QFile blocker(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = dir.filePath(QStringLiteral("plain/kavex.ini"));
  const QStringList said = StartWith(path);
  ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
  EXPECT_TRUE(said[0].startsWith(
      QStringLiteral("Die Einstellungsdatei %1 gibt es nicht, und sie kann dort nicht angelegt werden: ")
          .arg(QDir::toNativeSeparators(path))))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("plain")))))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].endsWith(QStringLiteral("Die eingebauten Schlüssel und Ordner werden verwendet.")));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("plain"))).isFile());
  EXPECT_EQ(kavex::ActiveConfigKey(), kavex::kConfigKeyDefault);
}

}  // namespace

}  // namespace settings_start_test
}  // namespace
