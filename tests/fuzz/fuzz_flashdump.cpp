// The flash read-back: a dump of any length and content arrives in receive
// events of any size through the program's receive handler in bulk mode
// (the port's receive event on the program's link, see scripted_link.h);
// then the steps "Read Flash" and "Verify" apply to it: the completeness,
// the dump's checksum, the read-back HEX text, that text read back by the
// program's own HEX reader, and the compare with firmware rows.
//
// The contract, from the read-back's description:
// - the dump is complete exactly when 147,459 bytes have come; it then holds
//   them in order; an incomplete dump's count is the bytes that came;
// - its checksum is right exactly when the 16-bit sum over all words of
//   (byte 3w + byte 3w+1 + 256 x byte 3w+2) equals bytes 147,457 (low) and
//   147,458 (high); byte 147,456 does not count;
// - the read-back text of a right dump has 12,292 lines, starts with the
//   extended address record for 0 and ends with ":00000001FF"; read back it
//   is accepted with right sums and gives word w as bits 16-23 from byte 3w,
//   bits 0-7 from 3w+1, bits 8-15 from 3w+2 (pad byte 0), for every word;
// - the compare names exactly the data words in which a firmware row
//   differs from the read-back, except in the boot loader's own rows (words
//   0x80 to 0x37F), which are never written and so never compared.
#include <algorithm>
#include <vector>

#include "production/firmwarefiles.h"
#include "scripted_link.h"
#include "support/core/linkseam.h"

namespace ld = kavex::loader;

