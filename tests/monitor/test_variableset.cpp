// Variable sets and their files: the record, the texts of the rows, the hex
// pages and addresses, load and save, and the default file of each type.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include "common/localformat.h"
#include "common/statuswords.h"
#include "monitor/consoleaddress.h"
#include "monitor/variableset.h"

namespace {
namespace variableset_test {

namespace {

using namespace kavex::varset;

// Returns an empty array when the file cannot be opened, so a missing file fails the size and
// content checks instead of stopping the test.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from this helper, so a failed open still lets the
// calling test run on to its own checks.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The second and third texts of a row are its page and address in hex. Row 1 has a name longer
// than its field. Row 2 has a non-ASCII name, a twelve-digit factor and a unit of two blanks. Row
// 3's page "G1" is not hex.
SetTexts Sample() {
  SetTexts t;
  t[0] = {QStringLiteral("Status"), QStringLiteral("8"), QStringLiteral("60"), QStringLiteral("1"), QString()};
  t[1] = {QString(40, QLatin1Char('N')), QStringLiteral("ff"), QStringLiteral("1G"), QStringLiteral("0,5"),
          QStringLiteral("rpm")};
  t[2] = {QStringLiteral("Übertemp"), QStringLiteral("4"), QStringLiteral("06"), QStringLiteral("123456789012"),
          QStringLiteral("  ")};
  t[3] = {QStringLiteral("Strom"), QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("0.01"),
          QStringLiteral("A")};
  return t;
}

// Each row takes 60 bytes of the record: name at offset 0 (32 bytes), page at 32, factor at 36 (12
// bytes) and unit at 48. Row 1 therefore starts at byte 60 and row 2 at byte 120.
TEST(VariableSet, RecordFieldsAndRoundTripThroughAFile) {
  TVariableSetRecord r{};
  StoreTexts(r, Sample());
  const char* bytes = reinterpret_cast<const char*>(&r);
  // A 5-character name ends with NUL; 40 characters keep 32 and no terminator.
  EXPECT_EQ(QByteArray(bytes, 6), QByteArray("Statu") + QByteArray("s"));
  EXPECT_EQ(bytes[6], '\0');
  // The 40 'N's are cut to the 32 bytes of the name field, which leaves no NUL, and row 1's page
  // "ff" follows directly at byte 92.
  EXPECT_EQ(QByteArray(bytes + 60, 32), QByteArray(32, 'N'));
  EXPECT_EQ(QByteArray(bytes + 92, 2), QByteArray("ff"));
  // 'Ü' as the single byte 0xDC; blanks kept.
  EXPECT_EQ(static_cast<unsigned char>(bytes[120]), 0xDC);
  // Row 2's unit field holds the two blanks unchanged, followed by NUL.
  EXPECT_EQ(QByteArray(bytes + 120 + 48, 3), QByteArray("  \0", 3));
  // Twelve digits fill the factor field exactly, with no terminator.
  EXPECT_EQ(QByteArray(bytes + 120 + 36, 12), QByteArray("123456789012"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("set.van"));
  ASSERT_TRUE(Save(path, r));
  // The saved file is exactly one record of 480 bytes, eight rows of 60.
  EXPECT_EQ(FileBytes(path).size(), 480);
  TVariableSetRecord back{};
  ASSERT_EQ(Load(path, back), LoadError::None);
  const SetTexts texts = TextsOf(back);
  SetTexts expected = Sample();
  // Only row 1 changes on the way through the file: its name comes back cut to 32 characters.
  expected[1].name = QString(32, QLatin1Char('N'));
  EXPECT_EQ(texts[0], expected[0]);
  EXPECT_EQ(texts[1], expected[1]);
  EXPECT_EQ(texts[2], expected[2]);
  EXPECT_EQ(texts[3], expected[3]);
  // Rows the sample never set stay empty because the record started zero-initialised.
  for (int i = 4; i < kRows; ++i) EXPECT_EQ(texts[std::size_t(i)], RowTexts{});
}

TEST(VariableSet, AddressesOfTheRows) {
  // A row whose page text is not hex gets page 0, and page 0 marks the row as unused.
  const VariableAddresses a = ParseAddresses(Sample());
  EXPECT_EQ(a[0], (VariableAddress{8, 0x60}));
  EXPECT_EQ(a[1], (VariableAddress{0xFF, 1}));
  EXPECT_EQ(a[2], (VariableAddress{4, 6}));
  EXPECT_EQ(a[3].Page, 0);  // "G1": unused
  for (int i = 4; i < kRows; ++i) EXPECT_EQ(a[std::size_t(i)].Page, 0);
}

// Hex_Bin reads hex digits in either case and stops at the first non-hex character. "1G" gives 1,
// while "G1" and " 1", where the first character is not a digit, give 0.
TEST(VariableSet, HexBin) {
  const std::pair<const char*, unsigned> cases[] = {{"", 0},     {"1G", 1}, {"G1", 0}, {" 1", 0},   {"ff", 255},
                                                    {"FF", 255}, {"0", 0},  {"00", 0}, {"7f", 127}, {"A", 10}};
  for (auto [text, value] : cases) EXPECT_EQ(Hex_Bin(QString::fromLatin1(text)), value) << text;
}

TEST(VariableSet, FilesByLength) {
  QTemporaryDir dir;
  TVariableSetRecord written{};
  StoreTexts(written, Sample());
  const QByteArray set(reinterpret_cast<const char*>(&written), 480);
  struct Case {
    const char* name;
    QByteArray bytes;
    LoadError result;
  };
  // A file longer than 480 bytes loads its first 480, whatever its extension. Any file shorter
  // than 480 bytes, even by one byte, is refused with TooShort.
  const Case cases[] = {
      {"exact.van", set, LoadError::None},
      {"long.dtl", set + QByteArray(520, '\x7F'), LoadError::None},
      {"short.van", set.left(479), LoadError::TooShort},
      {"empty.van", QByteArray(), LoadError::TooShort},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    WriteBytes(path, c.bytes);
    TVariableSetRecord r{};
    // Filling the record with 'x' lets the memcmp against `before` catch any bytes a refused load
    // wrote anyway.
    std::memset(&r, 'x', sizeof r);
    const TVariableSetRecord before = r;
    EXPECT_EQ(Load(path, r), c.result) << c.name;
    if (c.result == LoadError::None) EXPECT_EQ(std::memcmp(&r, &written, 480), 0) << c.name;
    else EXPECT_EQ(std::memcmp(&r, &before, 480), 0) << c.name;  // nothing changed
  }
  TVariableSetRecord r{};
  // A file that does not exist yields CannotOpen, which is distinct from TooShort.
  EXPECT_EQ(Load(dir.filePath(QStringLiteral("missing.van")), r), LoadError::CannotOpen);

  // All NUL: eight empty, unused rows.
  WriteBytes(dir.filePath(QStringLiteral("nul.van")), QByteArray(480, '\0'));
  ASSERT_EQ(Load(dir.filePath(QStringLiteral("nul.van")), r), LoadError::None);
  for (const RowTexts& t : TextsOf(r)) EXPECT_EQ(t, RowTexts{});
  for (const VariableAddress& a : ParseAddresses(TextsOf(r))) EXPECT_EQ(a.Page, 0);
}

TEST(VariableSet, SaveOverALongerFileKeepsTheBytesBehindTheSet) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.van"));
  // The old file holds 1000 bytes: 480 of 0x55 and 520 of 0x66.
  WriteBytes(path, QByteArray(480, '\x55') + QByteArray(520, '\x66'));
  TVariableSetRecord r{};
  StoreTexts(r, Sample());
  ASSERT_TRUE(Save(path, r));
  // Save overwrites only the first 480 bytes and does not truncate the file, so the 520 trailing
  // bytes survive.
  EXPECT_EQ(FileBytes(path), QByteArray(reinterpret_cast<const char*>(&r), 480) + QByteArray(520, '\x66'));
  // A folder that does not exist: refused, says why.
  QString error;
  EXPECT_FALSE(Save(dir.filePath(QStringLiteral("no/such/set.van")), r, &error));
  EXPECT_FALSE(error.isEmpty());
}

// A factor reads the same on every PC and in either language: a set written
// with "0,125" on a German PC is 0.125 on an English one, never 125.
TEST(VariableSet, FactorInEitherDecimalNotationOnEveryPc) {
  struct Case {
    const char* text;
    std::optional<double> factor;
  };
  const Case cases[] = {
      {"0,5", 0.5},
      {"0.25", 0.25},
      {"0,125", 0.125},
      {"0.125", 0.125},
      {"0.001", 0.001},
      {"1.234", 1.234},
      {"1,234", 1.234},
      {"-2,5", -2.5},
      {" 10 ", 10},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1,2,3x", std::nullopt},
      {"1.234,5", std::nullopt},
      {"1e1", std::nullopt},
  };
  // Both LocalFormat and Qt's default locale are changed in the loop, so both are saved here and
  // restored at the end, along with the number language, to keep later tests unaffected.
  const QLocale saved = LocalFormat;
  const QLocale savedDefault;
  for (const QLocale& pc :
       {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)})
    for (const int language : {0, 1}) {
      LocalFormat = pc;
      QLocale::setDefault(pc);
      kavex::SetNumberLanguage(language);
      for (const Case& c : cases) {
        SCOPED_TRACE(pc.name().toStdString() + " language " + std::to_string(language) + " '" + c.text + "'");
        // The 7 is a sentinel. A text that fails must return false and leave f untouched, which
        // the check against value_or(7) confirms.
        double f = 7;
        EXPECT_EQ(ReadFactor(QString::fromLatin1(c.text), f), c.factor.has_value());
        EXPECT_EQ(f, c.factor.value_or(7));
      }
    }
  LocalFormat = saved;
  QLocale::setDefault(savedDefault);
  kavex::SetNumberLanguage(0);
}

TEST(VariableSet, DefaultFileByType) {
  // The newer flag selects the file. "0873" has a file only without it, and "0875" only with it.
  // Several types share a file: 0714 uses 0743's, and 0926 and 0956 share default16. Unknown or
  // non-numeric types give an empty name.
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"0875", true, "default0875.van"},
      {"0736", true, "default0736.van"},
      {"0873", true, ""},
      {"0873", false, "default0873.van"},
      {"0884", false, "default0884.van"},
      {"0871", false, "default0871.van"},
      {"0743", false, "default0743.van"},
      {"0714", false, "default0743.van"},
      {"0767", false, "default0767.van"},
      {"0741", false, "default0741.van"},
      {"0918", false, "default5.van"},
      {"0948", false, "default6.van"},
      {"0926", false, "default16.van"},
      {"0956", false, "default16.van"},
      {"0745", false, ""},
      {"087t", false, ""},
      {"0875", false, ""},
  };
  for (auto [type, newer, file] : cases)
    EXPECT_EQ(DefaultFileFor(QString::fromLatin1(type), newer), QString::fromLatin1(file)) << type << newer;
}

