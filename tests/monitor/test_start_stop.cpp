// The start/stop panels against the simulated converter: what a tick sends
// and shows, START, STOP and the set-point on the wire, the speed range, the
// keys, and ticks that meet another operation on the link.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "common/eventpump.h"
#include "common/paramimage.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "monitor/debug_0875.h"
#include "monitor/start_stop.h"
#include "monitor/startform74.h"
#include "monitor/statuswords.h"
#include "monitor/variableset.h"
#include "monitor_sim_fixture.h"
#include "services/messages.h"
#include "services/services.h"
#include "support/core/linkseam.h"
#include "support/user_input.h"

namespace {
namespace start_stop_test {

namespace {

using Hex = std::vector<std::string>;

class StartStopTest : public MonitorSimTest {
 protected:
  void SetUp() override {
    MonitorSimTest::SetUp();
    // Ticks run when the test says so (the timer never fires by itself).
    kavex::StartStopPanel::TickIntervalMs = 10000000;
    // Curve slot 3 is active: 3,000 .. 60,000 rpm.
    ParamImage.General.Options.CurrentCurveIndex = 2;
    ParamImage.Curve(3).MinSpeed = 300;
    ParamImage.Curve(3).MaxSpeed = 6000;
  }
  void TearDown() override {
    if (StartStop && StartStop->Visible()) StartStop->Hide();
    MonitorSimTest::TearDown();
  }
  void Open() {
    StartStop->Show();
    StartStop->activateWindow();
    QApplication::setActiveWindow(StartStop);
  }
  // One tick: the requests it sent. What it read shows once what followed
  // it has judged it (the quiet after it).
  Hex Tick(kavex::StartStopPanel* panel) {
    const std::size_t before = Log().size();
    panel->Timer11Timer();
    const Hex sent = LogFrom(before);
    EXPECT_TRUE(QTest::qWaitFor([panel] { return !panel->ReadoutsWaiting(); }, 5000))
        << "the tick's words never showed";
    return sent;
  }
};

const Hex kReads0875 = {"0C 60 08", "0C 5C 08", "0C D4 0B", "0C A0 08", "0C B6 0B", "0C 78 0B", "0C E6 0B"};
const Hex kReads0743 = {"0C 08 02", "0C 06 02", "0C 9E 02", "0C 28 02", "0C 89 02", "0C 6D 02", "0C A5 02"};

// The share of a gauge's height that its bar fills on screen: the panel
// drawn into an image, the pixels of the bar's colour counted down the middle
// of the gauge.
double BarShare(kavex::StartStopPanel* panel, kavex::TGauge* gauge, const QColor& bar) {
  QImage image(panel->size(), QImage::Format_RGB32);
  panel->render(&image);
  const QRect at(gauge->mapTo(panel, QPoint(0, 0)), gauge->size());
  int filled = 0;
  for (int y = at.top(); y <= at.bottom(); ++y)
    if (image.pixelColor(at.center().x(), y) == bar) ++filled;
  return double(filled) / at.height();
}

QWidget* Focused() { return QApplication::focusWidget(); }

Hex With(const Hex& reads, std::size_t at, const std::string& request) {
  Hex out = reads;
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), request);
  return out;
}

TEST_F(StartStopTest, TickReadsTheSevenWordsAndStartGoesOutWithTheSetPoint) {
  Connect("0875");
  Open();
  EXPECT_TRUE(StartStop->Timer11On());
  EXPECT_EQ(StartStop->Label1->text(), QStringLiteral("3000"));
  EXPECT_EQ(StartStop->Label6->text(), QStringLiteral("60000"));
  // The activation moved the slider into the range: its value goes out
  // between the current and the speed read of the first tick.
  EXPECT_EQ(Tick(StartStop), With(kReads0875, 5, "01 2C 01"));
  EXPECT_EQ(Tick(StartStop), kReads0875);

  QTest::mouseClick(StartStop->Panel5, Qt::LeftButton);
  // START carries the two bytes the previous request left (the slip read).
  Hex start = With(kReads0875, 5, "01 2C 01");
  start.insert(start.begin(), "24 E6 0B");
  EXPECT_EQ(Tick(StartStop), start);
  EXPECT_TRUE(sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().running; }));
  EXPECT_EQ(sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().setSpeed; }), 300);

  Tick(StartStop);
  EXPECT_TRUE(StartStop->StatusBoxes[1]->isChecked());  // run bit
  EXPECT_EQ(StartStop->Panel5->Color(), kavex::monitor::Green());
  EXPECT_EQ(StartStop->Panel4->Color(), kavex::monitor::Grey());
  EXPECT_EQ(StartStop->Panel6->text(), kavex::services::Msg().MsgReady);
  EXPECT_EQ(StartStop->Panel2->text(), kavex::services::Msg().MsgStatusOk);
  EXPECT_EQ(StartStop->Panel2->Color(), kavex::monitor::Green());
  // Live values: the simulated converter's voltage and actual speed.
  EXPECT_EQ(StartStop->Gauge1->Progress(), 325);
  EXPECT_NE(StartStop->B3->text(), QStringLiteral("0"));
  const int actual = sim.withModel([](kavex::sim::ConverterModel& m) { return int(m.spindle().actualSpeed); });
  EXPECT_GT(StartStop->Edit1->text().toInt(), 0);
  EXPECT_LE(StartStop->Edit1->text().toInt(), actual * 10 + 10);

  // STOP goes out at the click, with the two bytes of the last read, not
  // at the next tick; a status word the converter sets shows at that tick.
  const std::size_t beforeStop = Log().size();
  QTest::mouseClick(StartStop->Panel4, Qt::LeftButton);
  EXPECT_EQ(LogFrom(beforeStop), (Hex{"25 E6 0B"}));
  EXPECT_FALSE(sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().running; }));
  sim.withModel([](kavex::sim::ConverterModel& m) {
    m.setRegister(0x85C, 0x8000);
    m.setRegister(0xBE6, 0xFFFE);
  });
  EXPECT_EQ(Tick(StartStop), kReads0875);
  EXPECT_TRUE(StartStop->ErrorBoxes[15]->isChecked());
  EXPECT_FALSE(StartStop->ErrorBoxes[0]->isChecked());
  EXPECT_EQ(StartStop->Panel2->text(), kavex::services::Msg().MsgFault);
  EXPECT_EQ(StartStop->Panel2->Color(), kavex::monitor::Red());
  EXPECT_EQ(StartStop->Edit2->text(), QStringLiteral("-20"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartStopTest, OlderTypeIsPolledAtItsAddresses) {
  Connect("0743");
  Open();
  Tick(StartStop);
  EXPECT_EQ(Tick(StartStop), kReads0743);
  EXPECT_EQ(StartStop->Gauge1->MaxValue(), 100);
  EXPECT_EQ(StartStop->Label18->text(), QStringLiteral("100V"));
  EXPECT_EQ(StartStop->Label23->text(), QStringLiteral("1KW"));
}

TEST_F(StartStopTest, CaptionsFollowTheLanguage) {
  Connect("0875");
  Open();
  EXPECT_EQ(StartStop->StatusBoxes[0]->text(), QStringLiteral("Erdschluss"));
  EXPECT_EQ(StartStop->StatusBoxes[2]->text(), QStringLiteral("reserviert"));
  EXPECT_EQ(StartStop->ErrorBoxes[12]->text(), QStringLiteral("DC Motor Anlauferror"));
  StartStop->Hide();
  Formstart->Setlanguage_Englisch();
  Open();
  EXPECT_EQ(StartStop->StatusBoxes[0]->text(), QStringLiteral("Gnd shortage"));
  EXPECT_EQ(StartStop->ErrorBoxes[15]->text(), QStringLiteral("Encoder error"));
}

TEST_F(StartStopTest, ReadThatFailsShowsTheLinkErrorAndLeavesTheBoxes) {
  Connect("0875");
  Open();
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x85C, 0x0001); });
  Tick(StartStop);
  ASSERT_TRUE(StartStop->ErrorBoxes[0]->isChecked());
  sim.withModel([](kavex::sim::ConverterModel& m) {
    m.setRegister(0x85C, 0x0000);
    m.setRegisterSilent(0x85C, true);
  });
  Tick(StartStop);
  EXPECT_TRUE(StartStop->ErrorBoxes[0]->isChecked());
  EXPECT_EQ(StartStop->Panel6->text(), kavex::services::Msg().MsgRs232Error);
  EXPECT_EQ(StartStop->Panel6->Color(), kavex::monitor::Red());
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartStopTest, StartWithoutAnswerShowsTheBox) {
  Connect("0875");
  Open();
  Tick(StartStop);
  sim.addFault({.when = kavex::sim::Fault::When::Command, .match = 0x24, .what = kavex::sim::Fault::What::NoReply});
  QTest::mouseClick(StartStop->Panel6, Qt::LeftButton);  // the indicator starts too
  Tick(StartStop);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, kavex::services::Msg().MsgNoResponse);
  EXPECT_EQ(messages[0].caption, kavex::services::Msg().MsgCaptionError);
  EXPECT_EQ(messages[0].flags, 0x30);
  EXPECT_FALSE(StartStop->StartPending);
  // The box came once the tick had given the link back.
  EXPECT_EQ(kavex::BoxesHoldingTheLink(), 0);
}

