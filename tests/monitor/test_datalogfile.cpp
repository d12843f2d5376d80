// The data-log file without a window: the info block byte by byte, the
// date-time text and the file names, the error-log line, block appends that
// fail, and the reader on whole, short, partial and oversized files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "monitor/datalogfile.h"

namespace {
namespace datalogfile_test {

namespace {

using namespace kavex::dtl;

// Wraps a struct's raw bytes so that they can be compared with byte-array slices.
QByteArray Bytes(const void* p, int n) { return QByteArray(static_cast<const char*>(p), n); }

// A file of the header, the info block and `blocks` blocks; sample k of the
// file has DeltaMs `deltaMs`, Values[0] = k and Valid 1.
QByteArray MakeFile(int blocks, std::uint16_t deltaMs = 100) {
  // The start of the file is filled with spaces up to kFirstBlockOffset, in place of the header
  // and info. The reader cases show that a file one byte short of this cannot be read.
  QByteArray bytes(kFirstBlockOffset, ' ');
  for (int b = 0; b < blocks; ++b) {
    TDataLogBlock block{};
    for (int k = 0; k < kSamplesPerBlock; ++k) {
      // Values[0] counts up from 1 across blocks. With ten samples per block, block 1's first
      // sample holds 11.
      block.Samples[k].Values[0] = static_cast<std::uint16_t>(b * kSamplesPerBlock + k + 1);
      block.Samples[k].DeltaMs = deltaMs;
      block.Samples[k].Valid = 1;
    }
    bytes += Bytes(&block, sizeof block);
  }
  return bytes;
}

// Info block layout as traced here: the date text is cut to 18 bytes and the 32 spindle bytes
// follow as given. Byte 50 is zero. Up to 63 comment characters start at byte 51. The 16 ident
// bytes at 114 are copied raw. Spaces fill the rest to byte 240.
TEST(DataLogFile, InfoBlockFieldsByteByByte) {
  char spindle[32];
  std::memset(spindle, 'S', sizeof spindle);
  spindle[31] = 'z';
  std::uint8_t ident[16];
  for (int i = 0; i < 16; ++i) ident[i] = static_cast<std::uint8_t>(i == 5 ? 0 : 'A' + i);
  const QString comment = QString(64, QLatin1Char('c'));
  const TDataLogInfoBlock info = MakeInfoBlock(QStringLiteral("13.12.2026 07:46:47"), spindle, comment, ident);
  const QByteArray b = Bytes(&info, sizeof info);
  EXPECT_EQ(b.left(18), QByteArray("13.12.2026 07:46:4"));
  EXPECT_EQ(b.mid(18, 32), Bytes(spindle, 32));
  EXPECT_EQ(b.at(50), 0);
  EXPECT_EQ(b.mid(51, 63), QByteArray(63, 'c'));  // 63 of the 64 characters
  EXPECT_EQ(b.mid(114, 16), Bytes(ident, 16));    // unchanged, the NUL included
  EXPECT_EQ(b.mid(130), QByteArray(110, ' '));

  // Shorter texts are padded with spaces: the 13-character date gets five, and an empty comment
  // becomes 63 spaces.
  const TDataLogInfoBlock empty = MakeInfoBlock(QStringLiteral("1.1.2026 1:00"), spindle, QString(), ident);
  const QByteArray e = Bytes(&empty, sizeof empty);
  EXPECT_EQ(e.left(18), QByteArray("1.1.2026 1:00     "));
  EXPECT_EQ(e.mid(51, 63), QByteArray(63, ' '));
}

// Stamp makes a file-name part out of the date text. In the German case dots and colons become
// underscores.
TEST(DataLogFile, DateTimeTextAndStamp) {
  const QDateTime t(QDate(2026, 12, 13), QTime(7, 46, 47));
  const QString german = DateTimeText(t, QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(german, QStringLiteral("13.12.2026 07:46:47"));
  EXPECT_EQ(Stamp(german), QStringLiteral("13_12_2026 07_46_47"));
  // A locale whose date holds '/': the stamp holds no folder separator.
  const QString us = DateTimeText(t, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(us.startsWith(QStringLiteral("12/13/2026 "))) << us.toStdString();
  EXPECT_FALSE(us.contains(QLatin1Char('t')));
  // Folder separators and the other characters that Windows forbids in file names are all removed,
  // whatever the locale put into the date.
  const QString stamp = Stamp(us + QStringLiteral("\\<>|?*\""));
  for (QChar c : QStringLiteral("/\\:.<>|?*\"")) EXPECT_FALSE(stamp.contains(c)) << stamp.toStdString();
}

// NamesFor appends the stamp and the three extensions to the base. An existing .dtl, or an
// existing .txt under the _2 name, counts as taken and moves the suffix on.
TEST(DataLogFile, NamesOfASecondRecordingInTheSameSecondGetASuffix) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("run"));
  FileNames n = NamesFor(base, QStringLiteral("13_12_2026 07_46_47"));
  EXPECT_EQ(n.dtl, base + QStringLiteral("13_12_2026 07_46_47.dtl"));
  EXPECT_EQ(n.txt, base + QStringLiteral("13_12_2026 07_46_47.txt"));
  EXPECT_EQ(n.ps5, base + QStringLiteral("13_12_2026 07_46_47.ps5"));
  QFile(n.dtl).open(QIODevice::WriteOnly);
  EXPECT_EQ(NamesFor(base, QStringLiteral("13_12_2026 07_46_47")).dtl,
            base + QStringLiteral("13_12_2026 07_46_47_2.dtl"));
  QFile(base + QStringLiteral("13_12_2026 07_46_47_2.txt")).open(QIODevice::WriteOnly);
  EXPECT_EQ(NamesFor(base, QStringLiteral("13_12_2026 07_46_47")).dtl,
            base + QStringLiteral("13_12_2026 07_46_47_3.dtl"));
}

// The difference is kept modulo 65536, so 70000 ms gives 4464. Unsigned subtraction across the
// wrap gives 0x10 - 0xFFFFFFF0 = 0x20.
TEST(DataLogFile, DeltaKeepsTheLow16Bits) {
  EXPECT_EQ(DeltaMsOf(1000, 71000), 4464);
  EXPECT_EQ(DeltaMsOf(0xFFFFFFF0u, 0x10u), 0x20);  // the tick count wraps
}

// The word 5 has two bits set and yields two texts, each followed by a space, with CRLF at the
// end. Ü is the Windows-1252 byte 0xDC.
TEST(DataLogFile, ErrorLogLineInWindows1252) {
  const QByteArray line = ErrorLogLine(QStringLiteral("13.12.2026 07:46:47"), 0x0005);
  EXPECT_EQ(line, QByteArray("13.12.2026 07:46:47: \xDC"
                             "berlast (Verz. abgelaufen) \xDC"
                             "bertemperatur Spindel \r\n"));
}

// A header of 720 bytes plus 100 stray bytes: the stray bytes are dropped before the block is
// written, so the file ends with four whole records and `records` reports 4.
TEST(DataLogFile, AppendGoesToTheLastWholeRecordAndFailuresLeaveWholeRecords) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.dtl"));
  qint64 records = 0;
  EXPECT_EQ(AppendBlock(path, TDataLogBlock{}, records), AppendResult::Missing);
  EXPECT_FALSE(QFile::exists(path));  // a file that is gone is not made anew
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(kFirstBlockOffset + 100, 'x'));
  }
  EXPECT_EQ(AppendBlock(path, TDataLogBlock{}, records), AppendResult::Ok);
  EXPECT_EQ(records, 4);
  EXPECT_EQ(QFile(path).size(), 4 * kRecordSize);
  // A device that takes no data: the write fails and is reported.
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    // /dev/full refuses every write, so it checks the Failed result without filling a disk.
    EXPECT_EQ(AppendBlock(QStringLiteral("/dev/full"), TDataLogBlock{}, records), AppendResult::Failed);
  }
}

