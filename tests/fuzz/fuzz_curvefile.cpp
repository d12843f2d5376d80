// Curve files (*.skp): the bytes of a file as the curve editor's open takes
// them. Contract: shorter than 516 bytes or not "SKP5" (case and all) is
// refused and leaves the working curve as it was; any other is taken as its
// first record, whose group sums check and whose every word the editor can
// show as a finite value.
#include <QLocale>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "curves/curvefile.h"
#include "curves/curvevalues.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TCurveRecord curve;
  std::memset(&curve, 0x5A, sizeof curve);
  const kavex::RecordReadResult r = kavex::CurveFromBytes(fuzz::Bytes(data, size), curve);

  const bool wholeRecord = size >= sizeof(TCurveRecord);
  const bool magic = wholeRecord && std::memcmp(data, kavex::kCurveMagic, 4) == 0;
  if (!wholeRecord) FUZZ_CHECK(r.status == kavex::RecordReadStatus::TooShort);
  else if (!magic) FUZZ_CHECK(r.status == kavex::RecordReadStatus::BadMagic);
  else FUZZ_CHECK(r.ok());

  if (!r.ok()) {
    for (std::uint8_t b : kavex::CurveBytes(curve)) FUZZ_CHECK(b == 0x5A);
    return 0;
  }
  FUZZ_CHECK(std::memcmp(&curve, data, sizeof curve) == 0);

  // The sums: the first bad group names one of the 14 groups, and a curve
  // whose sums are made again checks.
  const int bad = kavex::FirstBadCurveGroup(curve);
  FUZZ_CHECK(bad >= -1 && bad <= 13);
  FUZZ_CHECK(kavex::CheckPrfSum(curve) == (bad != -1));
  TCurveRecord fixed = curve;
  kavex::BerechnePrfSum(fixed);
  FUZZ_CHECK(!kavex::CheckPrfSum(fixed));
  FUZZ_CHECK(kavex::FirstBadCurveGroup(fixed) == -1);

  // What the editor shows of it, on the two kinds of converter.
  FUZZ_CHECK(kavex::ReadFixedText(curve.SpindleName, 32).size() <= 32);
  const QLocale german(QLocale::German);
  const auto word = [&curve](std::size_t offset) {
    std::uint16_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(&curve) + offset, sizeof w);
    return w;
  };
  // The kind of converter and motor the editor shows it for: chosen by the
  // first byte behind the record, which the open does not read (one kind per
  // input, not all six: the fuzzer varies it as it varies the words).
  static const char* const kTypes[] = {"0875", "0743", "0918"};
  const int kind = size > sizeof(TCurveRecord) ? data[sizeof(TCurveRecord)] % 6 : 0;
  const QString typeCode = QString::fromLatin1(kTypes[kind / 2]);
  const bool dc = kind % 2 == 1;
  for (int row = 0; row < 13; ++row) {
    for (int point = 0; point < 15; ++point) {
      const std::uint16_t w = word(offsetof(TCurveRecord, Speed) + 32 * std::size_t(row) + 2 * std::size_t(point));
      FUZZ_CHECK(std::isfinite(kavex::RowDisplayValue(row, w, typeCode, dc)));
      FUZZ_CHECK(!kavex::FormatRowWord(row, w, typeCode, dc, german).isEmpty());
    }
  }
  for (int row = 0; row < 5; ++row)
    FUZZ_CHECK(
        !kavex::FormatBasicWord(row, word(offsetof(TCurveRecord, MinSpeed) + 2 * std::size_t(row)), german).isEmpty());
  FUZZ_CHECK(!kavex::FormatSpeedWindow(curve.SpeedWindow, german).isEmpty());
  return 0;
}
