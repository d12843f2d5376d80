// The service consoles against the simulated converter: what one tick sends
// and shows, START, STOP and the set speed on the wire, the speed range of
// the active curve, closing, ticks that meet another operation, the variable
// sets from the file menu and the default set of each type.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <tuple>

#include "common/localformat.h"
#include "common/paramimage.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "monitor/consoleaddress.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "monitor/statuswords.h"
#include "monitor_sim_fixture.h"
#include "services/messages.h"
#include "services/services.h"
#include "support/core/line_deliveries.h"
#include "support/core/linkseam.h"
#include "support/file_messages.h"
#include "support/file_size_limit.h"
#include "support/user_input.h"

namespace {
namespace console_test {

namespace {

using Hex = std::vector<std::string>;
using kavex::ServiceConsole;
using kavex::varset::RowTexts;
using kavex::varset::SetTexts;

QColor NameColor(const ServiceConsole* c, int row) {
  return c->Rows[std::size_t(row)].name->property("color").value<QColor>();
}

class ConsoleTest : public MonitorSimTest {
 protected:
  void SetUp() override {
    MonitorSimTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Ticks run when the test says so.
    ServiceConsole::TickIntervalMs = 10000000;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("Debug"));
    Form1->ProgramDir = dir.path();
    // Curve slot 3 is active: 6,000 .. 60,000 rpm.
    ParamImage.General.Options.CurrentCurveIndex = 2;
    ParamImage.Curve(3).MinSpeed = 600;
    ParamImage.Curve(3).MaxSpeed = 6000;
  }
  void TearDown() override {
    for (ServiceConsole* c : {static_cast<ServiceConsole*>(Form7), static_cast<ServiceConsole*>(Formdebug)})
      if (c && c->Visible()) c->Hide();
    ServiceConsole::TickIntervalMs = 100;
    QLocale::setDefault(QLocale::system());
    MonitorSimTest::TearDown();
  }
  QString WriteSet(const QString& name, const SetTexts& texts, const QString& folder = QStringLiteral("Debug")) {
    kavex::varset::TVariableSetRecord r{};
    kavex::varset::StoreTexts(r, texts);
    const QString path = QDir(dir.filePath(folder)).filePath(name);
    EXPECT_TRUE(kavex::varset::Save(path, r));
    return path;
  }
  void Open(ServiceConsole* c) {
    c->Show();
    c->activateWindow();
    QApplication::setActiveWindow(c);
  }
  // One tick: the requests it sent. What it read shows once what followed
  // it has judged it (the quiet after it).
  Hex Tick(ServiceConsole* c) {
    const std::size_t before = Log().size();
    c->Timer1Timer();
    const Hex sent = LogFrom(before);
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->ReadoutsWaiting(); }, 5000)) << "the tick's words never showed";
    return sent;
  }
  void SetRegister(std::uint16_t address, std::uint16_t value) {
    sim.withModel([=](kavex::sim::ConverterModel& m) { m.setRegister(address, value); });
  }
  bool Running() {
    return sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().running; });
  }
  // Starts the converter at 9,600 baud and opens the port at that rate.
  void Connect9600(const std::string& type) {
    kavex::sim::SimOptions options;
    options.typeCode = type;
    options.baud = 9600;
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(options));
    kavex::Link().SetConverterType(QString::fromStdString(type));
  }

  QTemporaryDir dir;
};

SetTexts Set0875() {
  SetTexts t;
  t[0] = {QStringLiteral("Status"), QStringLiteral("8"), QStringLiteral("60"), QStringLiteral("1"), QString()};
  t[1] = {QStringLiteral("Fehler"), QStringLiteral("8"), QStringLiteral("5C"), QStringLiteral("1"), QString()};
  t[2] = {QStringLiteral("Probe"), QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("0,5"),
          QStringLiteral("rpm")};
  return t;
}

const Hex kIo0875 = {"0C 0A 09", "0C 0C 09", "0C 88 0C", "0C 78 0C", "0C 06 09", "0C 08 09"};

