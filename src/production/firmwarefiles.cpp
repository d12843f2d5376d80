/*
 * Turns the converter's firmware files into data and back: an Intel HEX file becomes a 32-bit word
 * image of the flash with the list of rows it touches, and those rows become checksummed row
 * blocks for sending. A flash dump read back from the target is checked, turned into an image, or
 * written out as a HEX file with three address segments. Rows from a firmware file and from a
 * read-back are compared word by word, skipping protected rows. The echo loader's algorithm files
 * and section files are read as lines of four hex digits, which also give the progress row counts
 * and captions.
 */
#include "production/firmwarefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <optional>

namespace kavex::loader {

namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, so
// callers can reject a record or word on a negative result.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lines of a text file without their line ends (CR LF, LF or CR alone).
QList<QByteArray> LinesOf(const QByteArray& text) {
  // Blank lines between two line ends are kept, so list indexes match file line numbers. A final
  // line end adds no empty line, and text after the last line end is kept.
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.append(text.mid(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

struct HexRecord {
  std::uint8_t count = 0;
  std::uint16_t address = 0;
  std::uint8_t type = 0;
  std::vector<std::uint8_t> data;
};

enum class LineKind { Good, BadSum, NotRecord };

// One line: ':' and exactly 10 + 2n hexadecimal digits for n data bytes,
// whose bytes add up to 0 modulo 256.
LineKind ParseRecord(const QByteArray& rawLine, HexRecord& r) {
  // Needs at least 11 characters (':' and the 10 digits of a record without data) and an even
  // digit count. For example ":00000001FF" gives 5 bytes 00 00 00 01 FF, which sum to 0x100, so
  // the line is Good.
  const QByteArray line = rawLine.trimmed();
  if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) return LineKind::NotRecord;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::size_t(line.size() / 2));
  for (qsizetype i = 1; i + 1 < line.size(); i += 2) {
    const int h = HexDigit(line[i]);
    const int l = HexDigit(line[i + 1]);
    if (h < 0 || l < 0) return LineKind::NotRecord;
    bytes.push_back(std::uint8_t(h * 16 + l));
  }
  r.count = bytes[0];
  // The count byte must match the line length, so a line with extra or missing data digits is
  // NotRecord and not BadSum.
  if (bytes.size() != std::size_t(5 + r.count)) return LineKind::NotRecord;
  r.address = std::uint16_t(bytes[1] << 8 | bytes[2]);
  r.type = bytes[3];
  r.data.assign(bytes.begin() + 4, bytes.begin() + 4 + r.count);
  unsigned sum = 0;
  // The sum includes the checksum byte, so a correct record sums to 0 modulo 256.
  for (std::uint8_t b : bytes) sum += b;
  return (sum & 0xFF) == 0 ? LineKind::Good : LineKind::BadSum;
}

// Only this form may open a file, and only this form changes the base address.
bool IsUpperAddress(const HexRecord& r) { return (r.type == 2 || r.type == 4) && r.count == 2; }

std::uint32_t UpperBase(const HexRecord& r) {
  const std::uint32_t value = std::uint32_t(r.data[0] << 8 | r.data[1]);
  // Data 00 01 gives base 0x10000 for type 4, or 0x10 for type 2.
  return r.type == 4 ? value << 16 : value << 4;  // type 2: a segment, times 16
}

// Four lowercase digits, zero-padded; values are cut to 16 bits first.
QString Hex4(unsigned v) { return QStringLiteral("%1").arg(v & 0xFFFF, 4, 16, QLatin1Char('0')); }

}  // namespace

TFlashImage ErasedImage() { return TFlashImage(std::size_t(kFlashWords), kErasedWord); }

std::vector<TFlashRow> RowsOf(const TFlashImage& image, const std::vector<std::uint16_t>& addresses) {
  std::vector<TFlashRow> rows;
  rows.reserve(addresses.size());
  for (std::uint16_t a : addresses) {
    TFlashRow row;
    row.Address = a;
    for (int j = 0; j < kRowWords; ++j) {
      const int w = a + j;
      // Words past the end of the flash read as erased, so a row near the end is still full
      // length.
      const std::uint32_t v = w < kFlashWords ? image[std::size_t(w)] : kErasedWord;
      // Each 32-bit image word fills two 16-bit entries, low half first.
      row.Data[std::size_t(2 * j)] = std::uint16_t(v & 0xFFFF);
      row.Data[std::size_t(2 * j + 1)] = std::uint16_t(v >> 16);
    }
    rows.push_back(row);
  }
  return rows;
}

HexReadResult ReadIntelHex(const QByteArray& text) {
  HexReadResult r;
  r.image = ErasedImage();
  // One flag per row, so each row address is listed once, in the order its first byte appears in
  // the file.
  std::vector<bool> rowKnown(std::size_t(kFlashRows), false);
  const QList<QByteArray> lines = LinesOf(text);
  std::uint32_t base = 0;
  bool first = true;
  bool ended = false;
  for (qsizetype n = 0; n < lines.size() && !ended; ++n) {
    // Blank lines are skipped but still counted, so problem line numbers stay the file's own
    // 1-based numbers.
    if (lines[n].trimmed().isEmpty()) continue;
    HexRecord rec;
    const LineKind kind = ParseRecord(lines[n], rec);
    if (kind != LineKind::Good) {
      r.checksumOk = false;
      r.problems.push_back(HexLineProblem{int(n + 1), kind == LineKind::BadSum, rec.address});
    }
    // The first non-blank line decides whether the file is accepted. A line with a bad sum is
    // still accepted here if it has the upper-address form, but it is not used below.
    if (first) {
      first = false;
      if (kind == LineKind::NotRecord || !IsUpperAddress(rec)) {
        r.refusal = QStringLiteral("User entry error, wrong file type, expected type 0 ");
        return HexReadResult{false, r.refusal, r.checksumOk, r.problems, false, {}, {}, {}, {}};
      }
    }
    if (kind != LineKind::Good) continue;  // a bad line is never used
    switch (rec.type) {
      case 0:
        for (std::size_t i = 0; i < rec.data.size(); ++i) {
          // Far beyond the flash, near 4 GB, the address must not wrap to 0.
          const std::uint64_t at = std::uint64_t(base) + rec.address + i;
          if (at / 4 >= std::uint64_t(kFlashWords)) {
            ++r.bytesBeyondFlash;
            continue;
          }
          // The HEX file has four bytes per flash word. Byte address 0x0012 with base 0 lands in
          // word 4 at shift 16.
          const auto word = std::uint32_t(at / 4);
          const int shift = int(at % 4) * 8;
          std::uint32_t& w = r.image[word];
          w = (w & ~(0xFFu << shift)) | (std::uint32_t(rec.data[i]) << shift);
          const std::uint32_t row = word / kRowWords;
          if (!rowKnown[row]) {
            rowKnown[row] = true;
            r.rowAddresses.push_back(std::uint16_t(row * kRowWords));
          }
        }
        break;
      // Lines after the end record are not read at all, good or bad.
      case 1: ended = true; break;
      case 2:
      case 4:
        // A type 2 or 4 line of the wrong length counts as a problem and leaves the base
        // unchanged.
        if (rec.count != 2) {
          r.checksumOk = false;
          r.problems.push_back(HexLineProblem{int(n + 1), false, rec.address});
          break;
        }
        base = UpperBase(rec);
        break;
      case 3:
      case 5: break;  // start addresses: nothing to load
      default:
        r.refusal = QStringLiteral("Unknown record type %1 in line %2 - flash aborted !").arg(rec.type).arg(n + 1);
        return HexReadResult{false, r.refusal, r.checksumOk, r.problems, false, {}, {}, {}, {}};
    }
  }
  // Still true only when the file had no non-blank line.
  if (first) {
    r.refusal = QStringLiteral("User entry error, wrong file type, expected type 0 ");
    return HexReadResult{false, r.refusal, true, {}, false, {}, {}, {}, {}};
  }
  r.endMissing = !ended;
  r.accepted = true;
  r.rows = RowsOf(r.image, r.rowAddresses);
  return r;
}

QString ProblemText(const HexLineProblem& p) {
  // The bad-sum text gives the record's own 16-bit address in decimal. Only the other text gives a
  // line number.
  if (p.badSum) return QStringLiteral("Checksum Error in Userfile at adress:") + QString::number(p.address);
  return QStringLiteral("Line %1 of the file is no HEX record!").arg(p.line);
}

int EchoBlockCount(const TSectionFile& file) {
  int blocks = 0;
  // Each section counts its length divided by kEchoBlockWords, rounded up. Sections past
  // kEchoMaxSections are not counted.
  for (std::size_t s = 0; s < file.Sections.size() && s < std::size_t(kEchoMaxSections); ++s) {
    const int length = file.Sections[s].Length;
    blocks += length / kEchoBlockWords + (length % kEchoBlockWords ? 1 : 0);
  }
  return blocks;
}

QString BeyondFlashLine(qint64 bytes) {
  return QStringLiteral("%1 data bytes of the file lie beyond the flash (HEX address 0x%2 and up) and were ignored!")
      .arg(bytes)
      .arg(QString::number(kFlashWords * 4, 16));
}

QString FileTooLargeText(qint64 size) {
  return QStringLiteral(
             "The file has %1 bytes, more than any firmware for this converter's flash (at most %2 bytes) "
             "- file not read!")
      .arg(size)
      .arg(kMaxFirmwareFileBytes);
}

TRowBlock MakeRowBlock(const TFlashRow& row) {
  TRowBlock b{};
  std::uint16_t sum = 0;
  // Each 16-bit entry is stored high byte first. The checksum is their sum modulo 65536, stored
  // high byte first at bytes 128 and 129.
  for (int k = 0; k < 2 * kRowWords; ++k) {
    const std::uint16_t w = row.Data[std::size_t(k)];
    b[std::size_t(2 * k)] = std::uint8_t(w >> 8);
    b[std::size_t(2 * k + 1)] = std::uint8_t(w & 0xFF);
    sum = std::uint16_t(sum + w);
  }
  b[128] = std::uint8_t(sum >> 8);
  b[129] = std::uint8_t(sum & 0xFF);
  return b;
}

std::uint16_t DumpChecksum(const std::uint8_t* dump) {
  std::uint16_t sum = 0;
  for (int w = 0; w < kFlashWords; ++w) {
    const std::uint8_t* p = dump + 3 * w;
    // A dump word takes three bytes, and p[1] + 256*p[2] is its low 16 bits. The sum therefore
    // adds the low half plus the top byte of each word, modulo 65536.
    sum = std::uint16_t(sum + p[0] + p[1] + 256 * p[2]);
  }
  return sum;
}

bool DumpChecksumOk(const std::uint8_t* dump) {
  // Unlike the row block, the dump's checksum is stored low byte first, after the byte at
  // kDumpDataSize.
  const std::uint16_t stored = std::uint16_t(dump[kDumpDataSize + 1] | dump[kDumpDataSize + 2] << 8);
  return DumpChecksum(dump) == stored;
}

TFlashImage ImageFromDump(const std::uint8_t* dump) {
  TFlashImage image(static_cast<std::size_t>(kFlashWords));
  for (int w = 0; w < kFlashWords; ++w) {
    const std::uint8_t* p = dump + 3 * w;
    // The dump order is top byte, low byte, middle byte. Bytes 12 56 34 give word 0x00123456.
    image[std::size_t(w)] = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) | std::uint32_t(p[2]) << 8;
  }
  return image;
}

