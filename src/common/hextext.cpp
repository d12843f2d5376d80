/*
 * Turns bytes into upper-case hex text through a 16-digit lookup, high nibble first.
 */
#include "common/hextext.h"

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

QString ByteToHex(std::uint8_t b) {
  const QChar pair[2] = {QChar(kHexDigits[b >> 4]), QChar(kHexDigits[b & 15])};
  return QString(pair, 2);
}

void AppendHex(QString& to, const std::uint8_t* bytes, int n) {
  if (n <= 0) return;
  const qsizetype start = to.size();
  // A single resize for 2n characters; widening to qsizetype keeps 2*n from overflowing int.
  to.resize(start + 2 * qsizetype(n));
  QChar* out = to.data() + start;
  for (int i = 0; i < n; ++i) {
    *out++ = QChar(kHexDigits[bytes[i] >> 4]);
    *out++ = QChar(kHexDigits[bytes[i] & 15]);
  }
}