Hex Concat(std::initializer_list<Hex> parts) {
  Hex out;
  for (const Hex& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(ConsoleTest, NewerMapTickReadsSpeedRowsAndIoAndShowsThem) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), Set0875());
  SetRegister(0x2010, 0xFFFF);
  SetRegister(0x090A, 512);
  SetRegister(0x0C88, 1023);
  SetRegister(0x0906, 0x0A00);
  SetRegister(0x0908, 0x0081);
  SetRegister(0x0B78, 1234);
  Open(Form7);
  EXPECT_TRUE(Form7->DefaultLoaded());
  EXPECT_EQ(Form7->Rows[2].name->text(), QStringLiteral("Probe"));
  EXPECT_EQ(Form7->LabelMin->objectName(), QStringLiteral("Label1"));
  EXPECT_EQ(Form7->LabelMin->text(), QStringLiteral("6000"));
  EXPECT_EQ(Form7->Label17->text(), QStringLiteral("60000"));
  EXPECT_EQ(Form7->SpinEdit2->value(), 6000);
  // The slider moved from 10 into the range: the first tick sends 600.
  const Hex rows = {"0C 78 0B", "0C 60 08", "0C 5C 08", "0C 10 20"};
  EXPECT_EQ(Tick(Form7), Concat({{"01 58 02"}, rows, kIo0875}));
  EXPECT_EQ(Tick(Form7), Concat({rows, kIo0875}));

  EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("12340"));
  EXPECT_EQ(Form7->Rows[2].hex->text(), QStringLiteral("FFFF"));
  EXPECT_EQ(Form7->Rows[2].dec->text(), QStringLiteral("65535"));
  EXPECT_EQ(Form7->Rows[2].value->text(), QStringLiteral("32767,5"));
  for (int r : {0, 1, 2}) EXPECT_EQ(NameColor(Form7, r), kavex::monitor::Green());
  for (int r : {3, 7}) EXPECT_EQ(NameColor(Form7, r), kavex::monitor::Grey());
  EXPECT_EQ(Form7->Panel2->text(), QStringLiteral("OK !"));
  EXPECT_EQ(Form7->Panel2->Color(), kavex::monitor::Green());
  EXPECT_EQ(Form7->Panel6->text(), QStringLiteral("Bereit !"));
  EXPECT_EQ(Form7->Panel4->Color(), kavex::monitor::Red());
  EXPECT_EQ(Form7->StatusLabels[2]->text(), QStringLiteral("Impulssperre aktiv"));
  EXPECT_EQ(Form7->AnalogIn[0]->text(), QStringLiteral("5,00 V"));
  EXPECT_EQ(Form7->AnalogOut[0]->text(), QStringLiteral("10,00 V"));
  // Inputs 0x0A00: the five function lamps lit, address lamps 1 and 3 lit.
  for (int n = 0; n < 5; ++n) EXPECT_TRUE(Form7->LMDLightDE[std::size_t(n)]->Active());
  EXPECT_EQ((std::array<bool, 4>{Form7->LMDLightDES[0]->Active(), Form7->LMDLightDES[1]->Active(),
                                 Form7->LMDLightDES[2]->Active(), Form7->LMDLightDES[3]->Active()}),
            (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(Form7->LabelDE11->text(), QStringLiteral("Nr:6"));
  for (int n = 0; n < 8; ++n) EXPECT_EQ(Form7->LMDLightdo[std::size_t(n)]->Active(), n == 0 || n == 7) << n;

  // The error word set: red indicator and its box ticked.
  sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().errorWord = 0x0200; });
  Tick(Form7);
  EXPECT_EQ(Form7->Panel2->text(), QStringLiteral("Störung !"));
  EXPECT_TRUE(Form7->ErrorBoxes[9]->isChecked());
  EXPECT_TRUE(messages.empty());
}

TEST_F(ConsoleTest, OlderMapTickWithoutRowsReadsSevenWords) {
  Connect("0873");
  ParamImage.Curve(3).MinSpeed = 0;
  SetTexts none;
  WriteSet(QStringLiteral("default0873.van"), none);
  SetRegister(0x029E, 255);
  Open(Formdebug);
  EXPECT_EQ(Formdebug->LabelMin->objectName(), QStringLiteral("Label41"));
  const Hex seven = {"0C 70 02", "0C 5D 02", "0C 5E 02", "0C 9E 02", "0C F0 02", "0C BF 03", "0C 5C 02"};
  Hex first = Tick(Formdebug);
  EXPECT_EQ(first, seven);
  EXPECT_EQ(Formdebug->AnalogOut[0]->text(), QStringLiteral("10,00 V"));
  // The older map: page * 128 + address; its status row drives the boxes.
  Formdebug->Rows[0].page->setText(QStringLiteral("4"));
  Formdebug->Rows[0].adr->setText(QStringLiteral("08"));
  QTest::keyClick(Formdebug->Rows[0].adr, Qt::Key_Return);
  EXPECT_EQ(Formdebug->VariableAddresses[0], (kavex::varset::VariableAddress{4, 8}));
  const Hex tick = Tick(Formdebug);
  ASSERT_GE(tick.size(), 2u);
  EXPECT_EQ(tick[1], "0C 08 02");
  EXPECT_EQ(Formdebug->Panel6->text(), QStringLiteral("Bereit !"));
}

TEST_F(ConsoleTest, StopGoesOutAtTheClickAndStartWithItsSetPoint) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), Set0875());
  Open(Form7);
  Tick(Form7);
  // STOP goes out at the click, carrying the bytes of the last read, and
  // neither the START clicked before it nor the set speed it would send
  // goes out after it.
  QTest::mouseClick(Form7->Panel5, Qt::LeftButton);
  std::size_t before = Log().size();
  QTest::mouseClick(Form7->Panel4, Qt::LeftButton);
  EXPECT_EQ(LogFrom(before), (Hex{"25 08 09"}));
  Hex t = Tick(Form7);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(std::count_if(t.begin(), t.end(),
                          [](const std::string& r) { return r.rfind("24", 0) == 0 || r.rfind("01", 0) == 0; }),
            0);
  EXPECT_FALSE(Running());
  // START: the set-point, then START with its bytes, in the next tick.
  QTest::mouseClick(Form7->Panel5, Qt::LeftButton);
  t = Tick(Form7);
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ((Hex{t[0], t[1]}), (Hex{"01 58 02", "24 58 02"}));
  EXPECT_TRUE(Running());
  EXPECT_EQ(sim.withModel([](kavex::sim::ConverterModel& m) { return m.spindle().setSpeed; }), 600);
  before = Log().size();
  QTest::mouseClick(Form7->Panel4, Qt::LeftButton);
  EXPECT_EQ(LogFrom(before).size(), 1u);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(messages.empty());
}

