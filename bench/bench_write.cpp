// A full write (F7) of the parameter image into the paced converter at
// 115,200 baud, against the time its bytes take on the wire.
#include <algorithm>

#include "bare_client.h"
#include "bench.h"
#include "common/paramimage.h"
#include "link/blockwrite.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

namespace {

// Writes the converter's own content back whole with F7 and reports the time
// against the wire. `headerAnswers`: bytes the converter sends for the 256
// curve headers (0 when it answers them only with the data).
void FullWrite(kavex::bench::Bench& bench, const std::string& suffix, const kavex::sim::SimOptions& options,
               long headerAnswers) {
  auto& sim = bench.StartConverter(options);
  // The image as the converter holds it, written back whole.
  const auto memory = sim.memory();
  kavex::CopyBlocksToImage(memory, 0, kavex::kLastGeneralBlock, ParamImage);
  for (int slot = 1; slot <= kavex::kSlotCount; ++slot) kavex::SetCurveMagic(ParamImage.Curve(slot));
  int slot = 1;
  while (slot < kavex::kSlotCount && !kavex::CurveSlotUsed(slot)) ++slot;
  Form1->Offline = 0;
  kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
  Formstart->SpinEdit1->setValue(slot);
  sim.clearRequestLog();
  bench.messages.clear();

  const auto m = kavex::bench::Measure([] { Formstart->Panel9Click(); });

  const bool ok = std::find(bench.messages.begin(), bench.messages.end(), Formstart->MsgWriteOk.toStdString()) !=
                  bench.messages.end();
  if (!ok) bench.Fail("full_write" + suffix, "the write did not end with its success message");
  for (int b = 0; b < kavex::kBlockCount; ++b) {
    const auto block = sim.block(b);
    const auto image = kavex::ImageBlock(ParamImage, b);
    if (!std::equal(block.begin(), block.end(), image.begin())) {
      bench.Fail("full_write" + suffix, "converter block " + std::to_string(b) + " differs from the image");
      break;
    }
  }
  // On the wire: 3 + 1 for the configuration request, then per block the
  // header (3), its answer (1 where sent), the data (32) and their answer (1).
  const long generalBlocks = kavex::kBlockCount - 256;
  const double wire = kavex::bench::WireSeconds(4 + long(kavex::kBlockCount) * 36 + generalBlocks + headerAnswers);
  bench.Report("full_write_seconds" + suffix, m.elapsedS);
  bench.Report("full_write_wire_seconds" + suffix, wire);
  bench.Report("full_write_wire_ratio" + suffix, m.elapsedS / wire);
  bench.Report("full_write_program_cpu_ratio" + suffix, m.guiCpuS / m.elapsedS);

  // The floor: the same requests from a bare client that has the port to
  // itself (a curve header it does not wait for where the converter leaves
  // it unanswered).
  kavex::bench::TakeLineFromProgram(sim);
  kavex::bench::BareClient client(sim.path());
  const auto config = kavex::bench::ConfigRequest(sim);
  bool floorOk = client.ok();
  const auto floor = kavex::bench::Measure([&] {
    floorOk = floorOk && client.exchange(config.data(), 3, 1) == 0xD0;
    for (int b = 0; b < kavex::kBlockCount && floorOk; ++b) {
      const std::uint8_t header[3] = {0x22, std::uint8_t(b & 0xFF), std::uint8_t(b >> 8)};
      const bool headerAnswered = !options.silentCurveHeaders || !kavex::IsCurveBlock(b);
      floorOk = client.exchange(header, 3, headerAnswered ? 1 : 0) == (headerAnswered ? 'J' : -1) &&
                client.exchange(memory.data() + 32 * b, 32, 1) == 'J';
    }
  });
  if (!floorOk) {
    bench.Fail("full_write" + suffix, "the bare client's writes failed");
    return;
  }
  bench.Report("full_write_floor_wire_ratio" + suffix, floor.elapsedS / wire);
  bench.Report("full_write_over_floor_ratio" + suffix, m.elapsedS / floor.elapsedS);
  // A converter that leaves curve headers unanswered is learnt by one header
  // left unanswered for its whole 200 ms: the write less that one wait.
  if (options.silentCurveHeaders)
    bench.Report("full_write_less_one_header_wait_over_floor_ratio" + suffix, (m.elapsedS - 0.2) / floor.elapsedS);
}

}  // namespace

KAVEX_BENCH(full_write) { FullWrite(bench, "", kavex::bench::Bench::PacedOptions(), 256); }

KAVEX_BENCH(full_write_silent_headers) {
  kavex::sim::SimOptions options = kavex::bench::Bench::PacedOptions();
  options.silentCurveHeaders = true;
  FullWrite(bench, "_silent_headers", options, 0);
}
