// A converter port that vanishes: the port error handler tells the user, the
// main window goes offline and the next read searches again.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "simulated_converter.h"
#include "support/core/link_fixture.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/program_fixture.h"
#include "support/road_support.h"

namespace {
namespace lost_connection_test {

namespace {

using kavex::sim::Fault;
using kavex::sim::SimulatedConverter;

using SimLinkTest = SimulatedConverterTest<ProgramTest>;

// ---- the lost connection -----------------------------------------------------

struct LostCase {
  int language;
  const char* caption;
  const char* report;  // the box, in the language
};

class LostConnectionTest : public SimLinkTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostConnectionTest, HangUpDuringARequestPutsTheWindowOffline) {
  StartAndOpen();
  Form1->Language = GetParam().language;
  Form1->Offline = 0;
  kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
  sim.addFault(Fault{.when = Fault::When::Command, .match = 0x0C, .what = Fault::What::HangUp});
  SetTx(0x0C, 1, 0);
  kavex::Link().InTurn([] { EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWait3Timeout(3000)); });
  EXPECT_TRUE(kavex::Link().PortFailed());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QString::fromUtf8(GetParam().report));
  EXPECT_EQ(messages[0].flags, kavex::MB_ICONERROR);
  const QString caption = ProgramTitle + QString::fromLatin1(GetParam().caption);
  EXPECT_EQ(Formstart->Caption(), caption);
  EXPECT_EQ(Formstart->CaptionCopy, caption);
  EXPECT_EQ(Form1->Offline, 1);
  EXPECT_EQ(kavex::Link().Search().dataReadOnce, 0);
  EXPECT_EQ(kavex::Link().Search().fixedComPort, 0);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  // Nothing more is said while the line stays dead; requests fail at once.
  Pump(50);
  SetTx(0x0C, 1, 0);
  kavex::Link().InTurn([] { EXPECT_FALSE(kavex::TestSeam(kavex::Link()).SendWait3()); });
  EXPECT_EQ(messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PortErrors, LostConnectionTest,
                         ::testing::Values(LostCase{0, "    nicht verbunden !",
                                                    "Fehler, USB-Adapter entfernt ... bitte wieder einstecken und die "
                                                    "Daten neu einlesen "},
                                           LostCase{1, "     not connected !",
                                                    "Error, USB removed...replug and read again "}),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                           return std::string(info.param.language == 0 ? "German" : "English");
                         });

TEST_F(SimLinkTest, HangUpWhileIdleIsReportedOnce) {
  StartAndOpen();
  Form1->Language = 1;
  kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
  sim.hangUp();
  Pump(200);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Error, USB removed...replug and read again ");
  EXPECT_EQ(Form1->Offline, 1);
  EXPECT_FALSE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
}

}  // namespace

// ---- a lost line, seen from the main window -------------------------------------
//
// The converter's port is a fixed name (a link to the simulator's pseudo-
// terminal), so that a new converter can be attached on the same port.

namespace {

using road::RoadTest;

class LostLineTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Formstart->LoadMessages(0);
    ASSERT_TRUE(dir_.isValid());
    port_ = dir_.filePath(QStringLiteral("ttyKAVEX0"));
  }
  void TearDown() override {
    if (kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->Close();
    first.stop();
    second.stop();
    RoadTest::TearDown();
  }
  // The port now leads to `sim`'s line.
  void Attach(SimulatedConverter& sim) {
    const QString path = StartSim(sim);
    QFile::remove(port_);
    ASSERT_TRUE(QFile::link(path, port_));
  }
  // The user presses F9 on the main window.
  void PressF9() {
    QApplication::setActiveWindow(Formstart);
    Formstart->SpinEdit1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Formstart->SpinEdit1; }, 5000));
    QTest::keyClick(Formstart->SpinEdit1, Qt::Key_F9);
  }
  QString NotConnected() const { return ProgramTitle + QStringLiteral("    nicht verbunden !"); }
  QString ConnectedTo() const { return ProgramTitle + QStringLiteral("     verbunden mit:") + port_; }
  static int BlockReads(const SimulatedConverter& sim) { return CountStartingWith(sim.requestLogHex(), "23 "); }
  // Another converter attached to the port: F9 finds it, reads it whole
  // and says nothing.
  void ExpectF9ReadsANewConverter() {
    Attach(second);
    messages.clear();
    PressF9();
    EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(BlockReads(second), 307);
    EXPECT_EQ(kavex::Link().Search().dataReadOnce, 1);
    EXPECT_EQ(Form1->Offline, 0);
    EXPECT_TRUE(Formstart->Caption().startsWith(ConnectedTo())) << Formstart->Caption().toStdString();
  }

  QTemporaryDir dir_;
  QString port_;
  SimulatedConverter first;
  SimulatedConverter second;
};