// The error indicator of either console is a lamp: a click on it starts
// nothing, no START and no set speed.
TEST_F(ConsoleTest, AClickOnTheErrorIndicatorStartsNothing) {
  for (const auto& [type, console] : {std::pair{"0875", static_cast<ServiceConsole*>(Form7)},
                                      std::pair{"0743", static_cast<ServiceConsole*>(Formdebug)}}) {
    SCOPED_TRACE(type);
    ASSERT_NO_FATAL_FAILURE(Connect(type));
    Open(console);
    Tick(console);
    QTest::mouseClick(console->Panel2, Qt::LeftButton);
    const Hex t = Tick(console);
    ASSERT_FALSE(t.empty()) << "the console does not poll";
    EXPECT_EQ(std::count_if(t.begin(), t.end(),
                            [](const std::string& r) { return r.rfind("24", 0) == 0 || r.rfind("01", 0) == 0; }),
              0);
    EXPECT_FALSE(Running());
    console->Hide();
    sim.stop();
  }
}

TEST_F(ConsoleTest, AtNineThousandSixHundredStartAndStopAreOneByte) {
  Connect9600("0743");
  WriteSet(QStringLiteral("default0743.van"), SetTexts{});
  Open(Formdebug);
  Tick(Formdebug);
  const std::size_t before = Log().size();
  QTest::mouseClick(Formdebug->Panel4, Qt::LeftButton);
  EXPECT_EQ(LogFrom(before), (Hex{"25"}));
  QTest::mouseClick(Formdebug->Panel5, Qt::LeftButton);
  const Hex t = Tick(Formdebug);
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ((Hex{t[0], t[1]}), (Hex{"01 58 02", "24"}));
  EXPECT_TRUE(Running());
  EXPECT_TRUE(messages.empty());
}

TEST_F(ConsoleTest, ClosingSendsStopAtOnceOrAfterTheRunningOperation) {
  Connect("0743");
  WriteSet(QStringLiteral("default0743.van"), SetTexts{});
  Open(Formdebug);
  Tick(Formdebug);
  std::size_t before = Log().size();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Formdebug, Qt::Key_Escape);
  EXPECT_FALSE(Formdebug->Visible());
  EXPECT_EQ(LogFrom(before), (Hex{"25 5C 02"}));
  EXPECT_FALSE(Formdebug->Timer1->isActive());
  EXPECT_FALSE(Formdebug->LayoutDone());
  EXPECT_FALSE(Formdebug->AnalogIn[0]->isVisible());

  Open(Formdebug);
  Tick(Formdebug);
  Hex during;
  kavex::Link().StartCommand([&] {
    QTimer::singleShot(0, [] { Formdebug->Beenden1->trigger(); });
    kavex::Link().WaitFor([] { return false; }, 60);
    during = Log();
  });
  EXPECT_FALSE(Formdebug->Visible());
  EXPECT_EQ(std::count(during.begin(), during.end(), "25 5C 02"), 1);  // only the first close's
  QCoreApplication::processEvents();
  ASSERT_TRUE(sim.waitForRequests(during.size() + 1, 2000));
  EXPECT_EQ(Log().back(), "25 5C 02");
}

TEST_F(ConsoleTest, TickWhileAnotherOperationHoldsTheLinkIsSkippedQuietly) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), Set0875());
  Open(Form7);
  Tick(Form7);
  const QString ready = Form7->Panel6->text();
  std::size_t during = 99;
  kavex::Link().StartCommand([&] {
    sim.clearRequestLog();
    Form7->Timer1Timer();
    during = Log().size();
  });
  EXPECT_EQ(during, 0u);
  EXPECT_EQ(Form7->Panel6->text(), ready);
  for (int r : {0, 1, 2}) EXPECT_EQ(NameColor(Form7, r), kavex::monitor::Green());
  EXPECT_TRUE(messages.empty());
  // The skipped tick runs as soon as the link is free.
  QCoreApplication::processEvents();
  EXPECT_EQ(Log(), Concat({{"0C 78 0B", "0C 60 08", "0C 5C 08", "0C 10 20"}, kIo0875}));
}

