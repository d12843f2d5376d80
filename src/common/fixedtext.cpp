/*
 * Converts between QString and fixed-width Windows-1252 byte fields. The per-character functions
 * use one table for bytes 0x80..0x9F and map every other byte to the same code point; the encode
 * and decode functions apply them to whole strings; WriteFixedText and ReadFixedText add cutting,
 * padding, the NUL end and blank trimming on top.
 */
#include "common/fixedtext.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace kavex {

namespace {

// Characters of bytes 0x80..0x9F; the unassigned bytes keep their own value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

}  // namespace

char32_t FromCp1252(unsigned char byte) {
  // Only 0x80..0x9F need the table; 0x00..0x7F and 0xA0..0xFF equal their code points.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

char ToCp1252(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(static_cast<unsigned char>(ch));
  // Reverse lookup: a character found at index i becomes byte 0x80 + i.
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == ch) return static_cast<char>(0x80 + i);
  }
  // Any other code point, such as one above 0xFF that the table lacks, becomes '?'.
  return '?';
}

QByteArray EncodeCp1252(const QString& text) {
  QByteArray out;
  // The number of UTF-16 units is an upper bound on the number of characters, so one reserve is
  // enough.
  out.reserve(text.size());
  // One byte per Unicode character: a surrogate pair is one character and
  // becomes one '?'; a lone surrogate becomes '?' as well.
  for (const uint ch : QStringView(text).toUcs4()) out.append(ToCp1252(static_cast<char32_t>(ch)));
  return out;
}

QString DecodeCp1252(const char* bytes, std::size_t count) {
  QString out;
  out.reserve(static_cast<qsizetype>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t ch = FromCp1252(static_cast<unsigned char>(bytes[i]));
    out.append(QChar(static_cast<char16_t>(ch)));  // every Windows-1252 character lies in the BMP
  }
  return out;
}

void WriteFixedText(char* field, std::size_t width, const QString& text, char pad) {
  const QByteArray bytes = EncodeCp1252(text);
  // The cut counts encoded bytes: a 10-character text in an 8-byte field keeps 8 bytes and gets no
  // padding, while 3 characters get 5 pad bytes.
  const std::size_t n = std::min(width, static_cast<std::size_t>(bytes.size()));
  std::memcpy(field, bytes.constData(), n);
  // n never exceeds width, so the fill length cannot wrap.
  std::memset(field + n, pad, width - n);
}

QString ReadFixedText(const char* field, std::size_t width, TextTrim trim) {
  // The search stays within width, so a full field with no NUL reads all width bytes.
  const void* nul = std::memchr(field, '\0', width);
  std::size_t end = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
  std::size_t begin = 0;
  // Trailing and Both both trim the end; for "  AB  " Trailing gives "  AB" and Both gives "AB".
  if (trim != TextTrim::None) {
    while (end > 0 && field[end - 1] == ' ') --end;
  }
  if (trim == TextTrim::Both) {
    while (begin < end && field[begin] == ' ') ++begin;
  }
  // Only 0x20 is trimmed, so tabs and other bytes stay part of the text.
  return DecodeCp1252(field + begin, end - begin);
}

}  // namespace kavex