// The header fills 480 bytes and the info block 240 bytes, written in that order. A folder that
// does not exist makes the call fail.
TEST(DataLogFile, CreateWritesHeaderAndInfo) {
  QTemporaryDir dir;
  TDataLogHeader header{};
  std::memset(&header, 'h', sizeof header);
  TDataLogInfoBlock info{};
  std::memset(&info, 'i', sizeof info);
  const QString path = dir.filePath(QStringLiteral("c.dtl"));
  ASSERT_TRUE(CreateDataFile(path, header, info));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(480, 'h') + QByteArray(240, 'i'));
  EXPECT_FALSE(CreateDataFile(dir.filePath(QStringLiteral("no/such/folder/c.dtl")), header, info));
}

// One reader input with the expected outcome. samples and partial are checked only when ok is
// expected.
struct ReadCase {
  const char* name;
  QByteArray bytes;
  bool ok;
  int samples;
  bool partial;
};

// Bytes past the last whole block set PartialRecord without adding samples: 100 bytes after the
// info, or 239 after two blocks, are ignored.
TEST(DataLogFile, ReaderCases) {
  const ReadCase cases[] = {
      {"header and info only", MakeFile(0), true, 0, false},
      {"one block", MakeFile(1), true, 10, false},
      {"719 bytes", MakeFile(0).left(719), false, 0, false},
      {"empty", QByteArray(), false, 0, false},
      {"720 + 100 bytes", MakeFile(0) + QByteArray(100, 'x'), true, 0, true},
      {"two blocks and a partial one", MakeFile(2) + QByteArray(239, 'x'), true, 20, true},
  };
  for (const ReadCase& c : cases) {
    const DataLogRead r = ReadDataLog(c.bytes);
    EXPECT_EQ(r.ok(), c.ok) << c.name;
    if (!r.ok()) continue;
    EXPECT_EQ(int(r.content.Samples.size()), c.samples) << c.name;
    EXPECT_EQ(r.content.PartialRecord, c.partial) << c.name;
    EXPECT_FALSE(r.content.Truncated) << c.name;
  }
}

