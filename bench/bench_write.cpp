// A full write (F7) of the parameter image into the paced converter at
// 115,200 baud, against the time its bytes take on the wire.
#include <algorithm>

#include "bench.h"
#include "common/linkstate.h"
#include "common/paramimage.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

KAVEX_BENCH(full_write) {
  auto& sim = bench.StartConverter();
  // The image as the converter holds it, written back whole.
  const auto memory = sim.memory();
  kavex::CopyBlocksToImage(memory, 0, kavex::kLastGeneralBlock, ParamImage);
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot) kavex::SetCurveMagic(ParamImage.Curve(slot));
  int slot = 1;
  while (slot < kavex::kSlotCount && !kavex::CurveSlotUsed(slot)) ++slot;
  Form1->Offline = 0;
  DataReadOnce = 1;
  Formstart->SpinEdit1->setValue(slot);
  sim.clearRequestLog();
  bench.messages.clear();

  const auto m = kavex::bench::Measure([] { Formstart->Panel9Click(); });

  const bool ok = std::find(bench.messages.begin(), bench.messages.end(), Formstart->MsgWriteOk.toStdString()) !=
                  bench.messages.end();
  if (!ok) bench.Fail("full_write", "the write did not end with its success message");
  for (int b = 0; b < kavex::kBlockCount; ++b) {
    const auto block = sim.block(b);
    const auto image = kavex::ImageBlock(ParamImage, b);
    if (!std::equal(block.begin(), block.end(), image.begin())) {
      bench.Fail("full_write", "converter block " + std::to_string(b) + " differs from the image");
      break;
    }
  }
  // On the wire: 3 + 1 for the configuration request, then per block the
  // header (3), its answer (1), the data (32) and their answer (1).
  const double wire = kavex::bench::WireSeconds(4 + long(kavex::kBlockCount) * 37);
  bench.Report("full_write_seconds", m.elapsedS);
  bench.Report("full_write_wire_seconds", wire);
  bench.Report("full_write_wire_ratio", m.elapsedS / wire);
  bench.Report("full_write_program_cpu_ratio", m.guiCpuS / m.elapsedS);
}
