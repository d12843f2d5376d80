// Writing the image into the converter (F5, F6, F7 and the single-curve
// write), end to end against the simulated converter on a pseudo-terminal.
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/configkeys.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/sp_1.h"
#include "demo_memory.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "production/umformertest0743.h"
#include "simulated_converter.h"
#include "support/block_ranges.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/file_messages.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace write_converter_test {

namespace {

using kavex::sim::Fault;

const std::vector<int> kF5Blocks = Concat(BlockRange(0, 255), BlockRange(260, 265));
const std::vector<int> kF7Blocks = BlockRange(0, 306);
const std::vector<int> kF6Blocks = BlockRange(260, 265);

class WriteTest : public SimulatedConverterTest<ProgramTest> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Formstart->LoadMessages(0);
    kavex::sim::SimOptions options;
    options.demoMemory = false;  // a converter of zeros: every written block shows
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(options));
    kavex::SetActiveConfigKey({kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]});
    Form1->Offline = 0;
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
    ParamImage = ImageWithContent();
    Formstart->SpinEdit1->setValue(3);
    Formstart->Panel8->show();
    Formstart->Modified = 1;
    ShowMainWindow();
    messages.clear();
  }
  void TearDown() override {
    CloseAndStop();
    ParamImage = TParameterImage{};
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(0));
    SimulatedConverterTest::TearDown();
  }

  // Every converter block different from zero and from its neighbours; the
  // block sums of 259..265 wrong, so the write has to make them.
  static TParameterImage ImageWithContent() {
    TParameterImage image{};
    kavex::SetImageMagic(image);
    for (int b = 0; b < kavex::kBlockCount; ++b) {
      auto block = kavex::ImageBlock(image, b);
      for (int i = 0; i < kavex::kBlockSize; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b * 3 + i + 1);
    }
    for (int slot = 1; slot <= 16; ++slot) {
      kavex::SetFixedText(image.Curve(slot).SpindleName, QStringLiteral("Spindel %1").arg(slot));
      kavex::BerechnePrfSum(image.Curve(slot));  // a converter takes a curve only with its sums right
    }
    return image;
  }

  std::vector<int> BlocksInLog() const {
    std::vector<int> out;
    for (const auto& r : sim.requestLog())
      if (!r.empty() && r[0] == 0x22 && r.size() >= 3) out.push_back(r[1] | (r[2] << 8));
    return out;
  }

  // The log: configuration mode first, then each block as header and data.
  void ExpectLogWrites(const std::vector<int>& blocks, const TParameterImage& image) const {
    const auto log = sim.requestLog();
    ASSERT_EQ(log.size(), blocks.size() + 1);
    EXPECT_EQ(kavex::sim::toHex(log[0]), "10 4B 58");
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const int b = blocks[i];
      std::vector<std::uint8_t> expected{0x22, static_cast<std::uint8_t>(b & 0xFF), static_cast<std::uint8_t>(b >> 8)};
      const auto data = kavex::ImageBlock(image, b);
      expected.insert(expected.end(), data.begin(), data.end());
      ASSERT_EQ(log[i + 1], expected) << "block " << b;
    }
  }

  // A converter of zeros without faults on a line that is connected (a
  // converter that said nothing at all put it down) and a memory read.
  void ReadyForTheNextWrite() {
    if (!kavex::TestSeam(kavex::Link()).ComPort->Connected()) {
      ASSERT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Open());
    }
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
    Form1->Offline = 0;
    sim.setMemory(kavex::sim::Bytes(kavex::sim::kMemorySize, 0));
    sim.clearFaults();
    sim.clearRequestLog();
  }

  bool SimBlockEqualsImage(int b) const {
    const auto block = sim.block(b);
    const auto img = kavex::ImageBlock(ParamImage, b);
    return std::memcmp(block.data(), img.data(), 32) == 0;
  }

  bool SimBlockIsZero(int b) const {
    for (auto byte : sim.block(b))
      if (byte) return false;
    return true;
  }

  bool ButtonsEnabled() const {
    for (QWidget* w :
         {static_cast<QWidget*>(Formstart->Panel1), static_cast<QWidget*>(Formstart->Panel2),
          static_cast<QWidget*>(Formstart->Panel9), static_cast<QWidget*>(Formstart->Panel10),
          static_cast<QWidget*>(Formstart->PassOverBtn001), static_cast<QWidget*>(Formstart->PassOverBtn002),
          static_cast<QWidget*>(Formstart->PassOverBtn09), static_cast<QWidget*>(Formstart->PassoverBtn010)})
      if (!w->isEnabled()) return false;
    return true;
  }
};

