#pragma once
// The 16-bit address of a converter register given by its page and its
// address within the page: page x 256 + address on the 0875 and 0736, whose
// pages hold 256 words, page x 128 + address on every other type.
#include <QString>
#include <cstdint>

std::uint16_t RegisterAddress(const QString& typeCode, int page, int address);
