// Project files (*.ps5): the bytes of a file as the project open takes them.
// Contract: a file shorter than one record or without "PSZ5" is refused and
// leaves the image as it was; any other is taken as its first 12,092 bytes,
// and what the open then shows of it stays within its fields.
#include <cstring>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "common/projectfile.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TParameterImage image;
  std::memset(&image, 0xA5, sizeof image);
  const kavex::ProjectReadResult r = kavex::ProjectFromBytes(fuzz::Bytes(data, size), image);

  const bool wholeRecord = size >= sizeof(TParameterImage);
  const bool magic = wholeRecord && std::memcmp(data, kavex::kParamImageMagic, 4) == 0;
  if (!wholeRecord) FUZZ_CHECK(r.status == kavex::ProjectReadStatus::TooShort);
  else if (!magic) FUZZ_CHECK(r.status == kavex::ProjectReadStatus::BadMagic);
  else FUZZ_CHECK(r.ok());
  FUZZ_CHECK(!r.readOnly);

  if (!r.ok()) {
    // Refused: not one byte of the image changed.
    for (std::uint8_t b : kavex::ImageBytes(image)) FUZZ_CHECK(b == 0xA5);
    return 0;
  }
  FUZZ_CHECK(std::memcmp(&image, data, sizeof image) == 0);
  FUZZ_CHECK(kavex::HasImageMagic(image));

  // What the open shows: the slot chooser's names and the file-name slots.
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot) {
    const TCurveRecord& curve = image.Curve(slot);
    FUZZ_CHECK(kavex::ReadFixedText(curve.SpindleName, 16).size() <= 16);
    FUZZ_CHECK(kavex::ReadFixedText(image.CurveFileName(slot), 128).size() <= 128);
    const int bad = kavex::FirstBadCurveGroup(curve);
    FUZZ_CHECK(bad >= -1 && bad <= 13);
  }
  FUZZ_CHECK(kavex::ReadFixedText(image.General.ProjectName, 32).size() <= 32);
  return 0;
}
