// Writing a record file over an old one: the record as the whole file, or as
// the head of a longer file whose tail stays; a folder that takes no new
// file is named, and the old file stays as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

#include "common/filemessage.h"
#include "common/recordfile.h"
#include "support/core/ordinary_file_user.h"

namespace {
namespace recordfile_test {

// The seed makes the old file's bytes differ from the record's, so a test can tell which one a
// byte came from.
QByteArray Pattern(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 + seed);
  return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as "<missing>", which never equals written content.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(RecordFile, ARecordWrittenAsTheHeadOfALongerFileKeepsItsTail) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray record = Pattern(480, 1);
  const std::vector<std::uint8_t> recordBytes(record.begin(), record.end());
  struct Case {
    // The old file's size decides the outcome. Below 480 it is fully overwritten, and above 480
    // the tail stays only when the tail is Kept.
    int oldSize;  // -1: no file
    kavex::ExistingTail tail;
    int expectedSize;
  };
  const Case cases[] = {
      {-1, kavex::ExistingTail::Kept, 480},        {100, kavex::ExistingTail::Kept, 480},
      {480, kavex::ExistingTail::Kept, 480},       {1000, kavex::ExistingTail::Kept, 1000},
      {200000, kavex::ExistingTail::Kept, 200000}, {1000, kavex::ExistingTail::Dropped, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.oldSize << (c.tail == kavex::ExistingTail::Kept ? " kept" : " dropped"));
    const QString path = dir.filePath(QStringLiteral("set.van"));
    // The file left by the previous case is removed so that each case starts from its own old
    // file.
    QFile::remove(path);
    const QByteArray old = Pattern(c.oldSize < 0 ? 0 : c.oldSize, 5);
    if (c.oldSize >= 0) {
      ASSERT_TRUE(WriteFile(path, old));
    }
    QString error;
    ASSERT_EQ(kavex::WriteRecord(path, recordBytes, &error, c.tail), kavex::RecordWriteStatus::Ok)
        << error.toStdString();
    const QByteArray now = ReadFile(path);
    ASSERT_EQ(now.size(), c.expectedSize);
    EXPECT_EQ(now.left(480), record);
    // For an old file of 1000 bytes with its tail kept, bytes 480..999 must be the old ones. When
    // the tail is Dropped, or the old file was shorter, the tail is empty.
    EXPECT_EQ(now.mid(480), old.mid(480).left(c.expectedSize - 480));
  }
}

// The folder may not be written into, the old file may: a save that writes
// its new file beside the old one cannot be made there, and says so.
TEST(RecordFile, AFolderThatTakesNoNewFileIsNamedAndTheOldFileStays) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString keep = QDir(folder).filePath(QStringLiteral("keep.ps5"));
  const QByteArray old = Pattern(1000, 9);
  ASSERT_TRUE(WriteFile(keep, old));
  const auto all = ReadableByAll();
  // The temporary directory stays writable by its owner, and "locked" loses write permission, so
  // no file can be created in it while keep.ps5 itself is writable.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), all | QFileDevice::WriteOwner));
  ASSERT_TRUE(QFile::setPermissions(keep, FileWritableByAll()));
  ASSERT_TRUE(QFile::setPermissions(folder, all));
  const QByteArray record = Pattern(480, 2);
  const std::vector<std::uint8_t> recordBytes(record.begin(), record.end());
  const QString shownFolder = QDir::toNativeSeparators(folder);
  struct Case {
    const char* name;
    int language;
    kavex::ExistingTail tail;
    QString expected;
  };
  // Language 0 and 1 select the German and English reasons. An existing file still fails, because
  // the save writes a new file beside it. A file that does not exist yet gets the shorter message.
  const Case cases[] = {
      {"keep.ps5", 0, kavex::ExistingTail::Dropped,
       QStringLiteral("im Ordner %1 kann keine Datei angelegt werden (Zugriff verweigert), gespeichert wird über eine "
                      "neue Datei daneben; die alte Datei bleibt, wie sie war. Bitte in einem anderen Ordner speichern")
           .arg(shownFolder)},
      {"keep.ps5", 1, kavex::ExistingTail::Kept,
       QStringLiteral("no file can be made in the folder %1 (Permission denied), a save writes a new file beside the "
                      "old one; the old file is kept as it was. Please save into another folder")
           .arg(shownFolder)},
      {"new.ps5", 0, kavex::ExistingTail::Dropped,
       QStringLiteral("im Ordner %1 kann keine Datei angelegt werden (Zugriff verweigert); nichts wurde gespeichert. "
                      "Bitte in einem anderen Ordner speichern")
           .arg(shownFolder)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.language);
    kavex::SetReasonLanguage(c.language);
    const QString path = QDir(folder).filePath(QString::fromLatin1(c.name));
    QString error;
    kavex::RecordWriteStatus status;
    {
      const OrdinaryFileUser ordinary;
      // Some users can write into any folder despite its permissions; for them the test is skipped
      // instead of failing.
      if (!ordinary.PermissionsBite()) GTEST_SKIP() << "this user writes into any folder";
      status = kavex::WriteRecord(path, recordBytes, &error, c.tail);
    }
    EXPECT_EQ(status, kavex::RecordWriteStatus::CreateFailed);
    EXPECT_EQ(error, c.expected);
  }
  // The reason language is set back to 0 so later tests see the default.
  kavex::SetReasonLanguage(0);
  EXPECT_EQ(ReadFile(keep), old);
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("new.ps5"))));
  // Listing hidden files as well shows that no partly written file was left beside keep.ps5.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.ps5")});
  // Write permission is given back so the temporary directory and its contents can be deleted.
  QFile::setPermissions(folder, all | QFileDevice::WriteOwner);
}

}  // namespace recordfile_test
}  // namespace