TEST_F(ConsoleTest, RowWithoutAnswerTurnsRedAndBadFactorKeepsThePollAlive) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), Set0875());
  SetRegister(0x2010, 0x0010);
  Open(Form7);
  Tick(Form7);
  EXPECT_EQ(Form7->Rows[2].hex->text(), QStringLiteral("0010"));
  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegisterSilent(0x2010, true); });
  Tick(Form7);
  EXPECT_EQ(NameColor(Form7, 2), kavex::monitor::Red());
  EXPECT_EQ(Form7->Rows[2].hex->text(), QStringLiteral("0010"));
  EXPECT_EQ(Form7->Rows[2].value->text(), QStringLiteral("8"));

  sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegisterSilent(0x2010, false); });
  Form7->Rows[2].factor->setText(QStringLiteral("x1"));
  const Hex t = Tick(Form7);
  EXPECT_EQ(t.size(), 10u);  // the whole tick ran
  EXPECT_EQ(Form7->Rows[2].dec->text(), QStringLiteral("16"));
  EXPECT_TRUE(Form7->Rows[2].value->text().isEmpty());
  EXPECT_TRUE(Form7->Rows[2].factor->styleSheet().contains(kavex::monitor::Red().name()));
  EXPECT_TRUE(messages.empty());
  Form7->Rows[2].factor->setText(QStringLiteral("0.5"));  // the other separator reads too
  Tick(Form7);
  EXPECT_EQ(Form7->Rows[2].value->text(), QStringLiteral("8"));
}

// Three rows of plain registers, whose words, shifted by a byte with an
// echo 0C before or behind, are none of the others.
SetTexts ThreePlainRows() {
  SetTexts t;
  t[0] = {QStringLiteral("RegA"), QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("1"), QString()};
  t[1] = {QStringLiteral("RegB"), QStringLiteral("20"), QStringLiteral("12"), QStringLiteral("1"), QString()};
  t[2] = {QStringLiteral("RegC"), QStringLiteral("20"), QStringLiteral("14"), QStringLiteral("1"), QString()};
  return t;
}
constexpr std::uint16_t kPlainRows[3] = {0x2010, 0x2012, 0x2014};
constexpr std::uint16_t kActualSpeed0875 = 0x0B78;
QString HexWord(std::uint16_t w) { return QStringLiteral("%1").arg(w, 4, 16, QLatin1Char('0')).toUpper(); }

// A tick's words are shown only once all of them came whole. A STOP that
// cuts one of the tick's reads goes out at once, and the tick shows nothing
// of what it read (no row turns red, no value changes); the next tick shows
// the words it reads.
TEST_F(ConsoleTest, AStopThatCutsATicksReadsGoesOutAndTheTickShowsNothing) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), ThreePlainRows());
  for (int r = 0; r < 3; ++r) SetRegister(kPlainRows[r], std::uint16_t(0x1111 * (r + 1)));
  SetRegister(kActualSpeed0875, 1000);
  Open(Form7);
  ASSERT_TRUE(Form7->isVisible()) << "the console never opened";
  Tick(Form7);
  for (int r = 0; r < 3; ++r)
    ASSERT_EQ(Form7->Rows[std::size_t(r)].hex->text(), HexWord(std::uint16_t(0x1111 * (r + 1))));
  for (int r = 0; r < 3; ++r) SetRegister(kPlainRows[r], std::uint16_t(0xA1A1 + r));
  SetRegister(kActualSpeed0875, 2000);
  // The third read of the tick is answered after its time; the user presses
  // STOP while the tick waits for it.
  sim.addFault({.when = kavex::sim::Fault::When::NthRequest,
                .match = 3,
                .what = kavex::sim::Fault::What::Delay,
                .value = 300,
                .times = 1});
  QTimer::singleShot(50, Form7, [] { user::ClickQueued(Form7->Panel4); });
  const Hex t = Tick(Form7);
  EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& r) { return r.rfind("25", 0) == 0; }), 1)
      << ::testing::PrintToString(t);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Form7->Rows[std::size_t(r)].hex->text(), HexWord(std::uint16_t(0x1111 * (r + 1)))) << r;
    EXPECT_EQ(NameColor(Form7, r), kavex::monitor::Green()) << r;
  }
  EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("10000"));
  Tick(Form7);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(Form7->Rows[std::size_t(r)].hex->text(), HexWord(std::uint16_t(0xA1A1 + r))) << r;
  EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("20000"));
  EXPECT_TRUE(messages.empty());
}

// The console's ticks under each way a line hands the answers over, a stray
// byte on every thirteenth answer where the line adds them (ten reads a
// tick): a tick whose answers all came whole shows every word, one with a
// stray byte in any of its answers shows its rows as reads without an
// answer, and no row or speed ever shows a word that is not its own.
class ConsoleLineTest : public ConsoleTest, public ::testing::WithParamInterface<NamedDelivery> {};

