// The configuration keys as settings: defaults and values from the settings
// file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/configkeys.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"

namespace {
namespace link_configkeys_test {

namespace {

// Each test gets its own temporary settings file: SetUp points the key settings at it and TearDown
// clears that again, so nothing a test writes reaches the next one.
class ConfigKeySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The file is only named here, not created, so a test that never calls WriteFile runs with no
    // settings file at all.
    file = dir.filePath(QStringLiteral("kavex.ini"));
    kavex::SetSettingsFile(file);
  }
  void TearDown() override { kavex::SetSettingsFile(QString()); }

  // WriteFile replaces the whole file, and f closes when it leaves scope, before the test reads
  // the keys back.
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
  // Entries that do not parse are named in bad in key order, while their keys keep the built-in
  // values; "5678" counts as two whole bytes, 0x56 and 0x78.
  const kavex::ConfigKeySet keys = kavex::ReadConfigKeys(&bad);
  EXPECT_EQ(keys.Default, (kavex::ConfigKey{0x12, 0x34}));
  EXPECT_EQ(keys.Alt, (kavex::ConfigKey{0xAB, 0xCD}));
  EXPECT_EQ(keys.Gen2004, (kavex::ConfigKey{0x56, 0x78}));
  EXPECT_EQ(keys.Gen2003, kavex::kConfigKeyGen2003);
  EXPECT_EQ(keys.Gen2002, kavex::kConfigKeyGen2002);
  EXPECT_EQ(bad, (QStringList{QStringLiteral("ConfigKeyGen2003"), QStringLiteral("ConfigKeyGen2002")}));
  // ConfigKeys reads the same file, and for the bad entry it also gives the built-in key.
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
      {"4B 58", true, {0x4B, 0x58}},
      {"4b58", true, {0x4B, 0x58}},
      {"0x4B 0X58", true, {0x4B, 0x58}},
      {"4B,58", true, {0x4B, 0x58}},
      {" 4B\t58 ", true, {0x4B, 0x58}},
      {"0x4B58", true, {0x4B, 0x58}},
      {"4B 5", false, {}},
      {"4 B58", false, {}},
      {"4B 58 99", false, {}},
      {"4B58 ", true, {0x4B, 0x58}},
      {"4B5", false, {}},
      {"4B588", false, {}},
      {"0x0x4B 58", false, {}},
      {"4G 58", false, {}},
      {"+4B 58", false, {}},
      {"", false, {}},
      {"0x 4B58", false, {}},
      {"4B\xC2\xA0"
       "58",
       false,
       {}},
      {"002\n", false, {}},
      {"4B\n 58", false, {}},
      {"4B 58\n", false, {}},
  };
  for (const Case& c : cases) {
    // The key starts as 0xEE 0xEE so that a failed parse that writes even one byte shows up in the
    // check below.
    kavex::ConfigKey key{0xEE, 0xEE};
    // The text goes through fromUtf8, so "\xC2\xA0" arrives as one no-break space character, which
    // is no separator.
    EXPECT_EQ(kavex::ParseConfigKey(QString::fromUtf8(c.text), &key), c.ok) << c.text;
    EXPECT_EQ(key, c.ok ? c.key : (kavex::ConfigKey{0xEE, 0xEE})) << c.text;
  }
}

TEST_F(ConfigKeySettingsTest, StoredKeysAreReadBack) {
  // Only a known key name is stored; the other keys stay at their built-in values.
  EXPECT_TRUE(kavex::StoreConfigKey(QStringLiteral("ConfigKeyGen2003"), {0x01, 0xFE}));
  EXPECT_FALSE(kavex::StoreConfigKey(QStringLiteral("SomethingElse"), {0x01, 0xFE}));
  EXPECT_EQ(kavex::ConfigKeys().Gen2003, (kavex::ConfigKey{0x01, 0xFE}));
  EXPECT_EQ(kavex::ConfigKeys().Default, kavex::kConfigKeyDefault);
}

}  // namespace

}  // namespace link_configkeys_test
}  // namespace
