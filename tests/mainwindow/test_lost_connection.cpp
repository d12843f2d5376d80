// A converter port that vanishes: the port error handler tells the user, the
// main window goes offline and the next read searches again.
#include <string>

#include "common/linkstate.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "simulated_converter.h"
#include "support/link_fixture.h"
#include "support/program_fixture.h"

namespace {

using kavex::sim::Fault;
using kavex::sim::SimOptions;
using kavex::sim::SimulatedConverter;

class SimLinkTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    messages.clear();
  }
  void TearDown() override {
    if (kavex::Link().ComPort) kavex::Link().ComPort->Close();
    sim.stop();
    ProgramTest::TearDown();
  }
  void StartAndOpen(const SimOptions& options = {}) {
    const std::string path = sim.start(options);
    kavex::Link().ComPort->DeviceName = QString::fromStdString(path);
    kavex::Link().ComPort->BaudRate = options.baud;
    ASSERT_TRUE(kavex::Link().ComPort->Open());
  }
  SimulatedConverter sim;
};

// ---- the lost connection -----------------------------------------------------

struct LostCase {
  int language;
  const char* caption;
};

class LostConnectionTest : public SimLinkTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostConnectionTest, HangUpDuringARequestPutsTheWindowOffline) {
  StartAndOpen();
  Form1->Language = GetParam().language;
  Form1->Offline = 0;
  DataReadOnce = 1;
  FixedComPort = 1;
  sim.addFault(Fault{.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::HangUp});
  SetTx(0x0C, 1, 0);
  kavex::Link().InTurn([] { EXPECT_FALSE(kavex::Link().SendWait3Timeout(3000)); });
  EXPECT_TRUE(kavex::Link().PortFailed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Error, USB removed...replug and read again ");
  EXPECT_EQ(messages[0].flags, kavex::MB_ICONERROR);
  const QString caption = ProgramTitle + QString::fromLatin1(GetParam().caption);
  EXPECT_EQ(Formstart->Caption(), caption);
  EXPECT_EQ(Formstart->CaptionCopy, caption);
  EXPECT_EQ(Form1->Offline, 1);
  EXPECT_EQ(DataReadOnce, 0);
  EXPECT_EQ(FixedComPort, 0);
  EXPECT_FALSE(kavex::Link().ComPort->Connected());
  // Nothing more is said while the line stays dead; requests fail at once.
  Pump(50);
  SetTx(0x0C, 1, 0);
  kavex::Link().InTurn([] { EXPECT_FALSE(kavex::Link().SendWait3()); });
  EXPECT_EQ(messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PortErrors, LostConnectionTest,
                         ::testing::Values(LostCase{0, "    nicht verbunden !"}, LostCase{1, "     not connected !"}),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                           return std::string(info.param.language == 0 ? "German" : "English");
                         });

TEST_F(SimLinkTest, HangUpWhileIdleIsReportedOnce) {
  StartAndOpen();
  Form1->Language = 1;
  DataReadOnce = 1;
  sim.hangUp();
  Pump(200);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Error, USB removed...replug and read again ");
  EXPECT_EQ(Form1->Offline, 1);
  EXPECT_FALSE(kavex::Link().ComPort->Connected());
}

}  // namespace
