#pragma once
// Fixed-width 8-bit text fields of the records (names, file names, notes).
// Fields hold Windows-1252 characters, one byte each, padded to their width
// (with blanks unless the caller says otherwise) and without a terminator.
// Every conversion between such a field and a QString goes through here, so a
// text never overruns its field and the character set is the same everywhere.
#include <QByteArray>
#include <QString>

#include <cstddef>

namespace kavex {

// The Windows-1252 byte of one Unicode character, or '?' when the code page
// cannot hold it. The five bytes that Windows-1252 leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same value.
char ToCp1252(char32_t ch);
// The Unicode character of one Windows-1252 byte.
char32_t FromCp1252(unsigned char byte);

// The text as Windows-1252 bytes, one per character; characters the code page
// cannot hold become '?'. No cutting, no padding.
QByteArray EncodeCp1252(const QString& text);
// Bytes as Windows-1252 text, all of them (NUL bytes included).
QString DecodeCp1252(const char* bytes, std::size_t count);

// Writes the text into a field of `width` bytes: cut after `width`
// characters, the rest filled with `pad`. Always writes exactly `width` bytes.
void WriteFixedText(char* field, std::size_t width, const QString& text, char pad = ' ');

enum class TextTrim {
  None,      // the whole field as it is (up to a NUL byte)
  Trailing,  // without trailing blanks
  Both,      // without leading and trailing blanks
};
// Reads a field of `width` bytes. The text ends at the first NUL byte or at
// the end of the field; trimming removes blanks (0x20) only.
QString ReadFixedText(const char* field, std::size_t width, TextTrim trim = TextTrim::None);

template <std::size_t N>
void SetFixedText(char (&field)[N], const QString& text, char pad = ' ') {
  WriteFixedText(field, N, text, pad);
}

template <std::size_t N>
QString FixedText(const char (&field)[N], TextTrim trim = TextTrim::None) {
  return ReadFixedText(field, N, trim);
}

}  // namespace kavex
