/*
 * Converts the terminal's hex input into bytes and maps the line-setting list indexes to baud
 * rate, data bits and stop bits.
 */
#include "monitor/terminaltext.h"

#include <array>

namespace kavex::terminal {

namespace {
// The index order matches the items of BaudItems, so an item's index picks its rate.
constexpr std::array<int, 15> kBauds{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                     19200, 38400, 56000, 57600, 115200, 128000, 256000};

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<QByteArray> HexTextToBytes(const QString& text) {
  // Odd lengths fail before any pair is read; 202 characters is the longest text accepted.
  if (text.size() % 2 != 0 || text.size() > 2 * kHexTxBufferSize) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(text.size() / 2);
  for (qsizetype i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The pair "0A" gives 0*16+10 = 10.
    bytes.append(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

QStringList BaudItems() {
  QStringList items;
  for (int b : kBauds) items << QStringLiteral("br%1").arg(b);
  return items;
}
QStringList DataBitItems() { return {"da4", "da5", "da6", "da7", "da8"}; }
QStringList StopBitItems() { return {"sb10", "sb15", "sb20"}; }
QStringList ParityItems() { return {"paNone", "paOdd", "paEven", "paMark", "paSpace"}; }

// An index outside the list gives 0.
int BaudOfItem(int index) { return index >= 0 && index < int(kBauds.size()) ? kBauds[std::size_t(index)] : 0; }
int DataBitsOfItem(int index) { return index >= 0 && index < 5 ? 4 + index : 0; }
// Index 1 gives 15, one and a half stop bits in tenths.
int StopBitsOfItem(int index) { return index >= 0 && index < 3 ? 10 + 5 * index : 0; }

}  // namespace kavex::terminal