TEST_F(WriteTest, WriteAllLeavesTheConverterEqualToTheImage) {
  user::Click(Formstart->Panel9);

  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionAttention);
  EXPECT_EQ(messages[0].flags, 0x31);
  EXPECT_EQ(messages[1].caption, Formstart->MsgCaptionOk);
  EXPECT_EQ(messages[1].flags, 0x30);
  // The current slot and the block sums went in first.
  EXPECT_EQ(ParamImage.General.Options.CurrentCurveIndex, 2);
  EXPECT_EQ(kavex::FirstBadGeneralBlock(ParamImage), 0);
  for (int b = 0; b < kavex::kBlockCount; ++b) ASSERT_TRUE(SimBlockEqualsImage(b)) << b;
  ExpectLogWrites(kF7Blocks, ParamImage);

  EXPECT_TRUE(Formstart->Panel8->isHidden());
  EXPECT_EQ(Formstart->Modified, 0);
  EXPECT_EQ(Formstart->DataInvalid, 0);
  EXPECT_EQ(kavex::Link().RxCount(), 0);
  EXPECT_TRUE(ButtonsEnabled());
  EXPECT_TRUE(Formstart->ProgressBar1->isHidden());
  EXPECT_EQ(Formstart->Label7->text(), QStringLiteral("Writing......."));
  // The test windows followed, although none of them is open.
  for (auto [bar, percent, activity] :
       {std::tuple{Umformertest74->ProgressBar01, Umformertest74->Label01, Umformertest74->Label07},
        std::tuple{Testform0873->ProgressBar01, Testform0873->Label01, Testform0873->Label07},
        std::tuple{Testform0918->ProgressBar01, Testform0918->Label01, Testform0918->Label07}}) {
    EXPECT_EQ(bar->maximum(), 307);
    EXPECT_EQ(bar->value(), 307);
    EXPECT_EQ(percent->text(), QStringLiteral("100%"));
    EXPECT_EQ(activity->text(), QStringLiteral("Writing......."));
    EXPECT_TRUE(bar->isHidden());
  }
}

TEST_F(WriteTest, WritesAfterAReadCarryTheEditsIntoTheConverter) {
  sim.setMemory(kavex::sim::demoMemory("0875"));
  user::Click(Formstart->Panel1);
  ASSERT_EQ(Formstart->DataInvalid, 0) << MessageTexts().join("|").toStdString();
  ASSERT_TRUE(Formstart->Panel8->isHidden());
  const int current = Formstart->SpinEdit1->value();
  ASSERT_TRUE(kavex::CurveSlotUsed(current));

  // Only an I/O block changed: F6 brings the converter level with the image.
  ParamImage.General.DigitalInputs.DigInStartStop ^= 0x0101;
  Formstart->Panel8->show();
  Formstart->Modified = 1;
  messages.clear();
  user::Click(Formstart->Panel10);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_TRUE(Formstart->Panel8->isHidden());
  EXPECT_EQ(Formstart->Modified, 0);
  EXPECT_EQ(kavex::FirstBadGeneralBlock(ParamImage), 0);
  for (int b = 0; b < kavex::kBlockCount; ++b) ASSERT_TRUE(SimBlockEqualsImage(b)) << b;

  // The device text and a curve are not I/O blocks: F7 takes them.
  kavex::SetFixedText(ParamImage.General.DeviceText, QStringLiteral("Prüfstand 2"));
  ParamImage.Curve(current).MaxSpeed = static_cast<std::uint16_t>(ParamImage.Curve(current).MaxSpeed + 10);
  kavex::BerechnePrfSum(ParamImage.Curve(current));  // as the curve editor stores it
  Formstart->Panel8->show();
  Formstart->Modified = 1;
  messages.clear();
  user::Click(Formstart->Panel9);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_TRUE(Formstart->Panel8->isHidden());
  for (int b = 0; b < kavex::kBlockCount; ++b) ASSERT_TRUE(SimBlockEqualsImage(b)) << b;
}