// START clicked, then STOP before the tick that would send it: the stop
// goes out at the click, and neither the start nor the set speed it would
// send follows it. The next START sends both again.
TEST_F(StartStopTest, StopBeforeTheTickForgetsTheStartAndItsSetSpeed) {
  Connect("0875");
  Open();
  ASSERT_TRUE(StartStop->isVisible()) << "the panel never opened";
  Tick(StartStop);
  QTest::mouseClick(StartStop->Panel5, Qt::LeftButton);
  const std::size_t before = Log().size();
  QTest::mouseClick(StartStop->Panel4, Qt::LeftButton);
  EXPECT_EQ(LogFrom(before), (Hex{"25 E6 0B"}));
  EXPECT_EQ(Tick(StartStop), kReads0875);
  EXPECT_FALSE(sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().running; }));
  QTest::mouseClick(StartStop->Panel5, Qt::LeftButton);
  Hex start = With(kReads0875, 5, "01 2C 01");
  start.insert(start.begin(), "24 E6 0B");
  EXPECT_EQ(Tick(StartStop), start);
}

TEST_F(StartStopTest, ClosingSendsStopAtOnceAndForgetsWhatWasPending) {
  Connect("0875");
  Open();
  Tick(StartStop);
  QTest::mouseClick(StartStop->Panel5, Qt::LeftButton);
  QTest::mouseClick(StartStop->Button4, Qt::LeftButton);
  const std::size_t before = Log().size();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : StartStop, Qt::Key_Escape);
  EXPECT_FALSE(StartStop->Visible());
  EXPECT_EQ(LogFrom(before), (Hex{"25 E6 0B"}));
  EXPECT_FALSE(StartStop->Timer11On());
  EXPECT_FALSE(StartStop->StartPending || StartStop->SetPointPending || StartStop->StopPending);
  EXPECT_FALSE(StartStop->Cycle.CycleActive);
  // The next showing starts nothing by itself.
  ParamImage.Curve(3).MinSpeed = 0;
  Open();
  EXPECT_EQ(Tick(StartStop), kReads0875);
}

