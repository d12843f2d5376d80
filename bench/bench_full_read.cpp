// A full read (F9) of the paced converter at 115,200 baud through the read
// handler itself, against the time its bytes take on the wire.
#include <cstring>

#include "bench.h"
#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

KAVEX_BENCH(full_read) {
  auto& sim = bench.StartConverter();
  // Connected: the read goes straight to the open port.
  Form1->Offline = 0;
  Formstart->ModelChanged = 0;
  bench.messages.clear();

  const auto m = bench.Measure([] { Formstart->Panel1Click(); });

  if (!bench.messages.empty()) bench.Fail("full_read", "the read showed: " + bench.messages.front());
  if (DataPresent != 1 || Formstart->DataInvalid != 0) bench.Fail("full_read", "the read did not complete");
  const auto memory = sim.memory();
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot) {
    const auto curve = kavex::CurveBytes(ParamImage.Curve(slot));
    if (std::memcmp(curve.data() + 4, memory.data() + 512 * (slot - 1), 512) != 0) {
      bench.Fail("full_read", "curve " + std::to_string(slot) + " differs from the converter");
      break;
    }
  }
  if (std::memcmp(&ParamImage.General, memory.data() + 256 * 32, sizeof(TGeneralArea)) != 0)
    bench.Fail("full_read", "the general area differs from the converter");

  // On the wire: 3 + 1 for the configuration request, 3 + 33 for each block.
  const double wire = kavex::bench::WireSeconds(4 + long(kavex::kBlockCount) * 36);
  bench.Report("full_read_seconds", m.elapsedS);
  bench.Report("full_read_wire_ratio", m.elapsedS / wire);
  bench.Report("full_read_program_cpu_ratio", m.cpuS / m.elapsedS);
}