TEST_F(WriteTest, ProjectDataAndIoWriteExactlyTheirBlocksInOrder) {
  user::Click(Formstart->Panel2);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  ExpectLogWrites(kF5Blocks, ParamImage);
  EXPECT_EQ(Formstart->ProgressBar1->maximum(), 261);
  EXPECT_EQ(Formstart->ProgressBar1->value(), 261);
  EXPECT_EQ(Formstart->Label1->text(), QStringLiteral("100%"));
  for (int b : {256, 257, 258, 259, 266, 306}) EXPECT_TRUE(SimBlockIsZero(b)) << b;

  sim.clearRequestLog();
  messages.clear();
  ParamImage.General.DigitalInputs.DigInStartStop = 0x0102;
  Formstart->SpinEdit1->setValue(5);
  user::Click(Formstart->Panel10);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  ExpectLogWrites(kF6Blocks, ParamImage);
  EXPECT_EQ(ParamImage.General.Options.CurrentCurveIndex, 4);
  EXPECT_EQ(sim.block(265)[6], 4);
  EXPECT_EQ(Formstart->ProgressBar1->maximum(), 6);
  EXPECT_EQ(Formstart->Label1->text(), QStringLiteral("100%"));
}

// The notice "data not saved" after each write: a write that went through
// takes it away (the user chose what to write); one that stopped at a block
// shows it, whatever it showed before, and the progress area tells where the
// write stopped, so the user knows the converter holds a mix of old and new
// blocks and writes again.
TEST_F(WriteTest, NoticeAndProgressAfterEachWrite) {
  struct Case {
    const char* name;
    TPanel* TFormstart::*button;
    int failingBlock;  // -1: the write goes through
    const char* stopped;
  };
  const Case cases[] = {
      {"F5 written", &TFormstart::Panel2, -1, nullptr},
      {"F6 written", &TFormstart::Panel10, -1, nullptr},
      {"F7 written", &TFormstart::Panel9, -1, nullptr},
      {"F5 stopped in the curves", &TFormstart::Panel2, 100,
       "Schreiben unterbrochen bei Block 101 von 262 - bitte nochmals schreiben"},
      {"F6 stopped", &TFormstart::Panel10, 263, "Schreiben unterbrochen bei Block 4 von 6 - bitte nochmals schreiben"},
      {"F7 stopped", &TFormstart::Panel9, 170,
       "Schreiben unterbrochen bei Block 171 von 307 - bitte nochmals schreiben"},
  };
  for (bool noticeBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (noticeBefore ? ", notice shown before" : ", no notice before"));
      sim.clearFaults();
      if (c.failingBlock >= 0)
        sim.addFault(
            {.when = Fault::When::Block, .match = c.failingBlock, .onData = true, .what = Fault::What::Refuse});
      Formstart->Panel8->setVisible(noticeBefore);
      Formstart->Modified = noticeBefore ? 1 : 0;
      messages.clear();
      user::Click(Formstart->*c.button);
      if (c.failingBlock < 0) {
        ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
        EXPECT_TRUE(Formstart->Panel8->isHidden());
        EXPECT_EQ(Formstart->Modified, 0);
        EXPECT_TRUE(Formstart->ProgressBar1->isHidden());
        EXPECT_TRUE(Formstart->Label7->isHidden());
      } else {
        ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteBlockError}));
        EXPECT_FALSE(Formstart->Panel8->isHidden());
        EXPECT_EQ(Formstart->Panel8->text(), Formstart->MsgDataNotSaved);
        EXPECT_EQ(Formstart->Modified, 1);
        EXPECT_FALSE(Formstart->ProgressBar1->isHidden());
        EXPECT_FALSE(Formstart->Label7->isHidden());
        EXPECT_EQ(Formstart->Label7->text(), QString::fromUtf8(c.stopped));
      }
      EXPECT_TRUE(ButtonsEnabled());
    }
  }
  // The next write starts its progress afresh, and in English the stop reads so.
  Formstart->Setlanguage_Englisch();
  sim.clearFaults();
  sim.addFault({.when = Fault::When::Block, .match = 261, .onData = true, .what = Fault::What::Refuse});
  messages.clear();
  user::Click(Formstart->Panel10);
  EXPECT_EQ(Formstart->Label7->text(), QStringLiteral("Write interrupted at block 2 of 6 - please write again"));
  Formstart->Setlanguage_Deutsch();
}