TEST(DataLogFile, ReaderTimesValuesAndValidity) {
  QByteArray bytes = MakeFile(1, 100);
  // Sample 3 was not valid; Adr of row 1 is 0xD4 (text "D4").
  bytes[kFirstBlockOffset + 2 * 24 + 22] = 0;
  bytes[34] = 'D';
  bytes[35] = '4';
  const DataLogRead r = ReadDataLog(bytes);
  ASSERT_TRUE(r.ok());
  const auto& s = r.content.Samples;
  ASSERT_EQ(s.size(), 10u);
  // Time adds up each sample's DeltaMs in seconds. The first sample already counts its own 100 ms,
  // so sample 9 lands on 1.0 s.
  EXPECT_DOUBLE_EQ(s[0].Time, 0.1);  // its own DeltaMs
  EXPECT_DOUBLE_EQ(s[4].Time, 0.5);
  EXPECT_DOUBLE_EQ(s[9].Time, 1.0);
  EXPECT_EQ(s[9].Sample.Values[0], 10);
  EXPECT_EQ(s[2].Sample.Valid, 0);
  EXPECT_EQ(s[3].Sample.Valid, 1);
  EXPECT_EQ(r.content.Header.Rows[0].Adr[0], 'D');
}

TEST(DataLogFile, ReaderTakesAFullFileAndLimitsAnOversizedOne) {
  // 816240 bytes hold 720 bytes of header and info plus 3398 blocks, which makes 33980 samples of
  // 5 ms each.
  const QByteArray full = MakeFile(kRolloverRecords - 3, 5);
  ASSERT_EQ(full.size(), 816240);
  const DataLogRead r = ReadDataLog(full);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.content.Samples.size(), 33980u);
  EXPECT_DOUBLE_EQ(r.content.Samples.front().Time, 0.005);
  // The second argument caps the samples read. Hitting the cap keeps 1000 samples and sets
  // Truncated.
  const DataLogRead limited = ReadDataLog(full, 1000);
  ASSERT_TRUE(limited.ok());
  EXPECT_EQ(limited.content.Samples.size(), 1000u);
  EXPECT_TRUE(limited.content.Truncated);
}

}  // namespace

}  // namespace datalogfile_test
}  // namespace