TEST_P(ConsoleLineTest, ATickShowsItsWordsOnlyWhenAllItsAnswersCameWhole) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), ThreePlainRows());
  const std::uint16_t own[3] = {0x4D43, 0x6F21, 0x5E32};
  for (int r = 0; r < 3; ++r) SetRegister(kPlainRows[r], own[r]);
  SetRegister(kActualSpeed0875, 0x1A54);
  Open(Form7);
  ASSERT_TRUE(Form7->isVisible()) << "the console never opened";
  Tick(Form7);
  kavex::sim::LineDelivery line = GetParam().delivery;
  const int strayEvery = GetParam().StrayEvery() > 0 ? 13 : 0;
  line.strayEvery = 13;
  sim.withModel([line](kavex::sim::ConverterModel& m) { m.setDelivery(line); });
  for (int tick = 1; tick <= 9; ++tick) {
    const Hex t = Tick(Form7);
    ASSERT_EQ(t.size(), 10u) << "tick " << tick;
    bool stray = false;
    for (int answer = 10 * (tick - 1) + 1; answer <= 10 * tick; ++answer)
      stray = stray || (strayEvery > 0 && answer % strayEvery == 0);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(Form7->Rows[std::size_t(r)].hex->text(), HexWord(own[r])) << "tick " << tick << " row " << r;
      EXPECT_EQ(NameColor(Form7, r), stray ? kavex::monitor::Red() : kavex::monitor::Green())
          << "tick " << tick << " row " << r;
    }
    EXPECT_EQ(Form7->Edit1->text(), QString::number(0x1A54 * 10)) << "tick " << tick;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ConsoleLineTest, ::testing::ValuesIn(LineDeliveries()),
                         [](const ::testing::TestParamInfo<NamedDelivery>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ConsoleTest, SetSpeedStaysInTheCurvesRange) {
  Connect("0743");
  WriteSet(QStringLiteral("default0743.van"), SetTexts{});
  Open(Formdebug);
  Tick(Formdebug);
  kavex::SetValueField* spin = Formdebug->SpinEdit2;
  auto typeAndEnter = [&](const char* text) {
    QTest::mouseClick(spin, Qt::LeftButton);
    spin->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::fromLatin1(text));
    EXPECT_TRUE(Formdebug->Label16->isVisibleTo(Formdebug));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_FALSE(Formdebug->Label16->isVisibleTo(Formdebug));
    const Hex t = Tick(Formdebug);
    return t.empty() ? std::string() : t.front();
  };
  EXPECT_EQ(typeAndEnter("12345"), "01 D2 04");
  EXPECT_EQ(spin->value(), 12340);
  // A decimal separator, either one, is part of the number: 20,000 rpm, not 200,005.
  EXPECT_EQ(typeAndEnter("20000.5"), "01 D0 07");
  EXPECT_EQ(spin->value(), 20000);
  EXPECT_EQ(typeAndEnter("20001,5"), "01 D0 07");
  EXPECT_EQ(spin->value(), 20000);
  EXPECT_EQ(typeAndEnter("70000"), "01 70 17");
  EXPECT_EQ(spin->value(), 60000);
  EXPECT_EQ(Formdebug->TrackBar1->value(), 60000);
  EXPECT_EQ(typeAndEnter("100"), "01 58 02");  // below the curve's minimum
  // Up and Down keys step by 10 rpm wherever the focus is.
  QTest::keyClick(Formdebug->Rows[0].unit, Qt::Key_Up);
  EXPECT_EQ(spin->value(), 6010);
  EXPECT_EQ(Tick(Formdebug).front(), "01 59 02");
  QTest::keyClick(Formdebug->Rows[0].unit, Qt::Key_Down);
  QTest::keyClick(Formdebug->Rows[0].unit, Qt::Key_Down);
  EXPECT_EQ(Tick(Formdebug).front(), "01 58 02");
  // The slider sets the value in steps of 10 rpm.
  Formdebug->TrackBar1->setFocus();
  QTest::keyClick(Formdebug->TrackBar1, Qt::Key_End);
  EXPECT_EQ(Tick(Formdebug).front(), "01 70 17");

  // A curve whose minimum lies above its maximum allows 0 .. maximum.
  Formdebug->Close();
  ParamImage.Curve(3).MinSpeed = 700;
  ParamImage.Curve(3).MaxSpeed = 500;
  Open(Formdebug);
  EXPECT_EQ(Formdebug->TrackBar1->minimum(), 0);
  EXPECT_EQ(Formdebug->TrackBar1->maximum(), 5000);
}

// Up past the top of the curve on the older-map console: the field stops
// where the set speed on the wire stops, and the first Down goes out.
TEST_F(ConsoleTest, TheFieldShowsTheSetSpeedThatGoesOutAtTheCurvesTop) {
  Connect("0873");
  WriteSet(QStringLiteral("default0873.van"), SetTexts{});
  ParamImage.Curve(3).MinSpeed = 600;
  ParamImage.Curve(3).MaxSpeed = 700;
  Open(Formdebug);
  Tick(Formdebug);
  kavex::SetValueField* spin = Formdebug->SpinEdit2;
  QTest::mouseClick(spin, Qt::LeftButton);
  QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(spin, QStringLiteral("6990"));
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(Tick(Formdebug).front(), "01 BB 02");
  for (const int shown : {7000, 7000, 7000}) {
    QTest::keyClick(Formdebug->Rows[0].unit, Qt::Key_Up);
    EXPECT_EQ(spin->value(), shown);
    EXPECT_EQ(Tick(Formdebug).front(), "01 BC 02");  // 7,000 rpm
  }
  QTest::keyClick(Formdebug->Rows[0].unit, Qt::Key_Down);
  EXPECT_EQ(spin->value(), 6990);
  EXPECT_EQ(Tick(Formdebug).front(), "01 BB 02");
}

