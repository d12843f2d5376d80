/*
 * Tests of fixed-width text fields held in Windows-1252. Writing counts characters, not UTF-16
 * units; it cuts at the width and pads with blanks or a given pad byte. Any character without a
 * byte of its own becomes "?", and nothing is written past the field. Reading stops at the first
 * NUL and trims blanks at the ends asked for, and every byte 1..255 survives decoding and encoding
 * unchanged. A 32-character name fills its field exactly and reads back whole.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstring>

#include "common/fixedtext.h"

using namespace kavex;

TEST(FixedText, WriteCutsPadsAndNeverOverruns) {
  struct Case {
    const char* name;
    QString text;
    std::size_t width;
    QByteArray expected;  // exactly `width` bytes
  };
  // 40 characters, so the cut cases run past a 32-byte field.
  const QString long40 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
  // A character beyond the BMP is one "?" even though it takes two UTF-16 units; in the last case
  // 31 x's and one euro sign make 32 characters, so the second euro is dropped.
  const Case cases[] = {
      {"short name is blank padded", QStringLiteral("Spindel"), 32, QByteArray("Spindel") + QByteArray(25, ' ')},
      {"empty is all blanks", QString(), 32, QByteArray(32, ' ')},
      {"exact width", long40.left(32), 32, long40.left(32).toLatin1()},
      {"long name is cut", long40, 32, long40.left(32).toLatin1()},
      {"umlauts are one byte each", QStringLiteral("Müller Größe"), 16,
       QByteArray("M\xFCller Gr\xF6\xDF"
                  "e") +
           QByteArray(4, ' ')},
      {"32 umlauts fill 32 bytes", QString(40, QChar(0xE4)), 32, QByteArray(32, '\xE4')},
      {"euro and other 0x80..0x9F characters", QString::fromUtf8("€ ‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"), 64,
       QByteArray("\x80 \x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A"
                  "\x9B\x9C\x9E\x9F") +
           QByteArray(64 - 28, ' ')},
      {"characters outside the code page become ?", QString::fromUtf8("Ωмπ→x"), 8, QByteArray("????x   ")},
      {"a character beyond the BMP is one ?", QString::fromUtf8("a😀b"), 4, QByteArray("a?b ")},
      {"C1 controls without a byte of their own", QString(QChar(0x80)) + QChar(0x9F), 2, QByteArray("??")},
      {"cut counts characters, not UTF-16 units", QString::fromUtf8("😀😀😀"), 2, QByteArray("??")},
      {"cut lands after a euro sign", QString(31, 'x') + QString::fromUtf8("€€"), 32,
       QByteArray(31, 'x') + QByteArray("\x80")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks the table itself: each expected value has exactly `width` bytes.
    ASSERT_EQ(static_cast<std::size_t>(c.expected.size()), c.width);
    char buf[80];
    // Filling the buffer with "#" exposes any byte written at buf[width]; no width exceeds 64, so
    // 80 bytes suffice.
    std::memset(buf, '#', sizeof buf);
    WriteFixedText(buf, c.width, c.text);
    EXPECT_EQ(QByteArray(buf, static_cast<qsizetype>(c.width)), c.expected);
    EXPECT_EQ(buf[c.width], '#') << "field overrun";
  }
}

TEST(FixedText, PadCharacterAndArrayForm) {
  char field[8];
  // The array form takes the width, 8, from the array; a NUL pad fills the other six bytes.
  SetFixedText(field, QStringLiteral("ab"), '\0');
  EXPECT_EQ(QByteArray(field, 8), QByteArray("ab\0\0\0\0\0\0", 8));
  // Reading stops at the first NUL, so the padding never shows.
  EXPECT_EQ(FixedText(field), QStringLiteral("ab"));
}

TEST(FixedText, EveryByteRoundTrips) {
  QByteArray all;
  // Byte 0 is left out; the decode takes an explicit length of 255.
  for (int b = 1; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = DecodeCp1252(all.constData(), static_cast<std::size_t>(all.size()));
  EXPECT_EQ(text.size(), all.size());
  EXPECT_EQ(EncodeCp1252(text), all);
  // Index b − 1 holds the character of byte b: byte 0x80 decodes to U+20AC and byte 0xE4 to
  // U+00E4.
  EXPECT_EQ(text.at(0x80 - 1), QChar(0x20AC));
  EXPECT_EQ(text.at(0xE4 - 1), QChar(0xE4));
}

TEST(FixedText, ReadStopsAtNulAndTrimsOnRequest) {
  struct Case {
    const char* name;
    QByteArray field;
    TextTrim trim;
    QString expected;
  };
  const QByteArray full32 = QByteArray("Hochfrequenzspindel-HF-170x44/2X");
  const Case cases[] = {
      {"zero field is empty", QByteArray(32, '\0'), TextTrim::None, QString()},
      {"32 non-blank characters shown whole", full32, TextTrim::None, QString::fromLatin1(full32)},
      {"untrimmed keeps the padding", QByteArray("Name") + QByteArray(28, ' '), TextTrim::None,
       QStringLiteral("Name") + QString(28, ' ')},
      {"trailing trim", QByteArray("Name 2") + QByteArray(26, ' '), TextTrim::Trailing, QStringLiteral("Name 2")},
      {"both ends", QByteArray("  Name  ") + QByteArray(24, ' '), TextTrim::Both, QStringLiteral("Name")},
      {"trailing trim keeps leading blanks", QByteArray("  Name") + QByteArray(26, ' '), TextTrim::Trailing,
       QStringLiteral("  Name")},
      {"text ends at the first NUL", QByteArray("ABC\0XYZ", 7) + QByteArray(25, ' '), TextTrim::None,
       QStringLiteral("ABC")},
      {"all blanks trimmed", QByteArray(32, ' '), TextTrim::Both, QString()},
      {"umlauts and euro", QByteArray("\xC4rger \x80 5") + QByteArray(23, ' '), TextTrim::Trailing,
       QString::fromUtf8("Ärger € 5")},
  };
  // TextTrim::None keeps the blank padding, Trailing keeps leading blanks, and Both removes blanks
  // at both ends.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.field.size(), 32);
    EXPECT_EQ(ReadFixedText(c.field.constData(), 32, c.trim), c.expected);
  }
}

TEST(FixedText, NameRoundTripsThroughItsField) {
  char field[32];
  // The umlauts, the dash and the euro sign each take one byte, so the 32 characters fill the
  // 32-byte field exactly.
  const QString name = QString::fromUtf8("Spindel Größe 3 – 60 000 U/min €");  // 32 characters
  ASSERT_EQ(name.size(), 32);
  SetFixedText(field, name);
  EXPECT_EQ(FixedText(field), name);
  // The longer text is cut back to the same 32 characters.
  SetFixedText(field, name + QStringLiteral(" too long"));
  EXPECT_EQ(FixedText(field), name);
}
