// Writing the edited curve from the editor to the simulated converter on a
// pseudo-terminal: the bytes on the wire and the notice afterwards.
#include <QProgressBar>

#include <vector>

#include "common/configkeys.h"
#include "editor_support.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"

namespace {
namespace editor_sim_test {

namespace {

using curvetest::SampleCurve;
using kavex::sim::Fault;

// Fixture whose SetUp leaves the editor open on slot 6 holding SampleCurve(), with the image
// marked as matching the converter and the notice panel hidden.
class EditorSimTest : public SimulatedConverterTest<curvetest::EditorTest> {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    kavex::sim::SimOptions options;
    options.demoMemory = false;
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(options));
    kavex::SetActiveConfigKey({kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]});
    Form1->Offline = 0;
    kavex::SetImageMagic(ParamImage);
    // Slot 6 gets SampleCurve() here so that each test's expected record starts from that curve.
    PutSlot(6, SampleCurve());
    // As after a read: the converter holds the image, sums and all.
    Formstart->MakeChecksums();
    // The checksums are made before the image is marked as matching, as a read would leave it;
    // Panel8 is then hidden so a test can show it and see whether a write hides it again.
    Formstart->NoteImageMatchesConverter();
    Formstart->Panel8->hide();
    OpenEditor(6);
    ASSERT_TRUE(messages.empty());
  }
  // The log holds the configuration request, then blocks 0x50..0x5F with
  // record bytes 4..515 of `curve`.
  void ExpectCurveWritten(const TCurveRecord& curve, std::size_t blocks = 16) const {
    const auto log = sim.requestLog();
    // One request per block plus the configuration request: a write that stops early or sends
    // extra blocks fails here.
    ASSERT_EQ(log.size(), blocks + 1);
    EXPECT_EQ(kavex::sim::toHex(log[0]), "10 4B 58");
    const auto bytes = kavex::CurveBytes(curve);
    for (std::size_t i = 0; i < blocks; ++i) {
      // Block i goes to address 0x50 + i after the header bytes 22, address, 00; e.g. i = 15 sends
      // 0x5F with record bytes 484..515.
      std::vector<std::uint8_t> expected{0x22, static_cast<std::uint8_t>(0x50 + i), 0x00};
      expected.insert(expected.end(), bytes.begin() + 4 + 32 * static_cast<long>(i),
                      bytes.begin() + 36 + 32 * static_cast<long>(i));
      EXPECT_EQ(log[i + 1], expected) << "block " << 0x50 + i;
    }
  }
};

TEST_F(EditorSimTest, WriteButtonSendsTheEditedCurveOfItsSlot) {
  // The cell takes a decimal comma and stores hundredths: 2,5 becomes 250.
  EnterInCell(Formkennlinien->StringGrid1, 8, 3, QStringLiteral("2,5"));
  ASSERT_EQ(WorkCurve.CurrentDisplay0[1], 250);
  TCurveRecord expected = SampleCurve();
  expected.CurrentDisplay0[1] = 250;
  // The sum is recomputed so the expected bytes match the record the editor sends.
  kavex::BerechnePrfSum(expected);
  Formstart->Panel8->show();

  QTest::mouseClick(Formkennlinien->Button3, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgWriteOk});
  ExpectCurveWritten(expected);
  // The write also updates the program's image of slot 6, not only the converter's blocks.
  EXPECT_EQ(std::memcmp(&ParamImage.Curve(6), &expected, sizeof expected), 0);
  for (int b = 0; b < 16; ++b) {
    const auto block = sim.block(0x50 + b);
    EXPECT_EQ(std::memcmp(block.data(), kavex::CurveBytes(expected).data() + 4 + 32 * b, 32), 0) << b;
  }
  // The converter now holds the whole image: the notice goes.
  EXPECT_TRUE(Formstart->Panel8->isHidden());
  EXPECT_TRUE(Formkennlinien->Button3->isEnabled());
  EXPECT_TRUE(Formkennlinien->ProgressBar1->isHidden());
  EXPECT_TRUE(Formkennlinien->isVisible());
}

TEST_F(EditorSimTest, F5WritesToo) {
  // F5 in the edit field writes the unedited curve, as Button3 would.
  QTest::keyClick(Formkennlinien->Edit1, Qt::Key_F5);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgWriteOk});
  ExpectCurveWritten(SampleCurve());
  // Offline, F5 starts nothing and says why.
  sim.clearRequestLog();
  messages.clear();
  Form1->Offline = 1;
  QTest::keyClick(Formkennlinien->Edit1, Qt::Key_F5);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgSystemOffline});
  EXPECT_EQ(messages[0].caption, Formstart->MsgWriteNotPossible);
  EXPECT_TRUE(sim.requestLog().empty());
}

TEST_F(EditorSimTest, RefusedBlockLeavesTheNoticeShown) {
  EnterInCell(Formkennlinien->StringGrid1, 12, 16, QStringLiteral("3"));
  TCurveRecord expected = SampleCurve();
  expected.VectorNoLoad[14] = 3;
  kavex::BerechnePrfSum(expected);
  // Block 0x55 is the sixth (0x50..0x55), so its refused data leaves the configuration request and
  // six blocks in the log, and nothing after them.
  sim.addFault({.when = Fault::When::Block, .match = 0x55, .onData = true, .what = Fault::What::Refuse});
  QTest::mouseClick(Formkennlinien->Button3, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgWriteBlockError});
  ExpectCurveWritten(expected, 6);
  EXPECT_FALSE(Formstart->Panel8->isHidden());
  EXPECT_TRUE(Formkennlinien->Button3->isEnabled());
}

}  // namespace

}  // namespace editor_sim_test
}  // namespace