TEST_F(StartStopTest, StopOfACloseWaitsForTheRunningOperation) {
  Connect("0875");
  Open();
  Tick(StartStop);
  Hex during;
  const auto started = kavex::Link().StartCommand([&] {
    // Another window's operation holds the link while the panel closes.
    QTimer::singleShot(0, [] { StartStop->Close(); });
    kavex::Link().WaitFor([] { return false; }, 60);
    during = Log();
  });
  EXPECT_EQ(started, kavex::ConverterLink::Start::Now);
  EXPECT_EQ(std::count(during.begin(), during.end(), "25 E6 0B"), 0);
  EXPECT_FALSE(StartStop->Visible());
  QCoreApplication::processEvents();
  ASSERT_TRUE(sim.waitForRequests(during.size() + 1, 2000));
  EXPECT_EQ(Log().back(), "25 E6 0B");
}

TEST_F(StartStopTest, TickMeetingAnotherOperationIsSkippedAndRunsRightAfter) {
  Connect("0875");
  kavex::StartStopPanel::TickIntervalMs = 5;
  Open();
  for (int i = 0; i < 400 && StartStop->Panel6->text() != kavex::services::Msg().MsgReady; ++i) Pump(5);
  const QString indicator = StartStop->Panel6->text();
  ASSERT_EQ(indicator, kavex::services::Msg().MsgReady);
  std::size_t during = 99;
  QString shownDuring;
  kavex::Link().StartCommand([&] {
    sim.clearRequestLog();
    kavex::Link().WaitFor([] { return false; }, 80);
    during = Log().size();
    shownDuring = StartStop->Panel6->text();
  });
  EXPECT_EQ(during, 0u);
  EXPECT_EQ(shownDuring, indicator);
  EXPECT_TRUE(messages.empty());
  // The skipped tick runs as soon as the link is free.
  QCoreApplication::processEvents();
  EXPECT_GE(Log().size(), 7u);
  EXPECT_EQ(Log().front(), "0C 60 08");
  StartStop->Close();
}