TEST_F(WriteTest, CancelAtTheConfirmationSendsNothing) {
  const QByteArray before(reinterpret_cast<const char*>(&ParamImage), sizeof ParamImage);
  for (auto button : {&TFormstart::Panel2, &TFormstart::Panel9, &TFormstart::Panel10}) {
    messages.clear();
    messageAnswers.push_back(kavex::IDCANCEL);
    user::Click(Formstart->*button);
    ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgConfirmWrite});
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_TRUE(Formstart->ProgressBar1->isHidden());
    EXPECT_TRUE(Formstart->Label7->isHidden());
    EXPECT_FALSE(Formstart->Panel8->isHidden());
  }
  Pump(50);
  EXPECT_TRUE(sim.requestLog().empty());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&ParamImage), sizeof ParamImage), before);
}

TEST_F(WriteTest, RefusedBeforeSending) {
  // The current curve unnamed: all three refuse, F6 included.
  kavex::SetFixedText(ParamImage.Curve(3).SpindleName, QString());
  for (auto button : {&TFormstart::Panel2, &TFormstart::Panel9, &TFormstart::Panel10}) {
    messages.clear();
    user::Click(Formstart->*button);
    ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgCurrentCurveEmpty});
    EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
  }
  // F6 while offline.
  kavex::SetFixedText(ParamImage.Curve(3).SpindleName, QStringLiteral("wieder da"));
  Form1->Offline = 1;
  messages.clear();
  user::Click(Formstart->Panel10);
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgSystemOffline});
  EXPECT_EQ(messages[0].caption, Formstart->MsgWriteNotPossible);
  Pump(50);
  EXPECT_TRUE(sim.requestLog().empty());
}

struct FaultCase {
  const char* name;
  TPanel* TFormstart::*button;
  std::vector<int> blocks;  // the write's block list
  Fault fault;
  int failingBlock;  // -1: configuration mode refused
  bool dataSent;     // the failing block's data went out
  QString TMessageCatalogue::*message;
  bool silent = false;  // not a byte came in answer to the failing request
  // When the converter went silent after blocks were written, the message
  // says what it holds: these blocks, their number.
  const char* written = nullptr;
  int writtenCount = 0;
};

