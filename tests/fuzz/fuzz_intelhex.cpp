// Intel HEX files of the row loader (firmware and read-back): the bytes of a
// file as the loader reads them. Contract, checked against a plain model of
// the format: a file is refused unless its first record sets the upper
// address, and for an unknown record type; an accepted file places every
// data byte of a good record at its own byte address (bytes beyond the flash
// are dropped, never folded back into it), lists each row a byte fell into
// once, in order of first appearance, reports every bad line, and its rows
// are the image's.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "production/firmwarefiles.h"

using namespace kavex::loader;

namespace {

struct Model {
  bool accepted = false;
  std::size_t problems = 0;
  bool endMissing = false;
  TFlashImage image;
  std::vector<std::uint16_t> rows;
};

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Trim(const std::string& s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// 0 good, 1 bad sum, 2 no record.
int Parse(const std::string& raw, std::vector<std::uint8_t>& bytes) {
  const std::string line = Trim(raw);
  bytes.clear();
  if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) return 2;
  for (std::size_t i = 1; i < line.size(); i += 2) {
    const int h = Digit(line[i]), l = Digit(line[i + 1]);
    if (h < 0 || l < 0) return 2;
    bytes.push_back(std::uint8_t(h * 16 + l));
  }
  if (bytes.size() != std::size_t(bytes[0]) + 5) return 2;
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  return (sum & 0xFF) == 0 ? 0 : 1;
}

Model Expected(const std::uint8_t* data, std::size_t size) {
  Model m;
  std::vector<std::string> lines;
  std::string cur;
  bool open = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = char(data[i]);
    if (c == '\n' || c == '\r') {
      lines.push_back(cur);
      cur.clear();
      open = false;
      if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    } else {
      cur += c;
      open = true;
    }
  }
  if (open) lines.push_back(cur);

  m.image = ErasedImage();
  std::vector<bool> known(std::size_t(kFlashRows), false);
  std::uint64_t base = 0;
  bool first = true, ended = false;
  std::vector<std::uint8_t> b;
  for (const std::string& line : lines) {
    if (ended) break;
    if (Trim(line).empty()) continue;
    const int kind = Parse(line, b);
    if (kind != 0) ++m.problems;
    const bool upper = kind != 2 && (b[3] == 2 || b[3] == 4) && b[0] == 2;
    if (first) {
      first = false;
      if (!upper) return Model{};
    }
    if (kind != 0) continue;
    const std::uint8_t type = b[3];
    const std::uint64_t address = std::uint64_t(b[1]) << 8 | b[2];
    if (type == 0) {
      for (std::size_t i = 0; i < b[0]; ++i) {
        const std::uint64_t at = base + address + i;
        if (at / 4 >= std::uint64_t(kFlashWords)) continue;
        const std::size_t word = std::size_t(at / 4);
        const int shift = int(at % 4) * 8;
        m.image[word] = (m.image[word] & ~(0xFFu << shift)) | (std::uint32_t(b[4 + i]) << shift);
        if (!known[word / kRowWords]) {
          known[word / kRowWords] = true;
          m.rows.push_back(std::uint16_t(word / kRowWords * kRowWords));
        }
      }
    } else if (type == 1) {
      ended = true;
    } else if (type == 2 || type == 4) {
      if (b[0] != 2) {
        ++m.problems;
        continue;
      }
      const std::uint64_t value = std::uint64_t(b[4]) << 8 | b[5];
      base = type == 4 ? value << 16 : value << 4;
    } else if (type != 3 && type != 5) {
      return Model{};
    }
  }
  if (first) return Model{};
  m.accepted = true;
  m.endMissing = !ended;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const HexReadResult r = ReadIntelHex(fuzz::Bytes(data, size));
  const Model m = Expected(data, size);
  FUZZ_CHECK(r.accepted == m.accepted);
  if (!r.accepted) {
    // Refused: it says why, and nothing of it can be written.
    FUZZ_CHECK(!r.refusal.isEmpty());
    FUZZ_CHECK(r.image.empty() && r.rows.empty() && r.rowAddresses.empty());
    return 0;
  }
  FUZZ_CHECK(r.refusal.isEmpty());
  FUZZ_CHECK(r.image.size() == std::size_t(kFlashWords));
  FUZZ_CHECK(r.image == m.image);
  FUZZ_CHECK(r.rowAddresses == m.rows);
  FUZZ_CHECK(r.endMissing == m.endMissing);
  FUZZ_CHECK(r.problems.size() == m.problems);
  FUZZ_CHECK(r.checksumOk == r.problems.empty());
  for (const HexLineProblem& p : r.problems) {
    FUZZ_CHECK(p.line >= 1);
    FUZZ_CHECK(!ProblemText(p).isEmpty());
  }
  FUZZ_CHECK(r.rows == RowsOf(r.image, r.rowAddresses));
  for (const TFlashRow& row : r.rows) {
    FUZZ_CHECK(row.Address % kRowWords == 0 && row.Address < kFlashWords);
    const TRowBlock block = MakeRowBlock(row);
    FUZZ_CHECK(block.size() == std::size_t(kRowBlockSize));
  }
  return 0;
}