TEST_F(StartStopTest, SetPointStaysInTheCurvesRange) {
  Connect("0875");
  Open();
  Tick(StartStop);
  kavex::SetValueField* spin = StartStop->SpinEdit2;
  QTest::mouseClick(spin, Qt::LeftButton);
  spin->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(StartStop->Label3->isVisibleTo(StartStop));
  // 70,000 typed and confirmed with Enter: the curve's maximum goes out.
  QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(spin, QStringLiteral("70000"));
  EXPECT_TRUE(StartStop->Label3->isVisibleTo(StartStop));
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_FALSE(StartStop->Label3->isVisibleTo(StartStop));
  EXPECT_EQ(StartStop->SetPoint, 6000);
  EXPECT_EQ(spin->value(), 60000);
  EXPECT_EQ(Tick(StartStop), With(kReads0875, 5, "01 70 17"));
  // Up at the top stays at the top.
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(StartStop->SetPoint, 6000);
  EXPECT_EQ(spin->value(), 60000);
  // Typed below the minimum and left with Tab: the minimum.
  QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(spin, QStringLiteral("100"));
  QTest::keyClick(spin, Qt::Key_Tab);
  EXPECT_EQ(StartStop->SetPoint, 300);
  EXPECT_EQ(spin->value(), 3000);
  // Down at the bottom stays at the bottom.
  spin->setFocus(Qt::TabFocusReason);
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(StartStop->SetPoint, 300);
  EXPECT_EQ(Tick(StartStop), With(kReads0875, 5, "01 2C 01"));
  // A step inside the range moves by 100 rpm.
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->value(), 3100);
  EXPECT_EQ(StartStop->SetPoint, 310);
}

TEST_F(StartStopTest, MinimumAboveMaximumAllowsZeroToMaximum) {
  ParamImage.Curve(3).MinSpeed = 7000;
  Connect("0875");
  Open();
  EXPECT_EQ(StartStop->Range.min, 0);
  EXPECT_EQ(StartStop->Range.max, 60000);
  kavex::SetValueField* spin = StartStop->SpinEdit2;
  spin->setFocus(Qt::TabFocusReason);
  QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(spin, QStringLiteral("0"));
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(StartStop->SetPoint, 0);
}

TEST_F(StartStopTest, CycleRunsOnAndOffPhases) {
  Connect("0875");
  Open();
  Tick(StartStop);
  // One on phase of one second (10 ticks).
  StartStop->SpinEdit1->setValue(1);
  StartStop->SpinEdit3->setValue(1);
  StartStop->SpinEdit4->setValue(1);
  QTest::mouseClick(StartStop->Button4, Qt::LeftButton);
  std::vector<int> startTicks, stopTicks;
  for (int tick = 1; tick <= 30; ++tick) {
    const Hex sent = Tick(StartStop);
    if (!sent.empty() && sent.front().rfind("24", 0) == 0) startTicks.push_back(tick);
    if (!sent.empty() && sent.front().rfind("25", 0) == 0) stopTicks.push_back(tick);
  }
  EXPECT_EQ(startTicks, (std::vector<int>{2}));
  EXPECT_EQ(stopTicks, (std::vector<int>{11}));
  EXPECT_EQ(StartStop->Button5->text(), QStringLiteral("Anzahl 0"));
  EXPECT_FALSE(StartStop->Cycle.CycleActive);
}

