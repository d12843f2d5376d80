#pragma once
// Bytes as hexadecimal text, as the serial terminal and the settings file
// show them.
#include <QString>
#include <cstdint>

// Two upper-case hexadecimal digits, high nibble first ("4A" for 74).
QString ByteToHex(std::uint8_t b);
// Appends ByteToHex of each of the n bytes to `to`, without a string per byte.
void AppendHex(QString& to, const std::uint8_t* bytes, int n);
