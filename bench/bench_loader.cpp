// The firmware loader against the paced converter at 115,200 baud: a full
// row download and a "Read Flash", against the time their bytes take on
// the wire, and the program's CPU while the flash dump comes in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/main.h"
#include "platform/filedialog.h"
#include "production/bootloader1.h"
#include "production/firmwarefiles.h"

namespace {

kavex::sim::SimulatedConverter& StartBootLoader(kavex::bench::Bench& bench) {
  kavex::sim::SimOptions o = kavex::bench::Bench::PacedOptions();
  o.bootLoader = true;
  auto& sim = bench.StartConverter(o);
  const kavex::ConfigKey key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
  kavex::SetActiveConfigKey({key[0], key[1]});
  kavex::Link().SetConverterType(QStringLiteral("0875"));
  return sim;
}

}  // namespace

KAVEX_BENCH(row_download) {
  auto& sim = StartBootLoader(bench);
  // A full image: every row of the flash, the boot loader's 24 among them.
  kavex::loader::TFlashImage image(kavex::loader::kFlashWords);
  std::vector<std::uint16_t> rows;
  for (int w = 0; w < kavex::loader::kFlashWords; ++w) image[std::size_t(w)] = std::uint32_t(w * 40503u) & 0xFFFFFF;
  for (int r = 0; r < kavex::loader::kFlashRows; ++r) rows.push_back(std::uint16_t(r * kavex::loader::kRowWords));
  bootloader->Rows = kavex::loader::RowsOf(image, rows);
  bootloader->RowCount = int(rows.size());
  bootloader->HexChecksumOk = 1;
  // The verify that follows is not part of the figure: the read request goes
  // unanswered and the verify gives up at once.
  sim.withModel([](kavex::sim::ConverterModel& m) { return m.bootLoader().setFault("silentCommand=0x10"); });
  bootloader->ReadTimeoutMs = 0;
  QTemporaryDir dir;
  const QString before = QDir::currentPath();
  QDir::setCurrent(dir.path());
  bool finished = false;
  const auto m = bench.Measure([&] { finished = bootloader->writeBoot0875(); });
  QDir::setCurrent(before);
  bootloader->ReadTimeoutMs = 60000;
  if (!finished) bench.Fail("row_download", "the download did not finish");
  const auto flash = sim.withModel([](kavex::sim::ConverterModel& m) { return m.bootLoader().flash(); });
  for (int w = 0; w < kavex::loader::kFlashWords; ++w) {
    if (!kavex::loader::IsProtectedRow(w & ~31) && flash[std::size_t(w)] != image[std::size_t(w)]) {
      bench.Fail("row_download", "flash word " + std::to_string(w) + " differs from the image");
      break;
    }
  }
  // Identify, program mode, 1,512 rows (request and answer, block and
  // answer), finish.
  const double wire = kavex::bench::WireSeconds(6 + 6 + 1512L * (3 + 3 + 130 + 3) + 6);
  bench.Report("row_download_seconds", m.elapsedS);
  bench.Report("row_download_wire_ratio", m.elapsedS / wire);
  bench.Report("row_download_gui_cpu_ratio", m.guiCpuS / m.elapsedS);
}

KAVEX_BENCH(flash_read) {
  auto& sim = StartBootLoader(bench);
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("flash.hex"));
  kavex::SetFileDialogHandler([&](const kavex::FileDialogRequest&) { return std::optional<QString>(path); });
  bench.messages.clear();
  const auto m = bench.Measure([] { bootloader->LMDSpeedButton3Click(); });
  kavex::SetFileDialogHandler([](const kavex::FileDialogRequest&) { return std::optional<QString>(); });
  if (bench.messages.empty() || bench.messages.front() != "147459  Characters, flash completely read! Checksum ok!")
    bench.Fail("flash_read", bench.messages.empty() ? "no message" : "the read showed: " + bench.messages.front());
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.readAll().count('\n') != 12292) bench.Fail("flash_read", "no full file");
  (void)sim;
  const double wire = kavex::bench::WireSeconds(3 + kavex::loader::kDumpSize);
  bench.Report("flash_read_seconds", m.elapsedS);
  bench.Report("flash_read_wire_ratio", m.elapsedS / wire);
  bench.Report("flash_read_cpu_ratio", m.cpuS / m.elapsedS);
}