QByteArray DumpOf(const TFlashImage& image) {
  // Starts all zero; only the word bytes and the two checksum bytes are written, so the byte at
  // kDumpDataSize stays zero.
  QByteArray d(kDumpSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(d.data());
  for (int w = 0; w < kFlashWords; ++w) {
    const std::uint32_t v = image[std::size_t(w)];
    p[3 * w] = std::uint8_t(v >> 16);
    p[3 * w + 1] = std::uint8_t(v);
    p[3 * w + 2] = std::uint8_t(v >> 8);
  }
  const std::uint16_t sum = DumpChecksum(p);
  p[kDumpDataSize + 1] = std::uint8_t(sum & 0xFF);
  p[kDumpDataSize + 2] = std::uint8_t(sum >> 8);
  return d;
}

QByteArray ReadBackHexText(const std::uint8_t* dump) {
  static const char digits[] = "0123456789abcdef";
  QByteArray out;
  // There are 12288 data records, 3 segment records and 1 end record, for 12292 lines. A data line
  // is ':' plus 42 digits plus CR LF, which is 45 characters.
  out.reserve(12292 * 45);
  auto put = [&out](std::uint8_t b) {
    out.append(digits[b >> 4]);
    out.append(digits[b & 0x0F]);
  };
  constexpr int kRecordsPerSegment = 4096;
  for (int seg = 0; seg < 3; ++seg) {
    out.append(":02000004");
    put(0);
    put(std::uint8_t(seg));
    // The record's bytes are 02 00 00 04 00 seg, so the checksum is the negation of 6 + seg.
    put(std::uint8_t(-(2 + 4 + seg)));
    out.append("\r\n");
    for (int k = 0; k < kRecordsPerSegment; ++k) {
      const int record = seg * kRecordsPerSegment + k;
      // Each segment restarts at address 0. Record k holds the four words starting at word
      // 4*(4096*seg + k).
      const std::uint16_t address = std::uint16_t(16 * k);
      unsigned sum = 0x10 + (address >> 8) + (address & 0xFF);
      out.append(":10");
      put(std::uint8_t(address >> 8));
      put(std::uint8_t(address));
      out.append("00");
      for (int i = 0; i < 4; ++i) {
        const std::uint8_t* p = dump + 3 * (4 * record + i);
        // The word is written low, middle, then top byte, followed by a zero byte. This is the
        // order ReadIntelHex puts back into the image, so the output can be read in again.
        const std::uint8_t bytes[4] = {p[1], p[2], p[0], 0};
        for (std::uint8_t b : bytes) {
          put(b);
          sum += b;
        }
      }
      put(std::uint8_t(-sum));
      out.append("\r\n");
    }
  }
  out.append(":00000001FF\r\n");
  return out;
}

QString ReadBackFileName(const QDateTime& when) {
  // Uses underscores in place of colons and slashes. Seconds are included, so two reads in the
  // same second get the same name, which UnusedFileName then makes unique.
  return when.toString(QStringLiteral("dd_MM_yyyy HH_mm_ss")) + QStringLiteral(".hex");
}

QString UnusedFileName(const QString& folder, const QString& name) {
  const QDir dir(folder);
  QString candidate = name;
  const QFileInfo info(name);
  const QString stem = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
  // If "a.hex" exists, the name tries "a_2.hex", then "a_3.hex", and so on. The returned path lies
  // inside the folder.
  for (int i = 2; QFileInfo::exists(dir.filePath(candidate)); ++i)
    candidate = stem + QStringLiteral("_%1").arg(i) + suffix;
  return dir.filePath(candidate);
}

std::vector<VerifyDifference> CompareRows(const std::vector<TFlashRow>& firmware,
                                          const std::vector<TFlashRow>& readBack) {
  std::vector<VerifyDifference> out;
  for (const TFlashRow& row : firmware) {
    if (IsProtectedRow(row.Address)) continue;
    // Uses the first read-back row with the same address. A firmware row with no match is reported
    // once as missing.
    const auto it =
        std::find_if(readBack.begin(), readBack.end(), [&](const TFlashRow& r) { return r.Address == row.Address; });
    if (it == readBack.end()) {
      out.push_back(VerifyDifference{row.Address, 0, 0, true});
      continue;
    }
    for (int k = 0; k < 2 * kRowWords; ++k) {
      const std::uint16_t want = row.Data[std::size_t(k)];
      const std::uint16_t got = it->Data[std::size_t(k)];
      // Both 16-bit halves of a word report the same word index, so one word can give two
      // difference lines.
      if (want != got) out.push_back(VerifyDifference{row.Address + k / 2, got, want, false});
    }
  }
  return out;
}

bool HasProtectedRows(const std::vector<TFlashRow>& firmware) {
  return std::any_of(firmware.begin(), firmware.end(), [](const TFlashRow& r) { return IsProtectedRow(r.Address); });
}

QString ProtectedRowsNotComparedLine() {
  // kProtectedEndWord is exclusive, so the text shows the last protected word.
  return QStringLiteral("Boot loader area 0x%1..0x%2 not compared (never written) !")
      .arg(Hex4(unsigned(kProtectedFirstWord)), Hex4(unsigned(kProtectedEndWord - 1)));
}

QString DifferenceLine(const VerifyDifference& d) {
  if (d.rowMissing)
    return QStringLiteral("Verify failed !At Address: 0x") + Hex4(unsigned(d.wordIndex)) +
           QStringLiteral(" row missing in the read-back !");
  // The word index times 4 gives the byte address in the HEX file, as in ReadIntelHex.
  return QStringLiteral("Verify failed !At Address: 0x") + Hex4(unsigned(d.wordIndex)) + QStringLiteral(" ist: 0x") +
         Hex4(d.actual) + QStringLiteral("  soll: 0x") + Hex4(d.expected) +
         QStringLiteral("   Adresse im DSP*2, im HEX File*4 !!");
}

// ---- word files ----------------------------------------------------------------

namespace {

// Reads the word files line by line; every line used must start with four
// hexadecimal digits.
class WordReader {
 public:
  explicit WordReader(const QByteArray& text) : lines_(LinesOf(text)) {}
  // The line counter moves forward even when a line fails. Error texts give 1-based line numbers.
  // Characters after the first four are ignored.
  std::optional<std::uint16_t> Next(QString* error) {
    if (at_ >= lines_.size()) {
      *error = QStringLiteral("the file ends early (line %1 missing)").arg(at_ + 1);
      return std::nullopt;
    }
    const QByteArray& line = lines_[at_++];
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = i < line.size() ? HexDigit(line[i]) : -1;
      if (d < 0) {
        *error = QStringLiteral("line %1 is not a word of four hexadecimal digits").arg(at_);
        return std::nullopt;
      }
      v = v * 16 + unsigned(d);
    }
    return std::uint16_t(v);
  }
  bool Words(int count, std::vector<std::uint16_t>& into, QString* error) {
    // Clears the target first, so after a failure it holds only the words read before the bad
    // line.
    into.clear();
    into.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
      const auto w = Next(error);
      if (!w) return false;
      into.push_back(*w);
    }
    return true;
  }

 private:
  QList<QByteArray> lines_;
  qsizetype at_ = 0;
};

}  // namespace