// The default sets shipped in the program's Debug folder: one for every type
// with a name of its own, each beginning with the status and error rows.
TEST(VariableSet, ShippedDefaultSetsReadTheTypesStatusAndErrorWords) {
  // KAVEX_SOURCE_DIR is a string literal joined to "/Debug" at compile time.
  const QDir debug(QStringLiteral(KAVEX_SOURCE_DIR "/Debug"));
  for (const char* type :
       {"0875", "0736", "0873", "0884", "0871", "0743", "0714", "0767", "0741", "0918", "0948", "0926", "0956"}) {
    const QString code = QString::fromLatin1(type);
    // newer is true exactly for the two types whose default file the table above gives only when
    // newer is set.
    const bool newer = code == QLatin1String("0875") || code == QLatin1String("0736");
    const QString name = DefaultFileFor(code, newer);
    TVariableSetRecord r{};
    ASSERT_EQ(Load(debug.filePath(name), r), LoadError::None) << type;
    const VariableAddresses a = ParseAddresses(TextsOf(r));
    const kavex::status::WordRegisters words = kavex::status::RegistersFor(code);
    // Rows 0 and 1 must point at the type's status and error words once converted with the same
    // newer flag.
    EXPECT_EQ(kavex::console::RowAddress(a[0].Page, a[0].Adr, newer), words.status) << type;
    EXPECT_EQ(kavex::console::RowAddress(a[1].Page, a[1].Adr, newer), words.error) << type;
    EXPECT_NE(a[2].Page, 0) << type;  // the actual speed
  }
  TVariableSetRecord r{};
  // The generic default.van must load as well.
  EXPECT_EQ(Load(debug.filePath(QStringLiteral("default.van")), r), LoadError::None);
}

}  // namespace

}  // namespace variableset_test
}  // namespace
