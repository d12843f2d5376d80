// Reads and writes taking turns with other windows' polling, closing while a
// transfer runs, a converter that answers curve headers only with the data,
// and a converter whose configuration key the program does not have; end to
// end against the simulated converter on a pseudo-terminal.
#include <QApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "common/configkeys.h"
#include "common/paramimage.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "simulated_converter.h"
#include "support/block_ranges.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace link_turns_test {

namespace {

using kavex::sim::Fault;

class TurnTest : public SimulatedConverterTest<ProgramTest> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Formstart->LoadMessages(0);
  }

  void StartConverter(kavex::sim::SimOptions options = {}) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(options));
    kavex::UseDefaultConfigKey();
    Form1->Offline = 0;
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
    // The window is on screen without searching again.
    Formstart->ActivatedOnce = 1;
    messages.clear();
  }

  // An image whose slot 1 is used and whose blocks all differ.
  static void UsedImage() {
    for (int b = 0; b < kavex::kBlockCount; ++b) {
      auto block = kavex::ImageBlock(ParamImage, b);
      for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(b + i + 1);
    }
    kavex::SetImageMagic(ParamImage);
    for (int slot = 1; slot <= 16; ++slot) {
      kavex::SetCurveMagic(ParamImage.Curve(slot));
      kavex::BerechnePrfSum(ParamImage.Curve(slot));
    }
    ParamImage.Curve(1).SpindleName[0] = 'S';
    Formstart->SpinEdit1->setValue(1);
  }

  int Count(std::uint8_t command) const {
    const auto log = sim.requestLog();
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [command](const auto& r) { return !r.empty() && r[0] == command; }));
  }

  // A word read as a console's 100 ms tick sends it, in its own turn.
  bool PollOnce() {
    kavex::LinkTurn turn = kavex::Link().TryTurn();
    if (!turn) return false;
    kavex::TestSeam(kavex::Link()).SetRequest(0x0C, 0x70, 0x02);
    return kavex::TestSeam(kavex::Link()).SendWait3();
  }
};

TEST_F(TurnTest, F9DuringAPollCycleReadsAfterTheCycle) {
  StartConverter();
  // The converter takes its time with the poll's word.
  sim.addFault(Fault{.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::Delay, .value = 60});
  Formstart->Show();
  Formstart->SpinEdit1->setFocus();
  bool pollOk = false;
  bool keyPressedDuringPoll = false;
  QTimer::singleShot(20, Formstart, [&] {
    keyPressedDuringPoll = kavex::Link().TurnHeld();
    QTest::keyClick(Formstart->SpinEdit1, Qt::Key_F9);
    // Another tick of the poll meanwhile is skipped: the read goes first.
    EXPECT_FALSE(kavex::Link().TryTurn());
  });
  pollOk = PollOnce();
  EXPECT_TRUE(pollOk);
  EXPECT_TRUE(keyPressedDuringPoll);
  EXPECT_TRUE(kavex::Link().CommandQueued());
  // The read runs once the poll's turn has ended.
  for (int i = 0; i < 200 && (kavex::Link().CommandQueued() || kavex::Link().TurnHeld()); ++i) Pump(20);
  EXPECT_EQ(Count(0x10), 1);
  EXPECT_EQ(Count(0x23), 307);
  EXPECT_EQ(DataPresent, 1);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
}

// A command given while another one waits for its turn is not carried out,
// and the user is told so once the link is free again.
TEST_F(TurnTest, AWriteRefusedWhileAReadWaitsForItsTurnSaysSoAfterTheRead) {
  StartConverter();
  sim.addFault(Fault{.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::Delay, .value = 60});
  Formstart->Show();
  Formstart->SpinEdit1->setFocus();
  QTimer::singleShot(20, Formstart, [&] {
    QTest::keyClick(Formstart->SpinEdit1, Qt::Key_F9);
    QTest::keyClick(Formstart->SpinEdit1, Qt::Key_F7);
    EXPECT_TRUE(messages.empty());
  });
  EXPECT_TRUE(PollOnce());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.empty(); }, 10000));
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgLinkBusy});
  EXPECT_EQ(Count(0x23), 307);
  EXPECT_EQ(Count(0x22), 0);
}