TEST_F(LostLineTest, ConverterGoneMidReadBeforeAnyGoodRead) {
  Attach(first);
  UsePorts({port_});
  first.addFault(Fault{.when = Fault::When::Block, .match = 100, .what = Fault::What::HangUp});
  PressStart();
  // The first read stopped at block 100 with the port's own report.
  ASSERT_EQ(messages.size(), 1u) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Fehler 5: "))) << messages[0].text.toStdString();
  EXPECT_EQ(Formstart->Caption(), NotConnected());
  EXPECT_EQ(Form1->Offline, 1);
  EXPECT_EQ(kavex::Link().Search().dataReadOnce, 0);
  EXPECT_TRUE(ReadWriteButtonsEnabled());
  // The hung-up line's device is gone, as an unplugged adapter's is: its name
  // must not lead to the pseudo-terminal the system hands out next under the
  // old number (another program's, busy).
  ASSERT_TRUE(QFile::remove(port_));

  // F9 looks for the converter again instead of asking the dead line for the
  // configuration mode: the port itself is gone.
  messages.clear();
  PressF9();
  EXPECT_FALSE(MessageTexts().contains(Formstart->MsgConfigModeFailed));
  EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("No free comport found please check system configuration!!")});
  EXPECT_EQ(Formstart->Caption(), NotConnected());

  // A converter attached to the port again: F9 finds and reads it.
  ExpectF9ReadsANewConverter();
}

TEST_F(LostLineTest, ConverterSilentMidReadIsSearchedForAgain) {
  struct Case {
    const char* name;
    bool fixedPort;  // the user had fixed the port by hand
  };
  for (const Case& c : {Case{"port searched", false}, Case{"port fixed by hand", true}}) {
    SCOPED_TRACE(c.name);
    Attach(first);
    UsePorts({port_});
    PressStart();
    ASSERT_EQ(kavex::Link().Search().dataReadOnce, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
    kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(c.fixedPort ? 1 : 0));

    // Silent at block 100, the line stays open.
    first.addFault(Fault{.when = Fault::When::Block, .match = 100, .what = Fault::What::NoReply});
    messages.clear();
    PressF9();
    EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgReadBlockError});
    EXPECT_EQ(Formstart->Caption(), NotConnected());
    EXPECT_EQ(Form1->Offline, 1);
    EXPECT_EQ(kavex::Link().Search().fixedComPort, 0);

    // Still silent: F9 searches and says that no converter answers.
    first.clearFaults();
    first.addFault(Fault{.when = Fault::When::Always, .what = Fault::What::NoReply});
    messages.clear();
    PressF9();
    EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgNoConverterFound});
    EXPECT_EQ(Formstart->Caption(), NotConnected());

    // Answering again: F9 reads it.
    first.clearFaults();
    first.clearRequestLog();
    messages.clear();
    PressF9();
    EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(BlockReads(first), 307);
    EXPECT_EQ(kavex::Link().Search().dataReadOnce, 1);
    first.stop();
    BackToStartScreen();
  }
}

// The converter went silent mid-read; then its line went away and another
// converter was attached to the same port. The old line says nothing more,
// and the next F9 reads the new converter.
TEST_F(LostLineTest, NewConverterOnThePortAfterASilentOneIsRead) {
  Attach(first);
  UsePorts({port_});
  PressStart();
  ASSERT_EQ(kavex::Link().Search().dataReadOnce, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
  first.addFault(Fault{.when = Fault::When::Block, .match = 100, .what = Fault::What::NoReply});
  messages.clear();
  PressF9();
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgReadBlockError});

  first.stop();
  Pump(300);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgReadBlockError});

  ExpectF9ReadsANewConverter();
}

// The adapter removed in the middle of F7: one message, in the interface's
// language, saying that the converter now holds a partial write and which
// blocks are new (not the general "read again", which would take the half
// written state into the image).
TEST_F(LostLineTest, AdapterRemovedDuringAWriteSaysWhatTheConverterHolds) {
  Attach(first);
  UsePorts({port_});
  PressStart();
  ASSERT_EQ(kavex::Link().Search().dataReadOnce, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
  first.addFault(Fault{.when = Fault::When::Block, .match = 65, .what = Fault::What::HangUp});
  messages.clear();
  user::Click(Formstart->Panel9);
  ASSERT_EQ(MessageTexts(), QStringList({Formstart->MsgConfirmWrite,
                                         Formstart->MsgWriteLineLost.arg(QStringLiteral("0-64"), QStringLiteral("65"),
                                                                         QStringLiteral("307"))}));
  EXPECT_EQ(messages[1].caption, Formstart->MsgCaptionError);
  EXPECT_EQ(Formstart->Caption(), NotConnected());
  EXPECT_FALSE(Formstart->Panel8->isHidden());
}

}  // namespace

}  // namespace lost_connection_test
}  // namespace
