// Word files of the echo loader: the bytes of a file as the loader reads an
// algorithm file (first input byte even) or a section file (odd). Contract:
// a refused file says why and leaves the result as it was; an accepted
// algorithm file holds exactly LastIndex + 1 words; an accepted section file
// holds 1 to 40 sections of 1 to 7,999 words each, every one complete, and
// the progress rows it lays out fit the window.
#include "fuzz_check.h"
#include "production/firmwarefiles.h"

using namespace kavex::loader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArray text = fuzz::Bytes(data + 1, size - 1);
  QString error;
  if (data[0] % 2 == 0) {
    TAlgorithmFile f;
    f.LastIndex = 0xBEEF;
    if (!ReadAlgorithmFile(text, f, &error)) {
      FUZZ_CHECK(!error.isEmpty());
      FUZZ_CHECK(f.LastIndex == 0xBEEF && f.Words.empty());
      return 0;
    }
    FUZZ_CHECK(f.Words.size() == std::size_t(f.LastIndex) + 1);
    return 0;
  }
  TSectionFile f;
  if (!ReadSectionFile(text, f, &error)) {
    FUZZ_CHECK(!error.isEmpty());
    FUZZ_CHECK(f.Sections.empty());
    return 0;
  }
  FUZZ_CHECK(!f.Sections.empty() && int(f.Sections.size()) <= kEchoMaxSections);
  for (const TLoaderSection& s : f.Sections) {
    FUZZ_CHECK(s.Length > 0 && s.Length / kEchoBlockWords <= kEchoMaxFullBlocks);
    FUZZ_CHECK(s.Words.size() == s.Length);
  }
  const int n = EchoRowCountFor(f);
  FUZZ_CHECK(n >= 1 && n <= kEchoMaxRow);
  for (int i = 0; i <= n; ++i) FUZZ_CHECK(!RowCaption(i, n).isEmpty());
  return 0;
}