// A console shown for one converter and then for another one that answers
// less shows nothing of the first one's values.
TEST_F(ConsoleTest, AfterAChangeOfConverterOnlyWhatTheNewOneAnswersShows) {
  Connect("0743");
  WriteSet(QStringLiteral("default0743.van"), SetTexts{});
  const kavex::console::ConsoleAddressSet io = kavex::console::ConsoleAddressSetFor(QStringLiteral("0743"), false);
  ASSERT_TRUE(io.HasIo());
  SetRegister(io.digitalOut, 0x0001);
  SetRegister(io.digitalIn, 0x0000);
  Open(Formdebug);
  Tick(Formdebug);
  EXPECT_TRUE(Formdebug->LMDLightdo[0]->Active());
  EXPECT_EQ(Formdebug->LabelDE11->text(), QStringLiteral("Nr:16"));
  EXPECT_FALSE(Formdebug->AnalogIn[0]->text().isEmpty());
  EXPECT_FALSE(Formdebug->Edit1->text().isEmpty());
  Formdebug->Close();

  // The converter is replaced by an 0745, whose console reads no I/O and no speed.
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  sim.stop();
  Connect("0745");
  Open(Formdebug);
  const Hex tick = Tick(Formdebug);
  EXPECT_TRUE(tick.empty()) << tick.front();
  for (const kavex::TLMDLight* lamp : Formdebug->LMDLightdo)
    EXPECT_FALSE(lamp->Active()) << lamp->objectName().toStdString();
  for (const kavex::TLMDLight* lamp : Formdebug->LMDLightDE)
    EXPECT_FALSE(lamp->Active()) << lamp->objectName().toStdString();
  for (const kavex::TLMDLight* lamp : Formdebug->LMDLightDES)
    EXPECT_FALSE(lamp->Active()) << lamp->objectName().toStdString();
  for (const auto* value : Formdebug->AnalogIn)
    EXPECT_TRUE(value->text().isEmpty()) << value->objectName().toStdString();
  for (const auto* value : Formdebug->AnalogOut)
    EXPECT_TRUE(value->text().isEmpty()) << value->objectName().toStdString();
  EXPECT_EQ(Formdebug->LabelDE11->text(), QStringLiteral("Nr:"));
  EXPECT_TRUE(Formdebug->Edit1->text().isEmpty());
  EXPECT_TRUE(Formdebug->Panel6->text().isEmpty());
}

TEST_F(ConsoleTest, DefaultSetByTypeOnceARun) {
  Connect("0714");
  SetTexts t;
  t[0] = {QStringLiteral("Drehzahl"), QStringLiteral("4"), QStringLiteral("6D"), QStringLiteral("10"),
          QStringLiteral("rpm")};
  // No file yet: one message naming it, empty rows, the poll runs.
  Open(Formdebug);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, FileMessageText(kavex::services::Msg().MsgFileReadError,
                                              dir.filePath(QStringLiteral("Debug/default0743.van")), NoSuchFile()));
  EXPECT_FALSE(Formdebug->DefaultLoaded());
  EXPECT_TRUE(Formdebug->Timer1->isActive());
  EXPECT_FALSE(Tick(Formdebug).empty());
  Formdebug->Close();
  // 0714 takes the set of the 0743, from the program's Debug folder
  // whatever folder is current.
  WriteSet(QStringLiteral("default0743.van"), t);
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());
  Open(Formdebug);
  QDir::setCurrent(cwd);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(Formdebug->DefaultLoaded());
  EXPECT_EQ(Formdebug->Rows[0].name->text(), QStringLiteral("Drehzahl"));
  EXPECT_EQ(Formdebug->VariableAddresses[0], (kavex::varset::VariableAddress{4, 0x6D}));
  Formdebug->Close();
  // Loaded once: a changed file is not read again in this run.
  WriteSet(QStringLiteral("default0743.van"), SetTexts{});
  Open(Formdebug);
  EXPECT_EQ(Formdebug->Rows[0].name->text(), QStringLiteral("Drehzahl"));
}

TEST_F(ConsoleTest, DebugToolShowsTheConsoleOfTheType) {
  for (const auto& [type, expected] : {std::pair{"0875", static_cast<kavex::KavexForm*>(Form7)},
                                       std::pair{"0736", static_cast<kavex::KavexForm*>(Form7)},
                                       std::pair{"0873", static_cast<kavex::KavexForm*>(Formdebug)}}) {
    kavex::Link().SetConverterType(QString::fromLatin1(type));
    kavex::KavexForm* shown = nullptr;
    onModal = [&](kavex::KavexForm* w) {
      shown = w;
      w->Close();
    };
    Formstart->DebugTool->trigger();
    EXPECT_EQ(shown, expected) << type;
  }
}

