// The curve editor's "Schreibe Daten (F5)" on one slot against the paced
// converter at 115,200 baud: against the time its bytes take on the wire,
// and against the line's floor, the same traffic from a bare client
// (bare_client.h). The wire ratio can go no lower than the floor's on this
// machine; the program's own share is curve_write_over_floor_ratio. A write
// lasts some 60 ms, so one hiccup of the machine moves a single figure: each
// figure is the median of five writes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bare_client.h"
#include "bench.h"
#include "common/curverecord.h"
#include "common/paramimage.h"
#include "curves/sp_1.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

namespace {

constexpr int kRounds = 5;
// On the wire: 3 + 1 for the configuration request, then per block the
// header (3), the data (32) and the answers (1 + 1).
constexpr long kWireBytes = 4 + 16L * 37;

}  // namespace

using kavex::bench::Median;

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
  const double wire = kavex::bench::WireSeconds(kWireBytes);

  // The first write also lays out the progress controls once.
  const auto warm = kavex::bench::Measure([] { Formkennlinien->Button3Click(); });
  bench.Report("curve_write_first_seconds", warm.elapsedS);

  std::vector<double> linkOnly, window, floor;
  for (int round = 0; round < kRounds; ++round) {
    linkOnly.push_back(kavex::bench::Measure([slot] { Formstart->SchreibeKennlinie(slot); }).elapsedS);
    bench.messages.clear();
    window.push_back(kavex::bench::Measure([] { Formkennlinien->Button3Click(); }).elapsedS);
    const bool ok = std::find(bench.messages.begin(), bench.messages.end(), Formstart->MsgWriteOk.toStdString()) !=
                    bench.messages.end();
    if (!ok) {
      bench.Fail("curve_write", "the write did not end with its success message");
      break;
    }
  }
  Formkennlinien->Hide();

  const auto record = kavex::CurveBytes(ParamImage.Curve(slot));
  for (int b = 0; b < 16; ++b) {
    const auto block = sim.block((slot - 1) * 16 + b);
    if (std::memcmp(block.data(), record.data() + 4 + 32 * b, 32) != 0) {
      bench.Fail("curve_write", "converter block " + std::to_string((slot - 1) * 16 + b) + " differs from the slot");
      break;
    }
  }

  // The floor: the same requests from the bare client, which has the port
  // to itself.
  kavex::bench::TakeLineFromProgram(sim);
  kavex::bench::BareClient client(sim.path());
  const auto config = kavex::bench::ConfigRequest(sim);
  bool floorOk = client.ok();
  for (int round = 0; round < kRounds && floorOk; ++round) {
    floor.push_back(kavex::bench::Measure([&] {
                      floorOk = client.exchange(config.data(), 3, 1) == 0xD0;
                      for (int b = 0; b < 16 && floorOk; ++b) {
                        const int block = (slot - 1) * 16 + b;
                        const std::uint8_t header[3] = {0x22, std::uint8_t(block & 0xFF), std::uint8_t(block >> 8)};
                        floorOk = client.exchange(header, 3, 1) == 'J' &&
                                  client.exchange(record.data() + 4 + 32 * b, 32, 1) == 'J';
                      }
                    }).elapsedS);
  }
  if (!floorOk) bench.Fail("curve_write", "the bare client's writes failed");

  bench.Report("curve_write_wire_seconds", wire);
  bench.Report("curve_write_seconds", Median(window));
  bench.Report("curve_write_wire_ratio", Median(window) / wire);
  bench.Report("curve_write_link_only_wire_ratio", Median(linkOnly) / wire);
  if (floorOk) {
    bench.Report("curve_write_floor_wire_ratio", Median(floor) / wire);
    bench.Report("curve_write_over_floor_ratio", Median(window) / Median(floor));
  }
}
