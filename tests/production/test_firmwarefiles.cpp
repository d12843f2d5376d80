// Firmware files of the loader: Intel HEX, the row block, the flash dump
// and its read-back file, the compare, and the echo loader's word files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "production/firmwarefiles.h"

namespace {
namespace firmwarefiles_test {

using namespace kavex::loader;

namespace {

// One Intel HEX record with its sum, upper-case digits.
std::string Rec(int type, int address, const std::vector<int>& data) {
  // The record's bytes are the data count, the address high byte then low byte, and the type,
  // followed by the data; only the low 16 bits of `address` are written, so anything above them
  // must come from a type 2 or type 4 record.
  std::vector<int> bytes{int(data.size()), (address >> 8) & 0xFF, address & 0xFF, type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  int sum = 0;
  for (int b : bytes) sum += b;
  // The checksum is the two's complement of the byte sum, so all bytes of a record add to 0 modulo
  // 256; for the end record the bytes 00 00 00 01 sum to 1 and (-1) & 0xFF gives FF, which matches
  // `kEnd`.
  bytes.push_back((-sum) & 0xFF);
  std::string s = ":";
  char buf[3];
  for (int b : bytes) {
    // "%02X" gives two upper-case digits; the buffer of 3 holds them and the terminator.
    std::snprintf(buf, sizeof buf, "%02X", b & 0xFF);
    s += buf;
  }
  return s + "\r\n";
}
// A type 4 record with upper address 0x0000, ":020000040000FA"; the reader refuses a data record
// that comes before any address record.
const std::string kUpper0 = Rec(4, 0, {0, 0});
const std::string kEnd = ":00000001FF\r\n";

// Each 32-bit word becomes four bytes, low byte first, so 0x00123456 gives 56 34 12 00; the reader
// places a word at HEX byte address / 4.
std::vector<int> Words(std::initializer_list<std::uint32_t> words) {
  std::vector<int> d;
  for (std::uint32_t w : words)
    d.insert(d.end(), {int(w & 0xFF), int(w >> 8 & 0xFF), int(w >> 16 & 0xFF), int(w >> 24)});
  return d;
}

// One reader case: the HEX text and what `ReadIntelHex` must report for it; `rows` and `words` are
// checked only when `accepted` is true.
struct HexCase {
  const char* name;
  std::string text;
  bool accepted;
  bool checksumOk;
  bool endMissing;
  std::vector<std::uint16_t> rows;                   // row addresses, in order
  std::vector<std::pair<int, std::uint32_t>> words;  // word index -> value
  std::vector<HexLineProblem> problems;
  qint64 beyond = 0;  // data bytes beyond the flash, counted for the log
};

// Replaces one character of a record line, where index 0 is the ':'; index 1 is the first count
// digit, and data digits start at index 9.
std::string Corrupt(std::string line, std::size_t at, char c) {
  line[at] = c;
  return line;
}

}  // namespace

// Each case runs through `ReadIntelHex`; then the problem-text format and the refusal text for a
// file that starts with data are checked.
TEST(IntelHexReader, TakesWhatIsThereAndRefusesWhatIsNot) {
  // HEX address 0x0100 is word 0x40, so the four words fill 0x40..0x43 and word 0x44 stays erased.
  const std::string data0100 = Rec(0, 0x0100, Words({0x00123456, 0x00ABCDEF, 0x00000001, 0x00000002}));
  const std::vector<HexCase> cases = {
      {"placed by address / 4, lower case reads the same",
       kUpper0 + data0100 + kEnd,
       true,
       true,
       false,
       {0x40},
       {{0x40, 0x123456}, {0x41, 0xABCDEF}, {0x43, 2}, {0x44, kErasedWord}},
       {}},
      {"lower case",
       QByteArray::fromStdString(kUpper0 + data0100 + kEnd).toLower().toStdString(),
       true,
       true,
       false,
       {0x40},
       {{0x40, 0x123456}, {0x41, 0xABCDEF}},
       {}},
      {"one wrong digit: one sum error naming the address",
       kUpper0 + Corrupt(data0100, 12, '7') + kEnd,
       true,
       false,
       false,
       {},
       {{0x40, kErasedWord}},
       {{2, true, 0x0100}}},
      {"data first is refused", data0100 + kEnd, false, true, false, {}, {}, {}},
      {"no end record: the last record is kept", kUpper0 + data0100, true, true, true, {0x40}, {{0x43, 2}}, {}},
      {"a record running into the next row registers both rows",
       kUpper0 + Rec(0, 30 * 4, Words({1, 2, 3, 4})) + kEnd,
       true,
       true,
       false,
       {0, 32},
       {{30, 1}, {31, 2}, {32, 3}, {33, 4}},
       {}},
      {"unaligned bytes land in their own byte lanes",
       kUpper0 + Rec(0, 0x0102, {0x11, 0x22, 0x33}) + kEnd,
       true,
       true,
       false,
       {0x40},
       {{0x40, 0x2211FFFF}, {0x41, 0xFFFF33}},
       {}},
      {"32 data bytes are eight words",
       kUpper0 + Rec(0, 0, Words({1, 2, 3, 4, 5, 6, 7, 8})) + kEnd,
       true,
       true,
       false,
       {0},
       {{0, 1}, {7, 8}, {8, kErasedWord}},
       {}},
      {"a count past the line is a bad line",
       kUpper0 + Corrupt(Rec(0, 0, Words({1})), 1, '1').substr(0, 19) + "\r\n" + kEnd,
       true,
       false,
       false,
       {},
       {},
       {{2, false, 0}}},
      {"count FF on a short line is a bad line",
       kUpper0 + ":FF0000000000\r\n" + kEnd,
       true,
       false,
       false,
       {},
       {},
       {{2, false, 0}}},
      {"a non-hex character is a bad line",
       kUpper0 + Corrupt(data0100, 20, 'G') + kEnd,
       true,
       false,
       false,
       {},
       {},
       {{2, false, 0}}},
      {"type 2 is a segment times 16",
       Rec(2, 0, {0x01, 0x00}) + Rec(0, 0x0000, Words({7})) + kEnd,
       true,
       true,
       false,
       {0x400},
       {{0x400, 7}},
       {}},
      {"type 5 is skipped",
       kUpper0 + Rec(5, 0, {0, 0, 1, 0}) + data0100 + kEnd,
       true,
       true,
       false,
       {0x40},
       {{0x40, 0x123456}},
       {}},
      {"type 6 refuses the file", kUpper0 + Rec(6, 0, {}) + data0100 + kEnd, false, true, false, {}, {}, {}},
      {"words from 49,152 on are dropped",
       kUpper0 + Rec(4, 0, {0, 3}) + Rec(0, 0, Words({1})) + Rec(4, 0, {0, 2}) + Rec(0, 0xFFFC, Words({9})) + kEnd,
       true,
       true,
       false,
       {0xBFE0},
       {{0xBFFF, 9}},
       {},
       4},
      {"bytes at the top of the 4 GB address space are dropped, not wrapped to 0",
       kUpper0 + Rec(0, 0, Words({1})) + Rec(4, 0, {0xFF, 0xFF}) + Rec(0, 0xFFFE, {0xAA, 0xBB, 0xCC, 0xDD}) + kEnd,
       true,
       true,
       false,
       {0},
       {{0, 1}, {1, kErasedWord}},
       {},
       4},
      {"protected rows are read like any other, in order of first appearance",
       kUpper0 + Rec(0, 0x1000, Words({5})) + Rec(0, 0x0200, Words({6})) + Rec(0, 0x1004, Words({7})) + kEnd,
       true,
       true,
       false,
       {0x400, 0x80},
       {{0x400, 5}, {0x401, 7}, {0x80, 6}},
       {}},
      {"an empty file is refused", "", false, true, false, {}, {}, {}},
  };
  // Problems are matched by line and kind, and the address only for sum errors; a refused file
  // must give a refusal text and no rows, and its other fields are not checked.
  for (const HexCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HexReadResult r = ReadIntelHex(QByteArray::fromStdString(c.text));
    EXPECT_EQ(r.accepted, c.accepted);
    EXPECT_EQ(r.checksumOk, c.checksumOk);
    // This is an ASSERT so the indexing below cannot run past the reader's list.
    ASSERT_EQ(r.problems.size(), c.problems.size());
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(r.problems[i].line, c.problems[i].line);
      EXPECT_EQ(r.problems[i].badSum, c.problems[i].badSum);
      if (c.problems[i].badSum) {
        EXPECT_EQ(r.problems[i].address, c.problems[i].address);
      }
    }
    if (!c.accepted) {
      EXPECT_FALSE(r.refusal.isEmpty());
      EXPECT_TRUE(r.rows.empty());
      continue;
    }
    EXPECT_EQ(r.endMissing, c.endMissing);
    EXPECT_EQ(r.bytesBeyondFlash, c.beyond);
    EXPECT_EQ(r.rowAddresses, c.rows);
    ASSERT_EQ(r.rows.size(), c.rows.size());
    // `at` throws if a case names a word beyond the image, so a wrong index fails loudly.
    for (auto [index, value] : c.words) EXPECT_EQ(r.image.at(std::size_t(index)), value) << "word " << index;
  }
  // The problem text gives the address in decimal: 0x0100 is printed as 256.
  EXPECT_EQ(ProblemText({2, true, 256}), "Checksum Error in Userfile at adress:256");
  EXPECT_EQ(ReadIntelHex(QByteArray::fromStdString(Rec(0, 0, {}) + kEnd)).refusal,
            "User entry error, wrong file type, expected type 0 ");
}

// Each of the 64 data words goes out high byte first, into bytes 0..127, followed by their 16-bit
// sum, high byte first, in bytes 128 and 129.
TEST(RowBlock, HoldsTheRowHighByteFirstWithItsSum) {
  TFlashRow row;
  row.Address = 0x0400;
  // Odd k gives 0x0012 + k and even k gives 0xA000 + 0x101 * k (k = 2 gives 0xA202), so the high
  // and low bytes differ and a swap would show.
  for (int k = 0; k < 64; ++k) row.Data[std::size_t(k)] = std::uint16_t(k % 2 ? 0x0012 + k : 0xA000 + 0x101 * k);
  const TRowBlock b = MakeRowBlock(row);
  std::uint16_t sum = 0;
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(b[std::size_t(2 * k)], row.Data[std::size_t(k)] >> 8) << k;
    EXPECT_EQ(b[std::size_t(2 * k + 1)], row.Data[std::size_t(k)] & 0xFF) << k;
    // The cast keeps the sum modulo 65536, as in the block.
    sum = std::uint16_t(sum + row.Data[std::size_t(k)]);
  }
  EXPECT_EQ(b[128], sum >> 8);
  EXPECT_EQ(b[129], sum & 0xFF);
  // Word 0x123456 (pad 0) is data words 0x3456 and 0x0012; an erased word
  // is 0xFFFF and 0x00FF.
  const HexReadResult r = ReadIntelHex(QByteArray::fromStdString(kUpper0 + Rec(0, 0, Words({0x123456})) + kEnd));
  const TRowBlock one = MakeRowBlock(r.rows.at(0));
  EXPECT_EQ((std::vector<int>{one[0], one[1], one[2], one[3], one[4], one[5], one[6], one[7]}),
            (std::vector<int>{0x34, 0x56, 0x00, 0x12, 0xFF, 0xFF, 0x00, 0xFF}));
}

TEST(FlashDump, ReadBackFileRoundTripsThroughTheReader) {
  TFlashImage image = ErasedImage();
  // Every seventh word gets a scattered value; the product wraps in 32-bit unsigned and is cut to
  // 24 bits, the width of one instruction word.
  for (int w = 0; w < kFlashWords; w += 7) image[std::size_t(w)] = std::uint32_t(w * 2654435761u) & 0xFFFFFF;
  QByteArray dump = DumpOf(image);
  // The dump functions take raw bytes, so the QByteArray's storage is viewed as uint8_t.
  const auto* d = reinterpret_cast<const std::uint8_t*>(dump.constData());
  ASSERT_EQ(dump.size(), kDumpSize);
  EXPECT_TRUE(DumpChecksumOk(d));
  EXPECT_EQ(ImageFromDump(d), image);

  const QByteArray text = ReadBackHexText(d);
  const QList<QByteArray> lines = text.split('\n');
  // Three blocks of a type 4 record plus 4096 data lines, then the end record, give 3 * 4097 + 1 =
  // 12,292 lines; the split adds one empty piece after the last '\n'.
  ASSERT_EQ(lines.size(), 12293);  // 12,292 lines, each with CR LF
  // The read-back file writes its checksum digits in lower case, which the reader accepts, as the
  // lower-case case shows.
  EXPECT_EQ(lines[0], ":020000040000fa\r");
  EXPECT_EQ(lines[4097], ":020000040001f9\r");
  EXPECT_EQ(lines[8194], ":020000040002f8\r");
  EXPECT_EQ(lines[12291], ":00000001FF\r");
  // 44 characters are ':', 8 header digits, 32 data digits (16 bytes), 2 sum digits and the CR;
  // 4096 such lines fill 64 KiB per upper address, and three of them give 49,152 words.
  EXPECT_EQ(lines[1].size(), 44);
  const HexReadResult back = ReadIntelHex(text);
  ASSERT_TRUE(back.accepted);
  EXPECT_TRUE(back.checksumOk);
  EXPECT_FALSE(back.endMissing);
  EXPECT_EQ(back.image, image);
  EXPECT_EQ(back.rowAddresses.size(), std::size_t(kFlashRows));
  // A row is 32 words (128 HEX bytes), so row 2 starts at word 64 = 0x40.
  EXPECT_EQ(back.rowAddresses.at(2), 0x40);  // HEX address 0x0100 is word 0x40

  // The byte after the data is not summed; a flipped data byte is caught.
  dump[kDumpDataSize] = 0x5A;
  EXPECT_TRUE(DumpChecksumOk(reinterpret_cast<const std::uint8_t*>(dump.constData())));
  // Flipping bit 0 of one data byte must make the sum fail.
  dump[100] = char(dump[100] ^ 0x01);
  EXPECT_FALSE(DumpChecksumOk(reinterpret_cast<const std::uint8_t*>(dump.constData())));
}

TEST(FlashDump, ReadBackNamesAreTheSameInEveryLocaleAndNeverReplaceAFile) {
  const QDateTime when(QDate(2026, 12, 13), QTime(8, 15, 30));
  // The name is day_month_year hour_minute_second with fixed digits.
  EXPECT_EQ(ReadBackFileName(when), "13_12_2026 08_15_30.hex");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(UnusedFileName(dir.path(), "a.hex"), QDir(dir.path()).filePath("a.hex"));
  // Opening for write creates an empty file; the temporary QFile closes it when it goes out of
  // scope.
  QFile(QDir(dir.path()).filePath("a.hex")).open(QIODevice::WriteOnly);
  // When the name is taken, "_2" goes in before the extension.
  EXPECT_EQ(UnusedFileName(dir.path(), "a.hex"), QDir(dir.path()).filePath("a_2.hex"));
}

TEST(VerifyCompare, NamesEveryDifferingWordAndMissingRows) {
  TFlashImage image = ErasedImage();
  image[0x402] = 0x123456;
  // The firmware rows are listed in one order and the flash rows in another; matching is by row
  // address, not by position.
  const std::vector<TFlashRow> firmware = RowsOf(image, {0x400, 0x20});
  TFlashImage flash = image;
  EXPECT_TRUE(CompareRows(firmware, RowsOf(flash, {0x20, 0x400})).empty());
  // The high data word of instruction 0x402 becomes 0x0013 against 0x0012 in the file, so one
  // difference for it and one for the missing row 0x20.
  flash[0x402] = 0x133456;  // one instruction, high word differs
  const auto diffs = CompareRows(firmware, RowsOf(flash, {0x400}));
  ASSERT_EQ(diffs.size(), 2u);
  EXPECT_EQ(DifferenceLine(diffs[0]),
            "Verify failed !At Address: 0x0402 ist: 0x0013  soll: 0x0012   Adresse im DSP*2, im HEX File*4 !!");
  EXPECT_TRUE(diffs[1].rowMissing);
  EXPECT_EQ(diffs[1].wordIndex, 0x20);
  EXPECT_FALSE(HasProtectedRows(firmware));

  // The boot loader's rows (0x80..0x37f) are never written, so never compared;
  // the rows on either side are.
  TFlashImage file = ErasedImage();
  // These words sit on both sides of each boundary of the protected range: 0x7F ends row 0x60,
  // 0x80 starts row 0x80, 0x37F ends row 0x360, and 0x380 starts row 0x380.
  for (int w : {0x7F, 0x80, 0x37F, 0x380}) file[std::size_t(w)] = 0x000001;
  const std::vector<TFlashRow> withBoot = RowsOf(file, {0x60, 0x80, 0x360, 0x380});
  EXPECT_TRUE(HasProtectedRows(withBoot));
  std::vector<int> named;
  for (const VerifyDifference& d : CompareRows(withBoot, RowsOf(ErasedImage(), {0x60, 0x80, 0x360, 0x380})))
    named.push_back(d.wordIndex);
  // Each named word appears twice because both of its data words differ from erased flash (0x0001
  // against 0xFFFF and 0x0000 against 0x00FF); 0x80 and 0x37F do not appear at all.
  EXPECT_EQ(named, (std::vector<int>{0x7F, 0x7F, 0x380, 0x380}));
}

namespace {
// Each value becomes four upper-case hex digits, zero-padded, with CR LF; values above 0xFFFF
// would give longer lines.
QByteArray WordLines(const std::vector<int>& words) {
  QByteArray t;
  for (int w : words) t += QByteArray::number(w, 16).rightJustified(4, '0').toUpper() + "\r\n";
  return t;
}
// A section file: header line, the sections (length, address, extra, words), 0.
QByteArray SectionText(const std::vector<int>& lengths) {
  // The header word comes first, and the sections lie back to back from address 0x100.
  std::vector<int> w{0x1234};
  int address = 0x100;
  for (int len : lengths) {
    w.insert(w.end(), {len, address, 0});
    for (int i = 0; i < len; ++i) w.push_back(i & 0xFFFF);
    address += len;
  }
  // The closing length 0; `chopped(6)` removes exactly its "0000\r\n".
  w.push_back(0);
  return WordLines(w);
}
}  // namespace

// An algorithm file is 0, the last index, the load address and 0, followed by last index + 1
// words; here 2 gives three words.
TEST(WordFiles, AreCheckedWholeBeforeAnythingIsSent) {
  TAlgorithmFile a;
  QString error;
  ASSERT_TRUE(ReadAlgorithmFile(WordLines({0, 2, 0x0800, 0, 0xAAAA, 0xBBBB, 0xCCCC}), a, &error))
      << error.toStdString();
  EXPECT_EQ(a.LastIndex, 2);
  EXPECT_EQ(a.LoadAddress, 0x0800);
  EXPECT_EQ(a.Words, (std::vector<std::uint16_t>{0xAAAA, 0xBBBB, 0xCCCC}));

  struct Bad {
    const char* name;
    QByteArray text;
    bool algorithm;
  };
  const std::vector<Bad> bad = {
      {"short line", WordLines({0, 1, 0x800, 0}) + "AB\r\n" + WordLines({1}), true},
      {"early end", WordLines({0, 3, 0x800, 0, 1, 2}), true},
      {"non-hex word", WordLines({0, 0, 0x800, 0}) + "12G4\r\n", true},
      {"41 sections", SectionText(std::vector<int>(41, 1)), false},
      {"8,000 words is 40 blocks", SectionText({8000}), false},
      {"no closing length 0", SectionText({3}).chopped(6), false},
      {"no section", WordLines({0, 0}), false},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    // `keptA` starts as the good result, so a refused file must leave its words as they were, and
    // `keptS` must stay without sections.
    TAlgorithmFile keptA = a;
    TSectionFile keptS;
    QString why;
    const bool ok = b.algorithm ? ReadAlgorithmFile(b.text, keptA, &why) : ReadSectionFile(b.text, keptS, &why);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(keptA.Words, a.Words);  // untouched
    EXPECT_TRUE(keptS.Sections.empty());
  }

  TSectionFile s;
  // 40 one-word sections are taken where 41 are refused.
  ASSERT_TRUE(ReadSectionFile(SectionText(std::vector<int>(40, 1)), s, &error)) << error.toStdString();
  EXPECT_EQ(s.Sections.size(), 40u);
  // 8,001 words in two sections are taken, although one section of 8,000 words is refused.
  ASSERT_TRUE(ReadSectionFile(SectionText({7800, 201}), s, &error)) << error.toStdString();
  ASSERT_EQ(s.Sections.size(), 2u);
  EXPECT_EQ(s.Sections[1].Address, 0x100 + 7800);
  EXPECT_EQ(s.Sections[1].Words.size(), 201u);
  // For these two sections the echo loader uses 3 rows, and the captions after "Block 1" and
  // "Block 2" are the boot rows.
  const int n = EchoRowCountFor(s);
  EXPECT_EQ(n, 3);
  EXPECT_EQ((QStringList{RowCaption(0, n), RowCaption(1, n), RowCaption(2, n), RowCaption(3, n)}),
            (QStringList{"Block 1", "Block 2", "Boot 1 ", "Boot 2 "}));
  ASSERT_TRUE(ReadSectionFile(SectionText({5}), s, &error));
  EXPECT_EQ(EchoRowCountFor(s), 1);
  // One 5-word section needs one row, and adding a 400-word section makes it three.
  ASSERT_TRUE(ReadSectionFile(SectionText({5, 400}), s, &error));
  EXPECT_EQ(EchoRowCountFor(s), 3);
}

}  // namespace firmwarefiles_test
}  // namespace
