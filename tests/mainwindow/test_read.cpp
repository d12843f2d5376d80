// Reading the converter memory: the image, the names, the flags and the
// progress of a good read, and how each fault ends it.
#include <QLabel>

#include "common/fixedtext.h"
#include "curves/spindelform1.h"
#include "demo_memory.h"
#include "production/umformertest0743.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"

namespace {
namespace read_test {

namespace {

using kavex::sim::Bytes;
using kavex::sim::Fault;
using kavex::sim::SimOptions;
using kavex::sim::SimulatedConverter;

class ReadTest : public road::RoadTest {
 protected:
  // A converter on the one listed port, with its memory changed by `edit`.
  void Connect(const SimOptions& o = {}, const std::function<void(Bytes&)>& edit = {}) {
    port = StartSim(sim, o);
    if (edit) {
      Bytes m = sim.memory();
      edit(m);
      sim.setMemory(m);
    }
    UsePorts({port});
  }
  static void PutWord(Bytes& m, int block, int word, std::uint16_t v) {
    m[std::size_t(block) * 32 + 2 * word] = std::uint8_t(v & 0xFF);
    m[std::size_t(block) * 32 + 2 * word + 1] = std::uint8_t(v >> 8);
  }
  static void FixSum(Bytes& m, int block) { PutWord(m, block, 15, kavex::sim::sum15(&m[std::size_t(block) * 32])); }

  SimulatedConverter sim;
  QString port;
};

TEST_F(ReadTest, GoodReadFillsTheImageAndTheWindows) {
  Connect();
  PressStart();
  ASSERT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();

  ExpectImageEqualsMemory(sim.memory());
  for (int slot = 1; slot <= 16; ++slot) {
    SCOPED_TRACE(slot);
    const QString name = QStringLiteral("Spindel_%1.SPK").arg(slot);
    EXPECT_EQ(kavex::ReadFixedText(ParamImage.CurveFileName(slot), 32), name.leftJustified(32, QLatin1Char(' ')));
    const QString expected =
        kavex::CurveSlotUsed(slot) ? kavex::FixedText(ParamImage.Curve(slot).SpindleName) : Formstart->MsgNotUsed;
    EXPECT_EQ(Spindelform->findChild<QLabel*>(QStringLiteral("Label%1").arg(slot))->text(), expected);
  }
  EXPECT_TRUE(kavex::CurveSlotUsed(1));
  EXPECT_FALSE(kavex::CurveSlotUsed(4));

  EXPECT_EQ(DataPresent, 1);
  EXPECT_EQ(kavex::Link().Search().dataReadOnce, 1);
  EXPECT_EQ(Formstart->DataReadOk, 1);
  EXPECT_EQ(Formstart->DataInvalid, 0);
  EXPECT_EQ(Form1->Offline, 0);
  EXPECT_TRUE(Formstart->Panel8->isHidden());
  EXPECT_TRUE(Formstart->ImageMatchesConverter());
  EXPECT_EQ(Formstart->SpinEdit1->value(), 1);
  EXPECT_EQ(Formstart->Panel5->text().trimmed(), "Demo bench");

  // Progress ran to the end and is hidden again.
  EXPECT_TRUE(ProgressHidden());
  EXPECT_TRUE(ReadWriteButtonsEnabled());
  EXPECT_EQ(Formstart->ProgressBar1->maximum(), 307);
  EXPECT_EQ(Formstart->ProgressBar1->value(), 307);
  EXPECT_EQ(Formstart->Label1->text(), "100%");
  EXPECT_EQ(Testform0873->ProgressBar01->value(), 307);
  EXPECT_EQ(Testform0918->Label01->text(), "100%");
  EXPECT_EQ(Formstart->Label7->text(), "Reading.......");
  EXPECT_EQ(Umformertest74->Label07->text(), "Reading.......");
  EXPECT_EQ(Testform0918->Label07->text(), "Reading.......");
}

// The slot the converter names as current becomes the current curve; a
// number outside 0..15 counts as the first slot.
TEST_F(ReadTest, CurrentSlotFromTheConverter) {
  struct Case {
    std::uint16_t index;
    int slot;
  };
  for (const Case c : {Case{8, 9}, Case{15, 16}, Case{16, 1}, Case{0xFFFF, 1}}) {
    SCOPED_TRACE(c.index);
    sim.stop();
    Formstart->SpinEdit1->setValue(5);
    Connect({}, [&](Bytes& m) {
      PutWord(m, 265, 3, c.index);
      FixSum(m, 265);
    });
    PressStart();
    EXPECT_EQ(DataPresent, 1);
    EXPECT_EQ(Formstart->SpinEdit1->value(), c.slot);
    EXPECT_EQ(std::memcmp(&WorkCurve, &ParamImage.Curve(c.slot), sizeof WorkCurve), 0);
    EXPECT_EQ(ParamImage.General.Options.CurrentCurveIndex, c.index);  // the image keeps what the converter holds
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    BackToStartScreen();
  }
}

// Faults that stop the read: the image keeps what it had.
struct StopCase {
  const char* name;
  std::vector<Fault> faults;
  int lastBlock;  // the last block asked for, -1: none
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class ReadStops : public ReadTest, public ::testing::WithParamInterface<StopCase> {};

Fault InsertAfterJ(int block) {
  return {.when = Fault::When::Block, .match = block, .what = Fault::What::Insert, .value = 1, .bytes = {0x55}};
}

TEST_P(ReadStops, EndsWithTheMessageAndLeavesTheImage) {
  const StopCase& c = GetParam();
  Connect();
  for (const Fault& f : c.faults) sim.addFault(f);
  PressStart();

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Formstart->MsgReadBlockError);
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
  EXPECT_EQ(messages[0].flags, kavex::MB_ICONEXCLAMATION);
  const auto log = Requests(sim);
  EXPECT_EQ(log.back(),
            kavex::sim::toHex(Bytes{0x23, std::uint8_t(c.lastBlock & 0xFF), std::uint8_t(c.lastBlock >> 8)}));
  EXPECT_EQ(Formstart->ProgressBar1->value(), c.lastBlock);
  EXPECT_TRUE(ImageCurvesEmpty());
  EXPECT_EQ(DataPresent, 0);
  EXPECT_EQ(kavex::Link().Search().dataReadOnce, 0);
  EXPECT_EQ(Formstart->DataInvalid, 1);
  EXPECT_EQ(kavex::Link().RxCount(), 0);
  EXPECT_TRUE(ProgressHidden());
  EXPECT_TRUE(ReadWriteButtonsEnabled());