TEST_F(WriteTest, EveryFaultEndsTheWriteAndKeepsTheNotice) {
  using W = Fault::When;
  using A = Fault::What;
  const FaultCase cases[] = {
      {"configuration refused",
       &TFormstart::Panel9,
       kF7Blocks,
       {.when = W::Command, .match = 0x10, .what = A::Refuse},
       -1,
       false,
       &TMessageCatalogue::MsgConfigModeFailed},
      {"configuration unanswered",
       &TFormstart::Panel10,
       kF6Blocks,
       {.when = W::Command, .match = 0x10, .what = A::NoReply},
       -1,
       false,
       &TMessageCatalogue::MsgConfigModeFailed,
       true},
      {"curve data refused",
       &TFormstart::Panel9,
       kF7Blocks,
       {.when = W::Block, .match = 37, .onData = true, .what = A::Refuse},
       37,
       true,
       &TMessageCatalogue::MsgWriteBlockError},
      {"curve data unanswered",
       &TFormstart::Panel2,
       kF5Blocks,
       {.when = W::Block, .match = 37, .onData = true, .what = A::NoReply},
       37,
       true,
       &TMessageCatalogue::MsgWriteBlockError},
      {"curve header refused",
       &TFormstart::Panel9,
       kF7Blocks,
       {.when = W::Block, .match = 100, .what = A::Refuse},
       100,
       false,
       &TMessageCatalogue::MsgWriteBlockError},
      {"general header refused",
       &TFormstart::Panel9,
       kF7Blocks,
       {.when = W::Block, .match = 262, .what = A::Refuse},
       262,
       false,
       &TMessageCatalogue::MsgWriteBlockError},
      {"general header unanswered",
       &TFormstart::Panel2,
       kF5Blocks,
       {.when = W::Block, .match = 262, .what = A::NoReply},
       262,
       false,
       &TMessageCatalogue::MsgWriteLineLost,
       true,
       "0-255, 260-261",
       258},
      // A general header's "J" after its 200 ms: the block fails before its
      // data, and the converter, which answered, stays connected.
      {"general header late, the first of F6",
       &TFormstart::Panel10,
       kF6Blocks,
       {.when = W::Block, .match = 260, .what = A::Delay, .value = 250, .times = 1},
       260,
       false,
       &TMessageCatalogue::MsgWriteBlockError},
      {"general header late, F6 half-way",
       &TFormstart::Panel10,
       kF6Blocks,
       {.when = W::Block, .match = 263, .what = A::Delay, .value = 300, .times = 1},
       263,
       false,
       &TMessageCatalogue::MsgWriteBlockError},
      {"general header late, F5",
       &TFormstart::Panel2,
       kF5Blocks,
       {.when = W::Block, .match = 262, .what = A::Delay, .value = 300, .times = 1},
       262,
       false,
       &TMessageCatalogue::MsgWriteBlockError},
      {"general header late, F7",
       &TFormstart::Panel9,
       kF7Blocks,
       {.when = W::Block, .match = 300, .what = A::Delay, .value = 300, .times = 1},
       300,
       false,
       &TMessageCatalogue::MsgWriteBlockError},
      // The header's "J" is the first byte since the header: only the answer
      // to the data tells that the converter refused them.
      {"general data refused",
       &TFormstart::Panel10,
       kF6Blocks,
       {.when = W::Block, .match = 263, .onData = true, .what = A::Refuse},
       263,
       true,
       &TMessageCatalogue::MsgWriteBlockError},
      {"general data unanswered",
       &TFormstart::Panel9,
       kF7Blocks,
       {.when = W::Block, .match = 300, .onData = true, .what = A::NoReply},
       300,
       true,
       &TMessageCatalogue::MsgWriteBlockError},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ReadyForTheNextWrite());
    sim.addFault(c.fault);
    messages.clear();
    Formstart->Panel8->show();
    Formstart->Modified = 1;
    Formstart->DataInvalid = 0;
    user::Click(Formstart->*c.button);

    const QString expected =
        c.written ? (Formstart->*c.message).arg(QString::fromLatin1(c.written)).arg(c.writtenCount).arg(c.blocks.size())
                  : Formstart->*c.message;
    ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, expected}));
    EXPECT_EQ(messages[1].caption, Formstart->MsgCaptionError);
    EXPECT_EQ(messages[1].flags, 0x30);
    EXPECT_EQ(Formstart->DataInvalid, 1);
    EXPECT_FALSE(Formstart->Panel8->isHidden());
    EXPECT_EQ(Formstart->Modified, 1);
    EXPECT_EQ(kavex::Link().RxCount(), 0);
    EXPECT_TRUE(ButtonsEnabled());
    // Where the write stopped stays in sight; a refused configuration
    // mode wrote nothing.
    EXPECT_EQ(Formstart->ProgressBar1->isHidden(), c.failingBlock < 0);
    // Not a byte in answer: the converter is gone from the line, and the
    // next read or write looks for it again.
    EXPECT_EQ(Form1->Offline, c.silent ? 1 : 0);
    EXPECT_EQ(kavex::Link().Search().dataReadOnce, c.silent ? 0 : 1);
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->Connected(), !c.silent);

    // The blocks before the failing one are in the converter; the write
    // stopped at it.
    std::vector<int> expectedHeaders;
    for (int b : c.blocks) {
      if (b == c.failingBlock || c.failingBlock < 0) break;
      expectedHeaders.push_back(b);
      EXPECT_TRUE(SimBlockEqualsImage(b)) << b;
    }
    if (c.failingBlock >= 0) expectedHeaders.push_back(c.failingBlock);
    Pump(20);
    EXPECT_EQ(BlocksInLog(), expectedHeaders);
    const auto log = sim.requestLog();
    if (c.failingBlock >= 0) {
      EXPECT_EQ(log.back().size(), c.dataSent ? 35u : 3u);
    }
    // A converter that took a header waits a while for its data (from its
    // answer, when that came late).
    const bool headerTaken =
        !c.fault.onData && (c.fault.what == Fault::What::NoReply || c.fault.what == Fault::What::Delay);
    Pump(headerTaken ? 700 : 100);
  }
}

// The single-curve write (slot 5, blocks 64 to 79) with a curve header whose
// answer comes late or never. A header's "J" that comes after the data went
// out is never taken for the data's answer: the write says "OK !" only when
// the data got an answer of their own, and then the converter holds every
// block. A lone "J" behind a header whose answer never came cannot be told
// from that header's late answer: the write stops there and says so. The
// first header, unanswered for its whole 200 ms, takes the converter for one
// that leaves curve headers unanswered; its block is read back.
struct LateHeaderCase {
  const char* name;
  int block;  // the block whose header is late or unanswered
  Fault::What what;
  int delayMs;
  bool dropsEarlyData;  // the converter loses the data sent before it answered
  bool ok;
};

