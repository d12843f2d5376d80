// Variable-set files (*.van, and the head of every data-log file): the
// bytes of a file as a console's load takes them. Contract: fewer than 480
// bytes are refused and change nothing; otherwise the first 480 bytes are
// the set, every text fits its field, every page and address is a byte, a
// factor that reads is a finite number, and saving the set and loading it
// again gives the same texts.
#include <cmath>
#include <cstring>

#include "fuzz_check.h"
#include "monitor/variableset.h"

using namespace kavex::varset;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TVariableSetRecord record;
  std::memset(&record, 0x3C, sizeof record);
  const LoadError e = FromBytes(fuzz::Bytes(data, size), record);
  if (size < kRecordSize) {
    FUZZ_CHECK(e == LoadError::TooShort);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) FUZZ_CHECK(bytes[i] == 0x3C);
    return 0;
  }
  FUZZ_CHECK(e == LoadError::None);
  FUZZ_CHECK(std::memcmp(&record, data, kRecordSize) == 0);

  const SetTexts texts = TextsOf(record);
  for (const RowTexts& t : texts) {
    FUZZ_CHECK(t.name.size() <= 32 && t.page.size() <= 2 && t.adr.size() <= 2);
    FUZZ_CHECK(t.factor.size() <= 12 && t.unit.size() <= 12);
    FUZZ_CHECK(!t.name.contains(QChar(0)) && !t.unit.contains(QChar(0)));
    double factor = 0;
    if (ReadFactor(t.factor, factor)) FUZZ_CHECK(std::isfinite(factor));
  }
  const VariableAddresses a = ParseAddresses(texts);
  for (int i = 0; i < kRows; ++i) {
    // Two hexadecimal digits at most: the parse is the text's own value.
    const unsigned page = Hex_Bin(texts[std::size_t(i)].page);
    const unsigned adr = Hex_Bin(texts[std::size_t(i)].adr);
    FUZZ_CHECK(page <= 0xFF && adr <= 0xFF);
    FUZZ_CHECK(a[std::size_t(i)].Page == page && a[std::size_t(i)].Adr == adr);
  }

  // Saved and loaded again, the set shows the same texts.
  TVariableSetRecord again{};
  StoreTexts(again, texts);
  FUZZ_CHECK(TextsOf(again) == texts);
  return 0;
}
