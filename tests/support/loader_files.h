#pragma once
// Firmware files for the loader's tests: Intel HEX records and word files
// built from numbers, and the target memory a section file describes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace loaderfiles {

// One Intel HEX record with its sum, upper-case digits, CR LF.
inline QByteArray HexRecord(int type, int address, const std::vector<int>& data) {
  std::vector<int> bytes{int(data.size()), (address >> 8) & 0xFF, address & 0xFF, type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  int sum = 0;
  QByteArray s(":");
  for (int b : bytes) {
    sum += b;
    s += QByteArray::number(b & 0xFF, 16).rightJustified(2, '0').toUpper();
  }
  return s + QByteArray::number(-sum & 0xFF, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// An Intel HEX file of program words (word index -> 24-bit instruction),
// four words to a record, in the order given.
inline QByteArray HexOf(const std::vector<std::pair<int, std::uint32_t>>& words) {
  QByteArray text;
  int upper = -1;
  for (std::size_t i = 0; i < words.size(); i += 4) {
    const int byteAddress = words[i].first * 4;
    if (byteAddress >> 16 != upper) {
      upper = byteAddress >> 16;
      text += HexRecord(4, 0, {upper >> 8, upper & 0xFF});
    }
    std::vector<int> data;
    for (std::size_t k = i; k < i + 4 && k < words.size(); ++k) {
      const std::uint32_t w = words[k].second;
      data.insert(data.end(), {int(w & 0xFF), int(w >> 8 & 0xFF), int(w >> 16 & 0xFF), 0});
    }
    text += HexRecord(0, byteAddress & 0xFFFF, data);
  }
  return text + ":00000001FF\r\n";
}

// Whole rows: 32 words from `row` on, word j = base + j.
inline void AddRow(std::vector<std::pair<int, std::uint32_t>>& words, int row, std::uint32_t base) {
  for (int j = 0; j < 32; ++j) words.push_back({row + j, (base + std::uint32_t(j)) & 0xFFFFFF});
}

// A word file: one word a line, four hexadecimal digits.
inline QByteArray WordLines(const std::vector<int>& words) {
  QByteArray t;
  for (int w : words) t += QByteArray::number(w & 0xFFFF, 16).rightJustified(4, '0').toUpper() + "\r\n";
  return t;
}

// A section file: sections of the given lengths from `address` on (0x100
// words apart), word i of a section = seed + 7 i.
inline QByteArray Sections(const std::vector<int>& lengths, int address, int seed) {
  std::vector<int> w{0x5555};
  for (int len : lengths) {
    w.insert(w.end(), {len, address, 0x0001});
    for (int i = 0; i < len; ++i) w.push_back((seed + 7 * i) & 0xFFFF);
    address += len + 0x100;
  }
  w.push_back(0);
  return WordLines(w);
}

// The target memory such a section file fills.
inline std::map<std::uint32_t, std::uint16_t> SectionMemory(const std::vector<int>& lengths, int address, int seed,
                                                            std::map<std::uint32_t, std::uint16_t> m = {}) {
  for (int len : lengths) {
    for (int i = 0; i < len; ++i) m[std::uint32_t(address + i)] = std::uint16_t((seed + 7 * i) & 0xFFFF);
    address += len + 0x100;
  }
  return m;
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

}  // namespace loaderfiles