TEST_F(WriteTest, ACurveHeadersLateJIsNeverTheDatasAnswer) {
  const LateHeaderCase cases[] = {
      {"the last header 230 ms late, the data lost", 79, Fault::What::Delay, 230, true, false},
      {"the last header 230 ms late, the data kept", 79, Fault::What::Delay, 230, false, true},
      {"a header's answer lost, the data taken", 69, Fault::What::NoReply, 0, false, false},
      {"the first header 250 ms late, the data lost", 64, Fault::What::Delay, 250, true, false},
      {"the first header 250 ms late, the data kept", 64, Fault::What::Delay, 250, false, true},
  };
  for (const LateHeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim.setMemory(kavex::sim::Bytes(kavex::sim::kMemorySize, 0));
    sim.clearFaults();
    sim.clearRequestLog();
    sim.withModel([&](kavex::sim::ConverterModel& m) { m.setDropsDataBeforeHeaderAnswer(c.dropsEarlyData); });
    sim.addFault({.when = Fault::When::Block, .match = c.block, .what = c.what, .value = c.delayMs, .times = 1});
    messages.clear();
    Formstart->SchreibeKennlinie(5);
    ASSERT_EQ(MessageTexts(), QStringList{c.ok ? Formstart->MsgWriteOk : Formstart->MsgWriteBlockError});
    const std::vector<int> headers = BlocksInLog();
    ASSERT_FALSE(headers.empty());
    // The write stopped at the block, or went through; the blocks before the
    // one it stopped at are in the converter.
    EXPECT_EQ(headers.back(), c.ok ? 79 : c.block);
    for (int b = 64; b < (c.ok ? 80 : c.block); ++b) EXPECT_TRUE(SimBlockEqualsImage(b)) << b;
    if (c.dropsEarlyData) {
      EXPECT_TRUE(SimBlockIsZero(c.block));
    }
    // What the converter still has to say is over before the next case.
    Pump(600);
  }
}

// F7 on a converter that answers the headers of blocks 1 to 3 230 ms late
// and then goes silent at block 4: the box names as written only the blocks
// whose data the converter acknowledged, which it holds. On one that lost
// the data of block 1, sent before its late answer, the write stops there.
TEST_F(WriteTest, AWriteStoppedAfterLateHeadersNamesOnlyTheBlocksTheConverterHolds) {
  for (bool drops : {false, true}) {
    SCOPED_TRACE(drops ? "the data lost" : "the data kept");
    ASSERT_NO_FATAL_FAILURE(ReadyForTheNextWrite());
    sim.withModel([&](kavex::sim::ConverterModel& m) { m.setDropsDataBeforeHeaderAnswer(drops); });
    for (int b = 1; b <= 3; ++b)
      sim.addFault({.when = Fault::When::Block, .match = b, .what = Fault::What::Delay, .value = 230, .times = 1});
    sim.addFault({.when = Fault::When::Block, .match = 4, .what = Fault::What::NoReply});
    sim.addFault({.when = Fault::When::Block, .match = 4, .onData = true, .what = Fault::What::NoReply});
    messages.clear();
    user::Click(Formstart->Panel9);
    const QString box =
        drops ? Formstart->MsgWriteBlockError : Formstart->MsgWriteLineLost.arg(QStringLiteral("0-3")).arg(4).arg(307);
    ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, box}));
    EXPECT_EQ(BlocksInLog().back(), drops ? 1 : 4);
    EXPECT_TRUE(SimBlockEqualsImage(0));
    for (int b = 1; b <= 3; ++b) EXPECT_EQ(SimBlockEqualsImage(b), !drops) << b;
    EXPECT_EQ(Formstart->DataInvalid, 1);
    Pump(600);
  }
}