TEST_F(ConsoleTest, FileMenuLoadsAndSavesSets) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), Set0875());
  Open(Form7);
  Tick(Form7);
  // Save over a longer file: the set is its first 480 bytes, and the bytes
  // behind them stay as they were.
  const QString target = dir.filePath(QStringLiteral("Debug/long.van"));
  QByteArray longFile(1000, '\0');
  for (int i = 0; i < longFile.size(); ++i) longFile[i] = char(i * 7 + 3);
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(longFile), longFile.size());
  }
  Form7->Rows[3].name->setText(QStringLiteral("Neu"));
  Form7->Rows[3].page->setText(QStringLiteral("9"));
  fileAnswers.push_back(target);
  Form7->KonfigSpeichern1->trigger();
  ASSERT_EQ(fileDialogs.size(), 1u);
  EXPECT_TRUE(fileDialogs[0].save);
  EXPECT_TRUE(fileDialogs[0].filter.contains(QStringLiteral("*.van")));
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  ASSERT_EQ(bytes.size(), 1000);
  EXPECT_EQ(bytes.mid(180, 4), QByteArray("Neu\0", 4));
  EXPECT_NE(bytes.left(480), longFile.left(480));
  EXPECT_EQ(bytes.mid(480), longFile.mid(480));

  // A short file: the message, nothing changed, the poll goes on.
  const QString shortFile = dir.filePath(QStringLiteral("short.van"));
  {
    QFile f(shortFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.left(479));
  }
  Form7->Rows[3].name->setText(QStringLiteral("Anders"));
  fileAnswers.push_back(shortFile);
  Form7->KonfigLaden1->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, FileMessageText(kavex::services::Msg().MsgFileReadError, shortFile,
                                              QStringLiteral("479 Bytes, ein Variablensatz hat 480")));
  EXPECT_EQ(Form7->Rows[3].name->text(), QStringLiteral("Anders"));
  EXPECT_FALSE(Form7->ConsoleBusy);

  // Loading the saved set shows it and polls its rows.
  fileAnswers.push_back(target);
  Form7->KonfigLaden1->trigger();
  EXPECT_EQ(Form7->Rows[3].name->text(), QStringLiteral("Neu"));
  EXPECT_EQ(Form7->VariableAddresses[3].Page, 9);
  EXPECT_FALSE(Form7->ConsoleBusy);
  const Hex t = Tick(Form7);
  EXPECT_NE(std::find(t.begin(), t.end(), "0C 00 09"), t.end());
}

// A set saved over an older one on a full disk: the old set stays as it was,
// and the question names the file and why.
TEST_F(ConsoleTest, SavingASetOnAFullDiskKeepsTheOldSet) {
  Connect("0875");
  WriteSet(QStringLiteral("default0875.van"), Set0875());
  Open(Form7);
  const QString target = dir.filePath(QStringLiteral("Debug/alt.van"));
  const QByteArray old(480, 'a');
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(old), old.size());
  }
  Form7->Rows[3].name->setText(QStringLiteral("Neu"));
  fileAnswers.push_back(target);
  messageAnswers = {kavex::IDYES};  // give up
  {
    const FileSizeLimit limit(100);
    Form7->KonfigSpeichern1->trigger();
  }
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), old);
  ASSERT_EQ(MessageTexts(), QStringList{FileMessageText(kavex::services::Msg().MsgFileCreateRetry, target,
                                                        QStringLiteral("Die Datei ist zu groß"))})
      << MessageTexts().join("|").toStdString();
  EXPECT_EQ(messages[0].caption, kavex::services::Msg().MsgCaptionError);
}

TEST_F(ConsoleTest, TextsFollowTheLanguage) {
  Connect("0875");
  Formstart->Setlanguage_Englisch();
  EXPECT_EQ(Formdebug->Label4->text(), QStringLiteral("factor"));
  EXPECT_EQ(Formdebug->KonfigLaden1->text(), QStringLiteral("&load config"));
  EXPECT_EQ(Formdebug->Panel2->text(), QStringLiteral("Error !"));
  Open(Form7);
  EXPECT_EQ(Form7->StatusLabels[2]->text(), QStringLiteral("Pulse blocking active !"));
  EXPECT_EQ(Form7->Label4->text(), QStringLiteral("Faktor"));  // the newer-map console keeps its texts
  Form7->Hide();
  kavex::Link().SetConverterType(QStringLiteral("0873"));
  Open(Formdebug);
  EXPECT_EQ(Formdebug->ComboBoxdo1x[0]->itemText(0), QStringLiteral("energized"));
  EXPECT_EQ(Formdebug->ComboBoxDE1x[5]->itemText(1), QStringLiteral("low active"));
  EXPECT_EQ(Formdebug->ComboBoxDES[0]->itemText(9), QStringLiteral("Spindle interface input 4"));
  EXPECT_EQ(Formdebug->ComboBoxDES[0]->itemText(10), QStringLiteral("immer aktiviert"));
  Formdebug->Hide();
  Formstart->Setlanguage_Deutsch();
  EXPECT_EQ(Formdebug->Label11->text(), QStringLiteral("(in  HEX eingeben)"));
  EXPECT_EQ(Formdebug->Datei1->title(), QStringLiteral("Datei         "));
}

