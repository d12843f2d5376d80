// Data-log files (*.dtl): the bytes of a file as the log viewer reads them.
// Contract: fewer bytes than the header and the information block are
// refused; otherwise the header is the first 480 bytes, the information
// block the next 240, every whole 240-byte record after them gives its ten
// samples in order (at most the limit, the rest reported as truncated), a
// partial last record is reported and left out, and each sample's time is
// the running sum of its DeltaMs, so time never runs backwards. The first
// input byte chooses a small sample limit so that the cut is reached too.
#include <cmath>
#include <cstring>

#include "fuzz_check.h"
#include "monitor/datalogfile.h"

using namespace kavex::dtl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int limit = data[0] == 0 ? kMaxSamples : int(data[0]);
  ++data;
  --size;
  const DataLogRead r = ReadDataLog(fuzz::Bytes(data, size), limit);
  if (size < std::size_t(kFirstBlockOffset)) {
    FUZZ_CHECK(r.refusal == Refusal::TooShort);
    FUZZ_CHECK(r.content.Samples.empty());
    return 0;
  }
  FUZZ_CHECK(r.ok());
  const DataLogContent& c = r.content;
  FUZZ_CHECK(std::memcmp(&c.Header, data, kHeaderSize) == 0);
  FUZZ_CHECK(std::memcmp(&c.Info, data + kHeaderSize, kRecordSize) == 0);
  const std::size_t body = size - std::size_t(kFirstBlockOffset);
  const std::size_t stored = body / kRecordSize * kSamplesPerBlock;
  FUZZ_CHECK(c.PartialRecord == (body % kRecordSize != 0));
  FUZZ_CHECK(c.Samples.size() == std::min<std::size_t>(stored, std::size_t(limit)));
  FUZZ_CHECK(c.Truncated == (stored > std::size_t(limit)));
  double time = 0;
  for (std::size_t i = 0; i < c.Samples.size(); ++i) {
    const TViewerSample& s = c.Samples[i];
    FUZZ_CHECK(std::memcmp(&s.Sample, data + kFirstBlockOffset + i * sizeof(TDataLogSample), sizeof s.Sample) == 0);
    FUZZ_CHECK(std::isfinite(s.Time) && s.Time >= time);
    time = s.Time;
  }
  return 0;
}
