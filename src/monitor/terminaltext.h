#pragma once
// The serial terminal's text conversions and line-setting lists.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kavex::terminal {

// The terminal's transmit buffer holds 101 bytes: 202 hex characters.
inline constexpr int kHexTxBufferSize = 101;

// Hex digit pairs without separators ("01000A") into bytes; upper- and
// lower-case digits. Nothing for odd length, a character that is not a hex
// digit, or more bytes than the transmit buffer holds. An empty text is no
// bytes.
std::optional<QByteArray> HexTextToBytes(const QString& text);

// The list items and what they stand for.
QStringList BaudItems();     // "br110" ... "br256000"
QStringList DataBitItems();  // "da4" ... "da8"
QStringList StopBitItems();  // "sb10", "sb15", "sb20"
QStringList ParityItems();   // "paNone", "paOdd", "paEven", "paMark", "paSpace"
int BaudOfItem(int index);   // 110 ... 256000
int DataBitsOfItem(int index);
// Stop bits in tenths: 10, 15, 20.
int StopBitsOfItem(int index);

}  // namespace kavex::terminal
