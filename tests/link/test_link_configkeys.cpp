// The configuration keys as settings: defaults, values from the settings
// file, and the key in force at program start.
#include <QDir>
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

TEST_F(ConfigKeySettingsTest, TheFileOverridesEachKeyAndBadEntriesKeepTheBuiltInKeyAndAreNamed) {
  WriteFile(
      "[ConfigKeys]\n"
      "ConfigKeyDefault=12 34\n"
      "ConfigKeyAlt=0xAB 0xCD\n"
      "ConfigKeyGen2004=5678\n"
      "ConfigKeyGen2003=not a key\n"
      "ConfigKeyGen2002=12 34 56\n");
  QStringList bad;
  const kavex::ConfigKeySet keys = kavex::ReadConfigKeys(&bad);
  EXPECT_EQ(keys.Default, (kavex::ConfigKey{0x12, 0x34}));
  EXPECT_EQ(keys.Alt, (kavex::ConfigKey{0xAB, 0xCD}));
  EXPECT_EQ(keys.Gen2004, (kavex::ConfigKey{0x56, 0x78}));
  EXPECT_EQ(keys.Gen2003, kavex::kConfigKeyGen2003);
  EXPECT_EQ(keys.Gen2002, kavex::kConfigKeyGen2002);
  EXPECT_EQ(bad, (QStringList{QStringLiteral("ConfigKeyGen2003"), QStringLiteral("ConfigKeyGen2002")}));
  EXPECT_EQ(kavex::ConfigKeys().Gen2002, kavex::kConfigKeyGen2002);
}

// Text that holds a key only in part is no key: never half of it.
TEST(ConfigKeyText, OnlyTwoWholeHexadecimalBytesAreAKey) {
  struct Case {
    const char* text;
    bool ok;
    kavex::ConfigKey key;
  };
  const Case cases[] = {
      {"4B 58", true, {0x4B, 0x58}},   {"4b58", true, {0x4B, 0x58}},    {"0x4B 0X58", true, {0x4B, 0x58}},
      {"4B,58", true, {0x4B, 0x58}},   {" 4B\t58 ", true, {0x4B, 0x58}}, {"0x4B58", true, {0x4B, 0x58}},
      {"4B 5", false, {}},             {"4 B58", false, {}},            {"4B 58 99", false, {}},
      {"4B58 ", true, {0x4B, 0x58}},   {"4B5", false, {}},              {"4B588", false, {}},
      {"0x0x4B 58", false, {}},        {"4G 58", false, {}},            {"+4B 58", false, {}},
      {"", false, {}},                 {"0x 4B58", false, {}},          {"4B\xC2\xA0" "58", false, {}},
  };
  for (const Case& c : cases) {
    kavex::ConfigKey key{0xEE, 0xEE};
    EXPECT_EQ(kavex::ParseConfigKey(QString::fromUtf8(c.text), &key), c.ok) << c.text;
    EXPECT_EQ(key, c.ok ? c.key : (kavex::ConfigKey{0xEE, 0xEE})) << c.text;
  }
}

TEST_F(ConfigKeySettingsTest, StoredKeysAreReadBack) {
  EXPECT_TRUE(kavex::StoreConfigKey(QStringLiteral("ConfigKeyGen2003"), {0x01, 0xFE}));
  EXPECT_FALSE(kavex::StoreConfigKey(QStringLiteral("SomethingElse"), {0x01, 0xFE}));
  EXPECT_EQ(kavex::ConfigKeys().Gen2003, (kavex::ConfigKey{0x01, 0xFE}));
  EXPECT_EQ(kavex::ConfigKeys().Default, kavex::kConfigKeyDefault);
}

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
    ConfigKey1 = 0;
    ConfigKey2 = 0;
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
  EXPECT_EQ(ConfigKey1, 0x61);
  EXPECT_EQ(ConfigKey2, 0x62);
  EXPECT_EQ(kavex::ActiveConfigKey(), (kavex::ConfigKey{0x61, 0x62}));
  for (const kavex::MessageBoxCall& m : startupMessages)
    EXPECT_FALSE(m.text.startsWith(QStringLiteral("Settings file"))) << m.text.toStdString();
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
    if (m.text.startsWith(QStringLiteral("Settings file"))) said.push_back(m);
  ASSERT_EQ(said.size(), 1u);
  const QString file = QDir::toNativeSeparators(dir.filePath(QStringLiteral("kavex.ini")));
  EXPECT_EQ(said[0].text,
            QStringLiteral("Settings file ") + file +
                QStringLiteral(":\nConfigKeyDefault, ConfigKeyGen2004 are not two hexadecimal bytes (such as 4B 58); "
                               "the built-in keys are used."));
  EXPECT_FALSE(said[0].text.contains(QStringLiteral("61 6")));
  EXPECT_EQ(said[0].flags, kavex::MB_ICONEXCLAMATION);
}

}  // namespace