TEST_F(StartStopTest, GaugesPaintTheirShareOfTheirScales) {
  // Both panels with known voltage, current and reference: each bar fills
  // its share of a gauge of real height.
  struct Case {
    const char* type;
    kavex::StartStopPanel* (*panel)();
    kavex::startstop::PollRegisters regs;
    double volts, percent, watts;  // shares expected of Gauge1, Gauge2, Gauge3
  };
  const Case cases[] = {
      // 304 V of 380; 9.00 A of a 15.00 A reference is 60 % of 150; 1.73 x 9 A x 304 V = 4,733 W of 10 kW.
      {"0918", [] { return static_cast<kavex::StartStopPanel*>(StartStop); }, kavex::startstop::RegistersFor("0918"),
       304.0 / 380, 60.0 / 150, 4733.0 / 10000},
      // 76 V of 100; the same current; 9 A x 76 V = 684 W of 1000.
      {"0743", [] { return static_cast<kavex::StartStopPanel*>(startform0743); },
       kavex::startstop::PowerStageRegisters(), 76.0 / 100, 60.0 / 150, 684.0 / 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Connect(c.type);
    const std::uint16_t voltage = static_cast<std::uint16_t>(c.volts * (c.panel() == StartStop ? 3800 : 1000) + 0.5);
    sim.withModel([&](kavex::sim::ConverterModel& m) {
      m.setRegister(c.regs.voltage, voltage);
      m.setRegister(c.regs.current, 900);
      m.setRegister(c.regs.referenceCurrent, 1500);
    });
    kavex::StartStopPanel* panel = c.panel();
    panel->Show();
    // The smoothing filters settle on the samples.
    for (int i = 0; i < 200; ++i) panel->Timer11Timer();
    for (kavex::TGauge* g : {panel->Gauge1, panel->Gauge2, panel->Gauge3}) {
      EXPECT_TRUE(g->isVisible()) << g->objectName().toStdString();
      EXPECT_GE(g->height(), 100) << g->objectName().toStdString();
    }
    const QColor blue(0, 0, 255);
    EXPECT_NEAR(BarShare(panel, panel->Gauge1, blue), c.volts, 0.02);
    EXPECT_NEAR(BarShare(panel, panel->Gauge2, blue), c.percent, 0.02);
    EXPECT_NEAR(BarShare(panel, panel->Gauge3, blue), c.watts, 0.02);
    // The mark of 100 % stands beside the current gauge, two thirds up.
    const QRect gauge(panel->Gauge2->mapTo(panel, QPoint(0, 0)), panel->Gauge2->size());
    const QPoint mark = panel->Label20->mapTo(panel, panel->Label20->rect().center());
    EXPECT_GT(mark.x(), gauge.right());
    EXPECT_LT(mark.x(), panel->Gauge3->mapTo(panel, QPoint(0, 0)).x());
    EXPECT_NEAR(double(gauge.bottom() - mark.y()) / gauge.height(), 2.0 / 3, 0.08);
    panel->Hide();
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
  }
}

TEST_F(StartStopTest, StatusBitsShowInFullContrastAndTakeNoClick) {
  Connect("0875");
  Open();
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x85C, 0x0001); });
  Tick(StartStop);
  for (kavex::StartStopPanel* panel :
       {static_cast<kavex::StartStopPanel*>(StartStop), static_cast<kavex::StartStopPanel*>(startform0743)}) {
    for (QCheckBox* box : panel->StatusBoxes) EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    for (QCheckBox* box : panel->ErrorBoxes) EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
  }
  QCheckBox* set = StartStop->ErrorBoxes[0];
  ASSERT_TRUE(set->isChecked());
  // A click on a box changes nothing.
  user::Click(set);
  EXPECT_TRUE(set->isChecked());
  user::Click(StartStop->ErrorBoxes[1]);
  EXPECT_FALSE(StartStop->ErrorBoxes[1]->isChecked());
}

