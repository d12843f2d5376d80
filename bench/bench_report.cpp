// The settings report written as a three-page PDF from a full image: every
// curve slot used, every history entry and counter set.
#include <QTemporaryDir>
#include <string>

#include "bench.h"
#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "demo_memory.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "settings/printform1.h"

KAVEX_BENCH(report_pdf) {
  const auto memory = kavex::sim::demoMemory("0918");
  // The general blocks of a type 0918 demo memory fill the image before the curves and history are
  // overwritten.
  kavex::CopyBlocksToImage(memory, 0, kavex::kLastGeneralBlock, ParamImage);
  for (int s = 1; s <= kavex::kSlotCount; ++s) {
    kavex::SetCurveMagic(ParamImage.Curve(s));
    kavex::SetFixedText(ParamImage.Curve(s).SpindleName, QStringLiteral("Spindle %1 of the bench").arg(s));
    // Slots are numbered from 1; slot 3 gets a maximum speed of 3000.
    ParamImage.Curve(s).MaxSpeed = static_cast<std::uint16_t>(1000 * s);
  }
  auto& history = ParamImage.ErrorHistory();
  for (int i = 0; i < 16; ++i) {
    // The pattern shifts by 0 to 3 places in turn, and the cast drops bits above 16: for i = 1,
    // 0x8421 << 1 = 0x10842 becomes 0x0842.
    history.ErrorBits[i] = static_cast<std::uint16_t>(0x8421u << (i % 4));
    history.Hours[i] = static_cast<std::uint16_t>(100 * i);
    history.Minutes[i] = static_cast<std::uint16_t>(i);
    history.Spindle[i] = static_cast<std::uint16_t>(i);
    ParamImage.ErrorCount()[i] = static_cast<std::uint16_t>(7 * i);
  }
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  Form1->Language = 0;
  Formstart->ShowData();

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("settings.pdf"));
  // The first report also loads the fonts.
  const auto first = kavex::bench::Measure([&] { Printform->QuickRep1->ExportToPdf(path); });
  bench.Report("report_pdf_first_seconds", first.elapsedS);
  bool written = true;
  // Only this second export is checked and reported as the figure.
  const auto m = kavex::bench::Measure([&] { written = Printform->QuickRep1->ExportToPdf(path); });
  if (!written) bench.Fail("report_pdf", "the PDF could not be written");
  bench.Report("report_pdf_seconds", m.elapsedS);
}