bool ReadAlgorithmFile(const QByteArray& text, TAlgorithmFile& result, QString* error) {
  QString why;
  WordReader in(text);
  TAlgorithmFile f;
  std::optional<std::uint16_t> h[4];
  // Stops at the first header line that fails, so h[3] is set only when all four header words were
  // read.
  for (auto& v : h)
    if (!(v = in.Next(&why))) break;
  // The second header word is the last index, so 0x003F means 64 words follow. Header words 0 and
  // 3 are read but not kept.
  const bool ok = h[3] && in.Words(int(*h[1]) + 1, f.Words, &why);
  if (!ok) {
    if (error) *error = why;
    return false;
  }
  f.LastIndex = *h[1];
  f.LoadAddress = *h[2];
  // The result is changed only on success. On failure it keeps its old value.
  result = std::move(f);
  return true;
}

bool ReadSectionFile(const QByteArray& text, TSectionFile& result, QString* error) {
  QString why;
  WordReader in(text);
  TSectionFile f;
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // The first word of a section file is skipped. Then each section is a length, an address, an
  // extra word and the data words. A length of 0 ends the list.
  if (!in.Next(&why)) return fail(why);
  for (;;) {
    const auto length = in.Next(&why);
    if (!length) return fail(why);
    if (*length == 0) break;
    if (int(f.Sections.size()) == kEchoMaxSections)
      return fail(QStringLiteral("more than %1 sections").arg(kEchoMaxSections));
    // Only full blocks are limited. A remainder beyond kEchoMaxFullBlocks whole blocks is still
    // allowed.
    if (*length / kEchoBlockWords > kEchoMaxFullBlocks)
      return fail(QStringLiteral("section %1 has %2 words: more than %3 blocks of %4")
                      .arg(f.Sections.size() + 1)
                      .arg(*length)
                      .arg(kEchoMaxFullBlocks)
                      .arg(kEchoBlockWords));
    TLoaderSection s;
    s.Length = *length;
    const auto address = in.Next(&why);
    // If the address line fails, extra stays empty and why keeps the address error, so the message
    // names the first bad line.
    const auto extra = address ? in.Next(&why) : std::nullopt;
    if (!extra || !in.Words(s.Length, s.Words, &why)) return fail(why);
    s.Address = *address;
    s.Extra = *extra;
    f.Sections.push_back(std::move(s));
  }
  if (f.Sections.empty()) return fail(QStringLiteral("the file holds no section"));
  result = std::move(f);
  return true;
}

int EchoRowCountFor(const TSectionFile& user) {
  // Only the second section sets the count. With fewer than two sections the count is 1.
  const int l2 = user.Sections.size() > 1 ? user.Sections[1].Length : 0;
  // This is the second section's length in blocks, rounded up, plus one. A length of two and a
  // half blocks gives 2 + 1 + 1 = 4.
  const int n = l2 / kEchoBlockWords + 1 + (l2 % kEchoBlockWords != 0 ? 1 : 0);
  return std::min(n, kEchoMaxRow);
}

QString RowCaption(int i, int n) {
  // The last row n is "Boot 2 " and the row before it is "Boot 1 ". Earlier rows are numbered from
  // 1, so with n = 4 rows 0..2 read "Block 1" to "Block 3".
  if (i == n) return QStringLiteral("Boot 2 ");
  if (i == n - 1) return QStringLiteral("Boot 1 ");
  return QStringLiteral("Block ") + QString::number(i + 1);
}

}  // namespace kavex::loader