TEST_F(StartStopTest, CycleTimesAndCountAreTypedWithinTheirRange) {
  Connect("0875");
  Open();
  Tick(StartStop);
  const std::uint16_t setPoint = StartStop->SetPoint;
  QSpinBox* count = StartStop->SpinEdit4;
  user::Click(count);
  ASSERT_TRUE(count->isAncestorOf(Focused()) || Focused() == count);
  // 1,000 on phases, typed and confirmed with Enter.
  QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focused(), QStringLiteral("1000"));
  QTest::keyClick(Focused(), Qt::Key_Return);
  EXPECT_EQ(count->value(), 1000);
  // Beyond the range the nearest bound: 40,000 becomes 32,000, 0 becomes 1.
  QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focused(), QStringLiteral("40000"));
  QTest::keyClick(Focused(), Qt::Key_Return);
  EXPECT_EQ(count->value(), 32000);
  QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focused(), QStringLiteral("0"));
  QTest::keyClick(Focused(), Qt::Key_Return);
  EXPECT_EQ(count->value(), 1);
  QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focused(), QStringLiteral("4000"));
  QTest::keyClick(Focused(), Qt::Key_Return);
  // In the edit the arrows step the edit, not the set speed.
  QTest::keyClick(Focused(), Qt::Key_Up);
  EXPECT_EQ(count->value(), 4001);
  EXPECT_EQ(StartStop->SetPoint, setPoint);
  EXPECT_FALSE(StartStop->SetPointPending);
  // The on time likewise; left with a click on "Starte Zyklus".
  user::Click(StartStop->SpinEdit1);
  QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focused(), QStringLiteral("2"));
  user::Click(StartStop->Button4);
  EXPECT_EQ(StartStop->SpinEdit1->value(), 2);
  EXPECT_EQ(StartStop->Cycle.CyclesLeft, 4001);
  EXPECT_EQ(StartStop->Cycle.OnTicks, 20);
  // Elsewhere the arrows step the set speed as before.
  StartStop->TrackBar1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Focused(), Qt::Key_Up);
  EXPECT_EQ(StartStop->SetPoint, setPoint + 10);
  EXPECT_EQ(count->value(), 4001);
  StartStop->Button1Click();
}

// ---- the power-stage test's panel --------------------------------------------------

TEST_F(StartStopTest, PowerStagePanelUsesOneByteCommandsAndFixedAddresses) {
  Connect("0767");
  startform0743->Show();
  EXPECT_FALSE(startform0743->Timer11On());
  EXPECT_EQ(startform0743->ErrorBoxes[12]->text(), QStringLiteral("DC Motor Anlauferror"));
  QTest::mouseClick(startform0743->Panel5, Qt::LeftButton);
  const Hex first = Tick(startform0743);
  EXPECT_EQ(first, (Hex{"24", "0C 08 02", "0C 06 02", "0C 9E 02", "0C 28 02", "0C 29 02", "01 00 00", "0C 6D 02"}));
  EXPECT_EQ(startform0743->Panel6->text(), QStringLiteral("Bereit !"));
  EXPECT_EQ(startform0743->Panel2->text(), QStringLiteral("Zustand i.O. !"));

  // Set speed minus actual speed, red from 3,000 rpm.
  startform0743->SpinEdit2->setValue(30000);
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x26D, 2650); });
  Tick(startform0743);
  EXPECT_EQ(startform0743->Edit2->text(), QStringLiteral("3500"));
  EXPECT_EQ(startform0743->Label3->palette().color(QPalette::Window), kavex::monitor::Red());
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x26D, 2710); });
  Tick(startform0743);
  EXPECT_EQ(startform0743->Edit2->text(), QStringLiteral("2900"));
  EXPECT_EQ(startform0743->Label3->palette().color(QPalette::Window), kavex::monitor::Green());
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(0x26D, 3100); });
  Tick(startform0743);
  EXPECT_EQ(startform0743->Edit2->text(), QStringLiteral("-1000"));

  const std::size_t before = Log().size();
  startform0743->Close();
  EXPECT_EQ(LogFrom(before), (Hex{"25"}));
}

TEST_F(StartStopTest, PowerStagePanelPowerHasNoFactorAndFiltersStartAtZero) {
  Connect("0743");
  sim.withModel([](kavex::sim::ConverterModel& m) {
    m.setRegister(0x229, 500);
    m.setRegister(0x29E, 3000);
    m.setRegister(0x228, 0);
  });
  onModal = [&](kavex::KavexForm* w) {
    ASSERT_EQ(w, startform0743);
    EXPECT_TRUE(startform0743->Timer11On());
    for (int i = 0; i < 300; ++i) startform0743->Timer11Timer();
    startform0743->Close();
  };
  startform0743->ShowForPowerStageTest();
  EXPECT_FALSE(startform0743->Timer11On());
  // 5.00 A and 300 V: 1,500 W (the filters are within a hair of the samples).
  EXPECT_NEAR(startform0743->B2->text().toInt(), 1500, 1);
  EXPECT_EQ(startform0743->Gauge3->Progress(), startform0743->B2->text().toInt());
  // A reference of 0 leaves the relative current as it was.
  EXPECT_EQ(startform0743->Gauge2->Progress(), 0);
  // Reopened, the read-outs start from a zero filter.
  onModal = [&](kavex::KavexForm*) {
    Tick(startform0743);
    startform0743->Close();
  };
  startform0743->ShowForPowerStageTest();
  EXPECT_EQ(startform0743->B3->text(), QStringLiteral("37"));
}