  // The controls are usable: the next read goes through.
  sim.clearFaults();
  messages.clear();
  user::Click(Formstart->Panel1);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(DataPresent, 1);
  ExpectImageEqualsMemory(sim.memory());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadStops,
    ::testing::Values(
        StopCase{"NoReplyAtBlock100", {{.when = Fault::When::Block, .match = 100, .what = Fault::What::NoReply}}, 100},
        StopCase{"ReplyOf32Bytes",
                 {{.when = Fault::When::Block, .match = 5, .what = Fault::What::SilenceAfter, .value = 32}},
                 5},
        StopCase{"FirstByteNotJ",
                 {{.when = Fault::When::Block, .match = 263, .what = Fault::What::WrongFirstByte, .value = 'K'}},
                 263},
        // A stray byte right behind the "J" of a block without a checksum
        // (the device text), the 34 bytes in one piece; one behind its 33;
        // one right behind the "J" with the block's last byte 30 ms later,
        // after the next block's request went out (it shows there).
        StopCase{"AStrayByteInsideABlock", {InsertAfterJ(300)}, 300},
        StopCase{"AStrayByteBehindABlock",
                 {{.when = Fault::When::Block, .match = 300, .what = Fault::What::Append, .bytes = {0x55}}},
                 300},
        StopCase{"AStrayByteInsideABlockItsLastByteLate",
                 {InsertAfterJ(300),
                  {.when = Fault::When::Block, .match = 300, .what = Fault::What::Split, .value = 33, .pauseMs = 30}},
                 301}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTest, RefusedConfigurationModeAsksForNoBlock) {
  SimOptions o;
  o.configKey = kavex::ConfigKey{0x12, 0x34};
  Connect(o);
  PressStart();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Formstart->MsgConfigModeFailed);
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
  EXPECT_EQ(CountStartingWith(Requests(sim), "10"), 1);
  EXPECT_EQ(CountStartingWith(Requests(sim), "23"), 0);
  EXPECT_TRUE(ImageCurvesEmpty());
  EXPECT_EQ(DataPresent, 0);
  EXPECT_EQ(Formstart->DataInvalid, 1);
  EXPECT_TRUE(ProgressHidden());
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

// Sum errors: the read goes on, the image takes what was read, the user is
// told to read again.
TEST_F(ReadTest, WrongGeneralSumsShowTheFirstBlockOnly) {
  Connect({}, [](Bytes& m) {
    m[260 * 32] ^= 0x01;
    m[263 * 32 + 4] ^= 0x10;
  });
  PressStart();
  ASSERT_EQ(messages.size(), 2u) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages[0].text, Formstart->MsgSumErrDigIn);
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
  EXPECT_EQ(messages[1].text, Formstart->MsgReadHadErrors);
  ExpectImageEqualsMemory(sim.memory());
  EXPECT_EQ(DataPresent, 0);
  EXPECT_EQ(kavex::Link().Search().dataReadOnce, 0);
  EXPECT_EQ(Formstart->DataInvalid, 1);
  EXPECT_TRUE(ProgressHidden());
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

TEST_F(ReadTest, WrongCurveSumNamesTheSlot) {
  Connect({}, [](Bytes& m) { m[(6 * 16 + 5) * 32 + 6] ^= 0x01; });  // slot 7, row 3
  PressStart();
  ASSERT_EQ(messages.size(), 2u) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages[0].text, Formstart->MsgCurveSumErrPrefix + "7" + Formstart->MsgCurveSumErrSuffix);
  EXPECT_EQ(messages[0].caption, "OK");
  EXPECT_EQ(messages[0].flags, kavex::MB_ICONEXCLAMATION);
  EXPECT_EQ(messages[1].text, Formstart->MsgReadHadErrors);
  ExpectImageEqualsMemory(sim.memory());
  EXPECT_EQ(DataPresent, 0);
  EXPECT_EQ(Formstart->DataInvalid, 1);
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

// The line goes dead half-way: the port error is the only message, and the
// window is left usable.
TEST_F(ReadTest, HangUpDuringTheRead) {
  Connect();
  sim.addFault({.when = Fault::When::Block, .match = 150, .what = Fault::What::HangUp});
  PressStart();
  ASSERT_EQ(messages.size(), 1u) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_NE(messages[0].text, Formstart->MsgReadBlockError);
  EXPECT_EQ(messages[0].flags, kavex::MB_ICONERROR);
  EXPECT_TRUE(ImageCurvesEmpty());
  EXPECT_EQ(DataPresent, 0);
  EXPECT_EQ(Formstart->DataInvalid, 1);
  EXPECT_TRUE(ProgressHidden());
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

}  // namespace

}  // namespace read_test
}  // namespace
