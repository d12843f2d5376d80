// The settings report of a converter just read: generating it talks to no
// device, and it prints the converter's curve names.
#include <QBuffer>
#include <QPdfWriter>

#include "demo_memory.h"
#include "report_support.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"

namespace {
namespace report_sim_test {

namespace {

class ReportRoadTest : public road::RoadTest {
 protected:
  void TearDown() override {
    if (Formstart && kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
    road::RoadTest::TearDown();
  }
  kavex::sim::SimulatedConverter sim;
};

TEST_F(ReportRoadTest, ReportOfAReadConverterSendsNothingAndPrintsItsCurveNames) {
  UsePorts({StartSim(sim)});
  PressStart();
  ASSERT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
  ASSERT_EQ(DataPresent, 1);
  Form1->Language = 1;
  Formstart->LoadMessages(1);
  const kavex::sim::Bytes memory = sim.memory();
  sim.clearRequestLog();

  previews.clear();
  Formstart->PrintSettings1->trigger();
  ASSERT_EQ(previews.size(), 1u);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("settings.pdf"));
  {
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QPdfWriter writer(&file);
    writer.setResolution(96);
    previews.front().paint(&writer);
  }
  EXPECT_TRUE(sim.requestLogHex().empty()) << sim.requestLogHex().front();

  // The names of the slots in use, as the converter holds them.
  kavex::TQuickRep& rep = *Printforme->QuickRep1;
  QStringList names;
  for (int slot : kavex::sim::kDemoSlots) {
    const auto* at = reinterpret_cast<const char*>(&memory[std::size_t(slot - 1) * 512]);
    names << QString::fromLatin1(at, 32);
    EXPECT_EQ(report_test::Field(rep, kavex::report::CurveNameField(slot)), names.back()) << slot;
  }
  EXPECT_EQ(report_test::Field(rep, kavex::report::CurveNameField(4)), QStringLiteral("Not used !"));
  // The PDF itself, where the poppler tools are there to read it.
  if (report_test::HavePoppler()) {
    const QString text = report_test::PdfPageText(pdf, 1);
    for (const QString& name : names) EXPECT_TRUE(text.contains(name.trimmed())) << name.toStdString();
  }
}

}  // namespace

}  // namespace report_sim_test
}  // namespace