TEST_F(TurnTest, APollTickDuringAReadIsSkippedAndTheReadCompletes) {
  StartConverter();
  int polls = 0, skipped = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { PollOnce() ? ++polls : ++skipped; });
  ShowMainWindow();
  tick.start(5);
  user::Click(Formstart->Panel1);
  tick.stop();
  EXPECT_GT(skipped, 0);
  EXPECT_EQ(polls, 0);
  EXPECT_EQ(Count(0x0C), 0) << sim.requestLogHex().front() << " " << sim.requestLogHex().size();
  EXPECT_EQ(Count(0x23), 307);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  // Afterwards the link is free for the poll again.
  EXPECT_TRUE(PollOnce());
}

TEST_F(TurnTest, EscAndTheCloseBoxDuringAWriteLeaveTheWindowOpen) {
  kavex::sim::SimOptions options;
  options.demoMemory = false;
  StartConverter(options);
  UsedImage();
  Formstart->Show();
  Formstart->SpinEdit1->setFocus();
  Formstart->Panel8->show();
  bool stillVisible = false;
  QTimer::singleShot(30, Formstart, [&] {
    QTest::keyClick(Formstart->SpinEdit1, Qt::Key_Escape);
    Formstart->close();  // the close box
    Formstart->Beenden1->trigger();
    stillVisible = Formstart->isVisible();
  });
  user::Click(Formstart->Panel9);
  EXPECT_TRUE(stillVisible);
  EXPECT_TRUE(Formstart->isVisible());
  EXPECT_EQ(Count(0x22), 307);
  ASSERT_EQ(MessageTexts(), (QStringList{Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  // With the write done, Esc closes and asks nothing: everything is written.
  QTest::keyClick(Formstart->SpinEdit1, Qt::Key_Escape);
  EXPECT_FALSE(Formstart->isVisible());
}

TEST_F(TurnTest, StartOnTheStartScreenDuringAWriteChangesNothing) {
  kavex::sim::SimOptions options;
  options.demoMemory = false;
  StartConverter(options);
  UsedImage();
  // The start screen left on screen beside the main window.
  Formstart->Show();
  ASSERT_TRUE(Form1->isVisible());
  QTimer::singleShot(30, Formstart, [&] { user::Click(Form1->Panel1); });
  user::Click(Formstart->Panel9);
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  EXPECT_EQ(Count(0x22), 307);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
}

TEST_F(TurnTest, SilentCurveHeadersAreNotWaitedFor) {
  kavex::sim::SimOptions options;
  options.demoMemory = false;
  options.silentCurveHeaders = true;
  StartConverter(options);
  UsedImage();
  ShowMainWindow();
  QElapsedTimer clock;
  clock.start();
  user::Click(Formstart->Panel9);
  ASSERT_EQ(MessageTexts(), (QStringList{Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  for (int b = 0; b < kavex::kBlockCount; ++b) {
    const auto block = sim.block(b);
    const auto written = kavex::ImageBlock(ParamImage, b);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), written.begin())) << b;
  }
  EXPECT_EQ(Count(0x22), 307);

  // A refused curve block still fails the write, also without header answers.
  sim.clearRequestLog();
  messages.clear();
  sim.addFault(Fault{.when = Fault::When::Block, .match = 40, .onData = true, .what = Fault::What::Refuse});
  user::Click(Formstart->Panel9);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgConfirmWrite, Formstart->MsgWriteBlockError}));
}

TEST_F(TurnTest, AConverterWithAnotherKeyRefusesConfigurationMode) {
  // A real converter's firmware has its own key; the built-in one is a
  // placeholder. This is the first thing such a user meets.
  kavex::sim::SimOptions options;
  options.configKey = {{0x5A, 0xA5}};
  StartConverter(options);
  ShowMainWindow();
  user::Click(Formstart->Panel1);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgConfigModeFailed});
  EXPECT_EQ(Count(0x23), 0);
  EXPECT_EQ(DataPresent, 0);
}

}  // namespace

}  // namespace link_turns_test
}  // namespace