TEST_F(WriteTest, SingleCurveWrite) {
  Formstart->Panel8->show();
  Formstart->Modified = 1;
  Formstart->SchreibeKennlinie(5);
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgWriteOk});
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionOk);
  ExpectLogWrites(BlockRange(64, 79), ParamImage);
  EXPECT_EQ(kavex::FirstBadGeneralBlock(ParamImage), 0);
  EXPECT_FALSE(Formstart->Panel8->isHidden());
  EXPECT_EQ(Formstart->Modified, 1);
  EXPECT_EQ(Formkennlinien->ProgressBar1->maximum(), 15);
  EXPECT_EQ(Formkennlinien->ProgressBar1->value(), 15);
  EXPECT_EQ(Formkennlinien->Label8->text(), QStringLiteral("100%"));
  EXPECT_TRUE(Formkennlinien->ProgressBar1->isHidden());
  EXPECT_TRUE(Formkennlinien->Label7->isHidden());
  EXPECT_TRUE(Formkennlinien->Label8->isHidden());

  // A refused data block stops it; the flags stay as they were.
  sim.clearRequestLog();
  messages.clear();
  sim.addFault({.when = Fault::When::Block, .match = 67, .onData = true, .what = Fault::What::Refuse});
  Formstart->SchreibeKennlinie(5);
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgWriteBlockError});
  EXPECT_EQ(Formstart->DataInvalid, 0);
  EXPECT_EQ(BlocksInLog(), BlockRange(64, 67));
  EXPECT_TRUE(Formkennlinien->ProgressBar1->isHidden());

  // After the line was lost the port is closed: the write says that the
  // system is offline (not that the converter refused its configuration mode).
  kavex::Link().LineLost();
  messages.clear();
  EXPECT_FALSE(Formstart->SchreibeKennlinie(5));
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgSystemOffline});
  EXPECT_EQ(messages[0].caption, Formstart->MsgWriteNotPossible);
  EXPECT_TRUE(Formkennlinien->ProgressBar1->isHidden());
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Open());

  // Slots outside 1..16 write nothing.
  for (int slot : {0, 17, -3}) {
    sim.clearRequestLog();
    messages.clear();
    Formstart->SchreibeKennlinie(slot);
    ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgWriteNotPossible}) << slot;
    Pump(20);
    EXPECT_TRUE(sim.requestLog().empty()) << slot;
  }
}

QByteArray ImageFileBytes(const TParameterImage& image) {
  const auto b = kavex::ImageBytes(image);
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// A project whose slot 5 has a wrong group sum: the open names the slot, and
// a write that sends curves refuses before its first block (a converter takes
// a curve block only with its sum right, so the write would stop half-way).
// F6 sends no curve and goes.
TEST_F(WriteTest, CurveSumsAreCheckedWhenAProjectOpensAndBeforeTheFirstBlock) {
  TParameterImage project = ImageWithContent();
  project.Curve(5).BasicSum = static_cast<std::uint16_t>(project.Curve(5).BasicSum + 1);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("summen.ps5"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(ImageFileBytes(project)), qint64(sizeof project));
  }
  fileAnswers.push_back(path);
  user::Choose(Formstart->Projektffnen1);
  ASSERT_EQ(MessageTexts(), QStringList{FileMessageText(Formstart->MsgCurveSumErrInFile.arg(5), path)});
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionAttention);
  EXPECT_EQ(DataPresent, 1);
  EXPECT_EQ(std::memcmp(ParamImage.Curves, project.Curves, sizeof project.Curves), 0);

  for (auto button : {&TFormstart::Panel2, &TFormstart::Panel9}) {
    messages.clear();
    user::Click(Formstart->*button);
    ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgCurveSumErrBeforeWrite.arg(5)});
    EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
    EXPECT_TRUE(ButtonsEnabled());
  }
  Pump(50);
  EXPECT_TRUE(sim.requestLog().empty());

  messages.clear();
  user::Click(Formstart->Panel10);
  EXPECT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_EQ(BlocksInLog(), kF6Blocks);
}

