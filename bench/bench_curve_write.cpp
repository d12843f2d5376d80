// The curve editor's "Schreibe Daten (F5)" on one slot against the paced
// converter at 115,200 baud, against the time its bytes take on the wire.
#include <algorithm>
#include <cstring>

#include "bench.h"
#include "common/curverecord.h"
#include "common/paramimage.h"
#include "curves/sp_1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

KAVEX_BENCH(curve_write) {
  auto& sim = bench.StartConverter();
  const auto memory = sim.memory();
  kavex::CopyBlocksToImage(memory, 0, kavex::kLastGeneralBlock, ParamImage);
  for (int s = 1; s <= kavex::kSlotCount; ++s) kavex::SetCurveMagic(ParamImage.Curve(s));
  int slot = 1;
  while (slot < kavex::kSlotCount && !kavex::CurveSlotUsed(slot)) ++slot;
  Form1->Offline = 0;
  ParamImage.General.Options.CurrentCurveIndex = static_cast<std::uint16_t>(slot - 1);
  CurrentCurveNo = slot;
  Formkennlinien->Show();
  sim.clearRequestLog();
  bench.messages.clear();

  // The first write also lays out the progress controls once.
  const auto warm = kavex::bench::Measure([] { Formkennlinien->Button3Click(); });
  bench.Report("curve_write_first_seconds", warm.elapsedS);
  const auto bare = kavex::bench::Measure([slot] { Formstart->SchreibeKennlinie(slot); });
  bench.Report("curve_write_link_only_wire_ratio", bare.elapsedS / kavex::bench::WireSeconds(4 + 16L * 37));
  sim.clearRequestLog();
  bench.messages.clear();
  const auto m = kavex::bench::Measure([] { Formkennlinien->Button3Click(); });
  Formkennlinien->Hide();

  const bool ok = std::find(bench.messages.begin(), bench.messages.end(), Formstart->MsgWriteOk.toStdString()) !=
                  bench.messages.end();
  if (!ok) bench.Fail("curve_write", "the write did not end with its success message");
  const auto record = kavex::CurveBytes(ParamImage.Curve(slot));
  for (int b = 0; b < 16; ++b) {
    const auto block = sim.block((slot - 1) * 16 + b);
    if (std::memcmp(block.data(), record.data() + 4 + 32 * b, 32) != 0) {
      bench.Fail("curve_write", "converter block " + std::to_string((slot - 1) * 16 + b) + " differs from the slot");
      break;
    }
  }
  // On the wire: 3 + 1 for the configuration request, then per block the
  // header (3), the data (32) and the answers (1 + 1).
  const double wire = kavex::bench::WireSeconds(4 + 16L * 37);
  bench.Report("curve_write_seconds", m.elapsedS);
  bench.Report("curve_write_wire_seconds", wire);
  bench.Report("curve_write_wire_ratio", m.elapsedS / wire);
}