// The converter answers neither START nor STOP. START's box opens, and
// beside it the user presses STOP again and again: each STOP goes out at
// its click, and no other box opens, over the box or after it.
struct StopsCase {
  const char* name;
  bool console;
};
void PrintTo(const StopsCase& c, std::ostream* os) { *os << c.name; }

class StopsBesideTheBoxTest : public StartStopTest, public ::testing::WithParamInterface<StopsCase> {
 protected:
  void SetUp() override {
    StartStopTest::SetUp();
    kavex::ServiceConsole::TickIntervalMs = 10000000;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("Debug"));
    Form1->ProgramDir = dir.path();
    kavex::varset::SetTexts status;
    status[0] = {QStringLiteral("Status"), QStringLiteral("8"), QStringLiteral("60"), QStringLiteral("1"), QString()};
    kavex::varset::TVariableSetRecord set{};
    kavex::varset::StoreTexts(set, status);
    ASSERT_TRUE(kavex::varset::Save(dir.filePath(QStringLiteral("Debug/default0875.van")), set));
  }
  void TearDown() override {
    if (Form7 && Form7->Visible()) Form7->Hide();
    kavex::ServiceConsole::TickIntervalMs = 100;
    StartStopTest::TearDown();
  }
  QTemporaryDir dir;
};

TEST_P(StopsBesideTheBoxTest, OneBoxWhateverTheStopsBesideIt) {
  constexpr int kPresses = 7;
  Connect("0875");
  kavex::KavexForm* window = StartStop;
  QWidget* start = StartStop->Panel5;
  QWidget* stop = StartStop->Panel4;
  std::function<void()> tick = [] { StartStop->Timer11Timer(); };
  if (GetParam().console) {
    window = Form7;
    start = Form7->Panel5;
    stop = Form7->Panel4;
    tick = [] { Form7->Timer1Timer(); };
  }
  window->Show();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(window->isVisible()) << "the window never opened";
  tick();
  ASSERT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  for (int command : {0x24, 0x25})
    sim.addFault(
        {.when = kavex::sim::Fault::When::Command, .match = command, .what = kavex::sim::Fault::What::NoReply});
  const auto stops = [this] {
    const Hex log = Log();
    return int(std::count_if(log.begin(), log.end(), [](const std::string& r) { return r.rfind("25", 0) == 0; }));
  };
  int presses = 0;
  int stopsOut = 0;
  bool inBox = false;
  onMessage = [&] {
    // The first box is on screen; a box asked for while it is open is only
    // counted.
    if (inBox) return;
    inBox = true;
    QMessageBox box(QApplication::activeWindow());
    box.setText(messages.back().text);
    box.setStandardButtons(QMessageBox::Ok);
    QElapsedTimer open;
    open.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!box.isVisible() || stops() < presses) return;
      if (presses < kPresses && open.elapsed() < 20000) {
        ++presses;
        user::ClickQueued(stop);
        return;
      }
      poll.stop();
      stopsOut = stops();
      user::ClickQueued(box.button(QMessageBox::Ok));
    });
    poll.start(5);
    box.exec();
    inBox = false;
  };
  QTest::mouseClick(start, Qt::LeftButton);
  tick();
  EXPECT_EQ(stopsOut, kPresses) << "the stops beside the box did not go out at their clicks";
  QTest::qWait(500);
  EXPECT_EQ(MessageTexts(), QStringList{kavex::services::Msg().MsgNoResponse});
  onMessage = {};
}

INSTANTIATE_TEST_SUITE_P(Windows, StopsBesideTheBoxTest,
                         ::testing::Values(StopsCase{"StartStopPanel", false}, StopsCase{"ServiceConsole", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace start_stop_test
}  // namespace