TEST_F(ConsoleTest, BitsStandBesideTheirCaptionsAndAnalogViewsStandInColumns) {
  Connect("0918");
  Open(Formdebug);
  auto at = [](QWidget* w) { return QRect(w->mapTo(Formdebug, QPoint(0, 0)), w->size()); };
  for (std::size_t n = 0; n < 16; ++n) {
    for (auto [box, caption] : {std::pair{Formdebug->StatusBoxes[n], Formdebug->StatusLabels[n]},
                                std::pair{Formdebug->ErrorBoxes[n], Formdebug->ErrorLabels[n]}}) {
      // Shown in full contrast, the caption right beside its box.
      EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
      EXPECT_GE(at(caption).left(), at(box).right()) << caption->objectName().toStdString();
      EXPECT_LT(at(caption).left() - at(box).right(), 30) << caption->objectName().toStdString();
      EXPECT_NEAR(at(caption).center().y(), at(box).center().y(), 4) << caption->objectName().toStdString();
    }
  }
  // Inputs 1 to 3: number, value and scaling in one line each, the lines in
  // the same columns; the outputs likewise with their signals.
  const std::array<QLabel*, 3> inNumbers{Formdebug->Label21, Formdebug->Label28, Formdebug->Label29};
  const std::array<QLabel*, 3> outNumbers{Formdebug->Label22, Formdebug->Label26, Formdebug->Label27};
  for (std::size_t k = 0; k < 3; ++k) {
    for (auto [number, value, caption] :
         {std::tuple<QWidget*, QWidget*, QWidget*>{inNumbers[k], Formdebug->AnalogIn[k], Formdebug->SkalI[k]},
          std::tuple<QWidget*, QWidget*, QWidget*>{outNumbers[k], Formdebug->AnalogOut[k], Formdebug->Skal[k]}}) {
      ASSERT_TRUE(number->isVisible() && value->isVisible()) << number->objectName().toStdString();
      EXPECT_LT(at(number).right(), at(value).left()) << number->objectName().toStdString();
      EXPECT_LT(at(value).right(), at(caption).left()) << caption->objectName().toStdString();
      EXPECT_NEAR(at(number).center().y(), at(value).center().y(), 4) << number->objectName().toStdString();
      EXPECT_NEAR(at(caption).center().y(), at(value).center().y(), 4) << caption->objectName().toStdString();
      QWidget* firstValue = number == inNumbers[k] ? Formdebug->AnalogIn[0] : Formdebug->AnalogOut[0];
      EXPECT_EQ(at(value).left(), at(firstValue).left()) << value->objectName().toStdString();
    }
  }
  // The curve-address rows stand in the input view, below its function
  // rows and under a heading of their own, not below the relays.
  auto* inputs = Formdebug->findChild<QLabel*>(QStringLiteral("LabelDigitalInputs"));
  ASSERT_TRUE(inputs && Formdebug->LabelCurveAddress->isVisible());
  EXPECT_GT(at(Formdebug->LabelDE[0]).top(), at(inputs).bottom());
  EXPECT_GT(at(Formdebug->LabelCurveAddress).top(), at(Formdebug->LabelDE[4]).bottom());
  for (QLabel* ad : Formdebug->LabelDES) {
    EXPECT_TRUE(ad->isVisible()) << ad->objectName().toStdString();
    EXPECT_GT(at(ad).top(), at(Formdebug->LabelCurveAddress).bottom()) << ad->objectName().toStdString();
  }
  Formdebug->Hide();
}

// Offscreen tables of what the consoles show.
TEST(ConsoleShow, AnalogVoltsAndCurveNumber) {
  LocalFormat = QLocale(QLocale::German, QLocale::Germany);
  using namespace kavex::console;
  EXPECT_EQ(VoltText(AnalogInVolts(512, false)), QStringLiteral("5,00 V"));
  EXPECT_EQ(VoltText(AnalogInVolts(512, true)), QStringLiteral("2,50 V"));
  EXPECT_EQ(VoltText(AnalogOutVolts(1023, true, false)), QStringLiteral("10,00 V"));
  EXPECT_EQ(VoltText(AnalogOutVolts(255, false, false)), QStringLiteral("10,00 V"));
  EXPECT_EQ(VoltText(AnalogOutVolts(255, false, true)), QStringLiteral("20,00 V"));
  EXPECT_EQ(VoltText(AnalogOutVolts(100, false, false)), QStringLiteral("3,92 V"));
  EXPECT_EQ(VoltText(AnalogInVolts(0, false)), QStringLiteral("0,00 V"));
  const std::pair<std::uint16_t, int> numbers[] = {{0x0F1F, 1}, {0x0000, 16}, {0x0A00, 6}, {0x0E00, 2}};
  for (auto [w, n] : numbers) EXPECT_EQ(CurveNumber(w), n) << w;
  // 0918: the third output is not read; 0745 reads nothing.
  EXPECT_EQ(ConsoleAddressSetFor(QStringLiteral("0918"), false).analogOut[2], 0);
  EXPECT_EQ(ConsoleAddressSetFor(QStringLiteral("0918"), false).analogIn[2], 0x0264);
  EXPECT_EQ(ConsoleAddressSetFor(QStringLiteral("0745"), false).actualSpeed, 0);
  EXPECT_FALSE(ConsoleAddressSetFor(QStringLiteral("087t"), false).HasIo());
  EXPECT_EQ(ConsoleAddressSetFor(QStringLiteral("0767"), false).actualSpeed, 0x0267);
  EXPECT_EQ(ConsoleAddressSetFor(QStringLiteral("0884"), false).analogOut[0], 0x02F8);
  LocalFormat = QLocale();
}

}  // namespace

}  // namespace console_test
}  // namespace