// With changes not yet written (the notice shows), F9 and "Projekt öffnen"
// ask the questions of closing the window before they replace the image.
TEST_F(WriteTest, F9AndProjectOpenOfferTheChangesBeforeReplacingTheImage) {
  sim.setMemory(kavex::sim::demoMemory("0875"));
  DataPresent = 1;
  const TParameterImage edited = ParamImage;
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("gerettet.ps5"));

  // F9: the write declined, the project saved; then the read.
  messageAnswers = {kavex::IDNO, kavex::IDYES};
  fileAnswers = {saved};
  QApplication::setActiveWindow(Formstart);
  Formstart->SpinEdit1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Formstart->SpinEdit1; }, 5000));
  QTest::keyClick(Formstart->SpinEdit1, Qt::Key_F9);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgWriteChangesNow, Formstart->MsgSaveAsProject}));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), ImageFileBytes(edited));
  file.close();
  const auto log = sim.requestLog();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& r) { return !r.empty() && r[0] == 0x23; }),
            kavex::kBlockCount);
  ASSERT_TRUE(Formstart->Panel8->isHidden());
  for (int b = 0; b < kavex::kBlockCount; ++b) ASSERT_TRUE(SimBlockEqualsImage(b)) << b;

  // Open: an edit written at once (Yes, OK to the write's own question), the
  // save declined; then the project opens.
  kavex::SetFixedText(ParamImage.General.DeviceText, QStringLiteral("Prüfstand 3"));
  Formstart->MarkModified();
  messages.clear();
  messageAnswers = {kavex::IDYES, kavex::IDOK, kavex::IDOK, kavex::IDNO};
  fileAnswers = {saved};
  user::Choose(Formstart->Projektffnen1);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgWriteChangesNow, Formstart->MsgConfirmWrite,
                                         Formstart->MsgWriteOk, Formstart->MsgSaveAsProject}));
  const auto device = sim.block(257);
  EXPECT_EQ(
      kavex::ReadFixedText(reinterpret_cast<const char*>(device.data()), device.size(), kavex::TextTrim::Trailing),
      QStringLiteral("Prüfstand 3"));
  EXPECT_EQ(std::memcmp(ParamImage.Curves, edited.Curves, sizeof edited.Curves), 0);
}

// Abbrechen to either question (Esc answers it on the real box), or a save
// given up in its file dialog, ends F9 and "Projekt öffnen" there: nothing
// is read or opened, the image, its notice and the screen stay as they were.
TEST_F(WriteTest, CancelInTheQuestionsBeforeF9AndProjectOpenReadsAndOpensNothing) {
  sim.setMemory(kavex::sim::demoMemory("0875"));
  DataPresent = 1;
  kavex::SetFixedText(ParamImage.General.DeviceText, QStringLiteral("Prüfstand 7"));
  Formstart->MarkModified();
  Formstart->ShowData();
  const TParameterImage edited = ParamImage;
  const int shownSlot = Formstart->SpinEdit1->value();
  const QString shownName = Formstart->Panel5->text();
  const QStringList both{Formstart->MsgWriteChangesNow, Formstart->MsgSaveAsProject};
  struct Command {
    const char* name;
    std::function<void()> run;
  };
  const Command commands[] = {
      {"F9",
       [] {
         QApplication::setActiveWindow(Formstart);
         Formstart->SpinEdit1->setFocus();
         ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Formstart->SpinEdit1; }, 5000));
         QTest::keyClick(Formstart->SpinEdit1, Qt::Key_F9);
       }},
      {"Projekt öffnen", [] { user::Choose(Formstart->Projektffnen1); }},
  };
  struct Answers {
    std::deque<int> boxes;
    QStringList asked;
    int saveDialogs;
  };
  const Answers answers[] = {
      {{kavex::IDCANCEL}, {Formstart->MsgWriteChangesNow}, 0},
      {{kavex::IDNO, kavex::IDCANCEL}, both, 0},
      {{kavex::IDNO, kavex::IDYES}, both, 1},  // the save dialog cancelled
  };
  for (const Command& command : commands) {
    for (const Answers& a : answers) {
      SCOPED_TRACE(testing::Message() << command.name << ", answers " << a.boxes.size() << "/" << a.saveDialogs);
      messages.clear();
      fileDialogs.clear();
      messageAnswers = a.boxes;
      fileAnswers = {std::nullopt, QStringLiteral("/nonexistent/not-to-be-opened.ps5")};
      command.run();
      Pump(300);
      EXPECT_EQ(MessageTexts(), a.asked);
      ASSERT_EQ(fileDialogs.size(), std::size_t(a.saveDialogs));
      if (a.saveDialogs) {
        EXPECT_TRUE(fileDialogs[0].save);
      }
      EXPECT_TRUE(sim.requestLog().empty());
      EXPECT_EQ(std::memcmp(&ParamImage, &edited, sizeof edited), 0);
      EXPECT_EQ(Formstart->Modified, 1);
      EXPECT_FALSE(Formstart->Panel8->isHidden());
      EXPECT_EQ(Formstart->SpinEdit1->value(), shownSlot);
      EXPECT_EQ(Formstart->Panel5->text(), shownName);
      EXPECT_TRUE(ButtonsEnabled());
    }
  }
}

}  // namespace

}  // namespace write_converter_test
}  // namespace
