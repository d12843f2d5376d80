// The configuration keys as settings: defaults, values from the settings
// file, and the key in force at program start.
#include <QFile>
#include <QTemporaryDir>

#include "common/configkeys.h"
#include "common/linkstate.h"
#include "link/configkeysettings.h"
#include "support/program_fixture.h"

namespace {

class ConfigKeySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath(QStringLiteral("kavex.ini"));
    kavex::SetSettingsFile(file);
  }
  void TearDown() override { kavex::SetSettingsFile(QString()); }

  void WriteFile(const QByteArray& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QTemporaryDir dir;
  QString file;
};

TEST_F(ConfigKeySettingsTest, WithoutAFileTheBuiltInKeysHold) {
  const kavex::ConfigKeySet keys = kavex::ConfigKeys();
  EXPECT_EQ(keys.Default, kavex::kConfigKeyDefault);
  EXPECT_EQ(keys.Alt, kavex::kConfigKeyAlt);
  EXPECT_EQ(keys.Gen2004, kavex::kConfigKeyGen2004);
  EXPECT_EQ(keys.Gen2003, kavex::kConfigKeyGen2003);
  EXPECT_EQ(keys.Gen2002, kavex::kConfigKeyGen2002);
}

TEST_F(ConfigKeySettingsTest, TheFileOverridesEachKeyAndBadEntriesAreIgnored) {
  WriteFile(
      "[ConfigKeys]\n"
      "ConfigKeyDefault=12 34\n"
      "ConfigKeyAlt=0xAB 0xCD\n"
      "ConfigKeyGen2004=5678\n"
      "ConfigKeyGen2003=not a key\n"
      "ConfigKeyGen2002=12 34 56\n");
  const kavex::ConfigKeySet keys = kavex::ConfigKeys();
  EXPECT_EQ(keys.Default, (kavex::ConfigKey{0x12, 0x34}));
  EXPECT_EQ(keys.Alt, (kavex::ConfigKey{0xAB, 0xCD}));
  EXPECT_EQ(keys.Gen2004, (kavex::ConfigKey{0x56, 0x78}));
  EXPECT_EQ(keys.Gen2003, kavex::kConfigKeyGen2003);
  EXPECT_EQ(keys.Gen2002, kavex::kConfigKeyGen2002);
}

TEST_F(ConfigKeySettingsTest, StoredKeysAreReadBack) {
  EXPECT_TRUE(kavex::StoreConfigKey(QStringLiteral("ConfigKeyGen2003"), {0x01, 0xFE}));
  EXPECT_FALSE(kavex::StoreConfigKey(QStringLiteral("SomethingElse"), {0x01, 0xFE}));
  EXPECT_EQ(kavex::ConfigKeys().Gen2003, (kavex::ConfigKey{0x01, 0xFE}));
  EXPECT_EQ(kavex::ConfigKeys().Default, kavex::kConfigKeyDefault);
}

class StartKeyTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("kavex.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ConfigKeys]\nConfigKeyDefault=61 62\n");
    f.close();
    kavex::SetSettingsFile(f.fileName());
    ConfigKey1 = 0;
    ConfigKey2 = 0;
    ProgramTest::SetUp();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    kavex::SetSettingsFile(QString());
  }
  QTemporaryDir dir;
};

TEST_F(StartKeyTest, TheProgramStartsWithTheDefaultKeyOfTheSettings) {
  EXPECT_EQ(ConfigKey1, 0x61);
  EXPECT_EQ(ConfigKey2, 0x62);
  EXPECT_EQ(kavex::ActiveConfigKey(), (kavex::ConfigKey{0x61, 0x62}));
}

}  // namespace