namespace {

// The model's own loops run for every byte of a dump; they are not traced
// for coverage (only the program's code is).
#define MODEL __attribute__((no_sanitize("coverage")))

MODEL std::uint16_t DumpSum(const std::vector<std::uint8_t>& d) {
  std::uint16_t sum = 0;
  for (int w = 0; w < ld::kFlashWords; ++w)
    sum = std::uint16_t(sum + d[std::size_t(3 * w)] + d[std::size_t(3 * w + 1)] + 256 * d[std::size_t(3 * w + 2)]);
  return sum;
}

MODEL std::uint32_t WordOf(const std::vector<std::uint8_t>& d, int w) {
  const std::size_t i = std::size_t(3 * w);
  return std::uint32_t(d[i + 1] | d[i + 2] << 8 | d[i] << 16);
}

// A dump of `length` bytes: a pattern from `pattern`, its sum made right
// when `fixSum` (and then one byte flipped when `flipAt` >= 0).
MODEL void MakeDump(std::vector<std::uint8_t>& dump, int length, const std::uint8_t* pattern, std::size_t patternSize,
                    bool fixSum, long flipAt, std::uint8_t flipBits) {
  dump.assign(std::size_t(length), 0);
  for (std::size_t i = 0; i < dump.size(); ++i)
    dump[i] = std::uint8_t((patternSize ? pattern[i % patternSize] : 0xFF) ^ (i >> 9));
  if (!fixSum || length < ld::kDumpSize) return;
  const std::uint16_t sum = DumpSum(dump);
  dump[std::size_t(ld::kDumpSize - 2)] = std::uint8_t(sum & 0xFF);
  dump[std::size_t(ld::kDumpSize - 1)] = std::uint8_t(sum >> 8);
  if (flipAt >= 0) dump[std::size_t(flipAt) % std::size_t(ld::kDumpSize)] ^= flipBits;
}

// Every word of the image is the dump's word.
MODEL bool ImageIsDump(const ld::TFlashImage& image, const std::vector<std::uint8_t>& dump) {
  if (int(image.size()) != ld::kFlashWords) return false;
  for (int w = 0; w < ld::kFlashWords; ++w)
    if (image[std::size_t(w)] != WordOf(dump, w)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedConverter& c = fuzz::ScriptedConverter::Get();
  c.Begin(data, size);
  const int mode = c.Next(), adjust = c.Next(), flip = c.Next(), chunk = c.Next();
  if (chunk < 0) return 0;

  // The dump the boot loader sends: a pattern from the rest of the input,
  // its sum right or not, shorter or longer than a dump.
  static std::vector<std::uint8_t> dump;
  const int length = ld::kDumpSize + ((mode & 1) ? -adjust : (mode & 2) ? adjust : 0);
  const std::size_t patternAt = std::min<std::size_t>(size, 4);
  MakeDump(dump, length, data + patternAt, size - patternAt, mode & 4, (mode & 8) ? long(flip) * 577 : -1,
           std::uint8_t(1 + (mode >> 4)));

  // Reception as the loader starts it, in events of the chosen size.
  kavex::TestSeam(kavex::Link()).SetBulkBlockComplete(false);
  kavex::TestSeam(kavex::Link()).SetBulkReceiveMode(true);
  kavex::TestSeam(kavex::Link()).SetRxCount(0);
  // Events of at most 16 KB, what a port delivers at a time, and of at
  // least a 512th of the dump: a dump in single bytes would take 147,459
  // events and leave the target a few inputs a second.
  const int event = std::max(1 + chunk * 64, length / 512);
  int sent = 0;
  while (sent < length && !kavex::Link().BulkBlockComplete()) {
    const int n = std::min(event, length - sent);
    c.Deliver(dump.data() + sent, n);
    sent += n;
  }
  kavex::TestSeam(kavex::Link()).SetBulkReceiveMode(false);
  FUZZ_CHECK(kavex::Link().BulkBlockComplete() == (sent >= ld::kDumpSize));
  if (!kavex::Link().BulkBlockComplete()) {
    FUZZ_CHECK(kavex::Link().RxCount() == sent);
    return 0;
  }
  FUZZ_CHECK(kavex::Link().BulkCount() == sent && kavex::Link().RxCount() == 0);
  FUZZ_CHECK(std::equal(dump.begin(), dump.begin() + ld::kDumpSize, kavex::Link().BulkDump().data()));

  const bool sumOk =
      DumpSum(dump) == (dump[std::size_t(ld::kDumpSize - 2)] | dump[std::size_t(ld::kDumpSize - 1)] << 8);
  FUZZ_CHECK(ld::DumpChecksumOk(kavex::Link().BulkDump().data()) == sumOk);
  if (!sumOk) return 0;

  FUZZ_CHECK(ImageIsDump(ld::ImageFromDump(kavex::Link().BulkDump().data()), dump));

  // The read-back file's text, and that file read back. Writing and reading
  // the 12,292 lines takes the most of an input's time, and the HEX reader
  // has a target of its own: the first right dump of a run (so an input run
  // alone is read back) and every eighth after it go this way.
  static int rightDumps = 0;
  if (rightDumps++ % 8 != 0) return 0;
  const QByteArray text = ld::ReadBackHexText(kavex::Link().BulkDump().data());
  FUZZ_CHECK(text.count('\n') == 12292 && text.count("\r\n") == 12292);
  FUZZ_CHECK(text.startsWith(":020000040000fa\r\n") && text.endsWith("\r\n:00000001FF\r\n"));
  const ld::HexReadResult back = ld::ReadIntelHex(text);
  FUZZ_CHECK(back.accepted && back.checksumOk && !back.endMissing && back.problems.empty());
  FUZZ_CHECK(ImageIsDump(back.image, dump));
  FUZZ_CHECK(ld::ImageFromDump(kavex::Link().BulkDump().data()) == back.image);
  FUZZ_CHECK(int(back.rows.size()) == ld::kFlashRows);

  // Firmware rows compared with the read-back: one changed data word each
  // in some rows.
  std::vector<ld::TFlashRow> firmware;
  std::vector<ld::VerifyDifference> expected;
  for (int k = 0; k < 3; ++k) {
    const int pick = c.Next();
    if (pick < 0) break;
    const int rowIndex = (pick * 7) % ld::kFlashRows;
    ld::TFlashRow row = back.rows[std::size_t(rowIndex)];
    const bool bootLoaderRow = row.Address >= 0x80 && row.Address < 0x380;
    if (pick & 1) {
      const int j = pick % 64;
      const std::uint16_t was = row.Data[std::size_t(j)];
      row.Data[std::size_t(j)] = std::uint16_t(was ^ (pick | 1));
      if (!bootLoaderRow) expected.push_back({row.Address + j / 2, was, row.Data[std::size_t(j)], false});
    }
    firmware.push_back(row);
  }
  const std::vector<ld::VerifyDifference> found = ld::CompareRows(firmware, back.rows);
  FUZZ_CHECK(found.size() == expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    FUZZ_CHECK(found[i].wordIndex == expected[i].wordIndex && found[i].actual == expected[i].actual &&
               found[i].expected == expected[i].expected && !found[i].rowMissing);
  }
  return 0;
}
