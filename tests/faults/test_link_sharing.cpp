// Windows that share the one link while the user acts, driven as a user
// drives them: keys, clicks, menu choices and close boxes go into the queue
// that the window system fills, and the program takes them when it runs the
// user's input, never inside a wait on the link. One table crosses what
// polls in the background (the data logger recording with its window
// closed, the service console, the start/stop panel, the test run, the
// automatic measurement) with what the user does meanwhile. In every cell
// the background poll keeps running, what the user started reaches the wire
// within a tick, a stop goes out before any message about it, and when the
// windows have closed nothing waits for the link any more. The recording
// also runs beside the windows that send long sequences of their own (the
// terminal, the test run, the measurement, the production tests): its
// longest gap, counted in requests on the wire, stays within a few of the
// other window's requests, and its file holds no gap without a mark.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/configkeys.h"
#include "common/curverecord.h"
#include "common/eventpump.h"
#include "common/paramimage.h"
#include "common/projectfile.h"
#include "common/registeraddress.h"
#include "curves/editor_support.h"
#include "curves/howto.h"
#include "curves/spindleautomatic.h"
#include "curves/spindlecommands.h"
#include "curves/testrun1.h"
#include "curves/unit11.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "mainwindow/passwordform1.h"
#include "monitor/comm_control.h"
#include "monitor/datalogfile.h"
#include "monitor/debug_0875.h"
#include "monitor/start_stop.h"
#include "monitor/unit8.h"
#include "monitor/variableset.h"
#include "production/test0873.h"
#include "production/testboard.h"
#include "production/umformertest0743.h"
#include "services/services.h"
#include "settings/dig_ein.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/user_input.h"

namespace {
namespace link_sharing_test {

namespace {

enum class Poller { Logger, Console, Panel, TestRun, Measurement };
enum class Action {
  OpenPanel,
  OpenConsole,
  PanelStartStop,
  SetPassword,
  F9,
  OpenSettings,
  // Windows with long sequences of their own, beside the recording.
  Terminal,
  TestRun,
  Measurement,
  PowerStageTest,
  LogicBoardTest,
  // Beside the recording: F5 with its question and its result box left open
  // a while, and the terminal's trace while the recording's answers come late.
  F5,
  TerminalTrace,
};

const char* Name(Poller p) {
  switch (p) {
    case Poller::Logger: return "Logger";
    case Poller::Console: return "Console";
    case Poller::Panel: return "Panel";
    case Poller::TestRun: return "TestRun";
    case Poller::Measurement: return "Measurement";
  }
  return "?";
}
const char* Name(Action a) {
  switch (a) {
    case Action::OpenPanel: return "OpenPanel";
    case Action::OpenConsole: return "OpenConsole";
    case Action::PanelStartStop: return "PanelStartStop";
    case Action::SetPassword: return "SetPassword";
    case Action::F9: return "F9";
    case Action::OpenSettings: return "OpenSettings";
    case Action::Terminal: return "Terminal";
    case Action::TestRun: return "TestRun";
    case Action::Measurement: return "Measurement";
    case Action::PowerStageTest: return "PowerStageTest";
    case Action::LogicBoardTest: return "LogicBoardTest";
    case Action::F5: return "F5";
    case Action::TerminalTrace: return "TerminalTrace";
  }
  return "?";
}
// The cells where the recording's gaps are measured.
bool SequenceAction(Action a) { return a >= Action::Terminal && a <= Action::LogicBoardTest; }

struct SharingCell {
  Poller poller;
  Action action;
};

// The poller's window is modal: while it is open the main window takes no
// input, so what the user does there reaches nothing. Such cells check that
// the input is dropped and the poll goes on.
bool MainWindowBlocked(Poller p) { return p != Poller::Logger; }
// The automatic measurement's window hides the main window while it is
// open: nothing of the main window can be reached, and such cells check the
// measurement and its stop alone.
bool MainWindowHidden(Poller p) { return p == Poller::Measurement; }

// Registers the logger's own variable set reads (page 9 of an 0875), which no
// other window reads.
constexpr std::uint16_t kLoggerRow1 = 0x910, kLoggerRow2 = 0x911;
// A register only the console's set reads.
constexpr std::uint16_t kConsoleRow = 0x920;
// The DC-link voltage, which only the start/stop panel reads.
constexpr std::uint16_t kPanelVoltage = 0xBD4;

std::string ReadOf(std::uint16_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "0C %02X %02X", address & 0xFF, address >> 8);
  return text;
}

// The converter each cell runs against: the production tests need their
// own types (the older generation at 9600 baud, the logic board with its
// test firmware).
const char* TypeOf(Action a) {
  if (a == Action::PowerStageTest) return "0743";
  if (a == Action::LogicBoardTest) return "0873";
  return "0875";
}

class LinkSharingTest : public SimulatedConverterTest<curvetest::EditorTest>,
                        public ::testing::WithParamInterface<SharingCell> {
 protected:
  // The converter answers every request here.
  LeastWait leastWait_{1000};

  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(programDir.isValid());
    QDir(programDir.path()).mkpath(QStringLiteral("Debug"));
    QDir(programDir.path()).mkpath(QStringLiteral("logs"));
    Form1->ProgramDir = programDir.path();
    // The default set of the console (and the logger's first activation).
    type = QString::fromLatin1(TypeOf(GetParam().action));
    for (const char* name : {"default0875.van", "default0743.van", "default0873.van"})
      WriteSet(QString::fromLatin1(name), {kConsoleRow, 0x860});
    loggerSet = WriteSet(QStringLiteral("logger.van"), {kLoggerRow1, kLoggerRow2});
    kavex::StartStopPanel::TickIntervalMs = 100;

    kavex::sim::SimOptions options;
    options.typeCode = type.toStdString();
    options.timeScale = kScale;
    const bool older = type != QLatin1String("0875");
    if (older) {
      options.generation = kavex::sim::Generation::Older;
      options.baud = 9600;
      options.testBoard = GetParam().action == Action::LogicBoardTest;
    }
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(options));
    kavex::Link().SetConverterType(type);
    kavex::TestSeam(kavex::Link()).Connected = 1;
    if (older) {
      const auto key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
      kavex::SetActiveConfigKey({key[0], key[1]});
      kavex::TestBoardForm::TimeScale = 0.02;
      TUmformertest74::CycleIntervalMs = 20;
      if (options.testBoard) sim.withModel([](kavex::sim::ConverterModel& m) { m.testBoard()->closingAfterMs = 50; });
      QDir(programDir.path()).mkpath(QStringLiteral("Projectfiles"));
      for (const char* file : {"Projectfiles/Test0743.ps5", "Projectfiles/Test0873.ps5"}) {
        TParameterImage image{};
        std::memcpy(image.Magic, "PSZ5", 4);
        ASSERT_TRUE(kavex::WriteProjectFile(programDir.filePath(QString::fromLatin1(file)), image));
      }
    } else {
      kavex::UseDefaultConfigKey();
    }
    kavex::curves::SetTimeScale(kScale);
    Form1->Offline = 0;
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
    DataPresent = 1;
    TCurveRecord curve = curvetest::SampleCurve();
    curve.Speed[14] = 300;  // a short test run
    kavex::BerechnePrfSum(curve);
    PutSlot(1, curve);
    CurrentCurveNo = 1;
    ShowMainWindow();
    // The test windows of the type, as the search leaves the menu.
    Formstart->Umformertest_0743->setVisible(type == QLatin1String("0743"));
    Formstart->Test08731->setVisible(type == QLatin1String("0873"));
    onModal = [this](kavex::KavexForm* form) { Scene(form); };
    // Every message box also notes how many requests had gone out before it;
    // the measurement's box after its stop stays open a while.
    onMessage = [this] {
      requestsBeforeBox.push_back(int(sim.requestLogHex().size()));
      if (holdEveryBoxMs > 0) {
        // The user leaves the box open a while.
        const int before = Count(LoggerRead(kLoggerRow1));
        kavex::RunMessagesFor(holdEveryBoxMs);
        samplesWhileBoxOpen.push_back(Count(LoggerRead(kLoggerRow1)) - before);
      }
      if (holdStopBoxMs > 0 && messages.back().text.startsWith(QStringLiteral("Abbruch durch Benutzer"))) {
        const int hold = std::exchange(holdStopBoxMs, 0);
        boxHeldFrom = int(sim.requestLogHex().size());
        kavex::RunMessagesFor(hold);
        boxHeldTo = int(sim.requestLogHex().size());
      }
    };
    messages.clear();
  }
  void TearDown() override {
    if (Form8) Form8->Stopdatalog();
    kavex::TestBoardForm::TimeScale = 1.0;
    TUmformertest74::CycleIntervalMs = 200;
    kavex::StartStopPanel::TickIntervalMs = 100;
    kavex::services::AutomaticActive() = 0;
    kavex::curves::SetTimeScale(1);
    SimulatedConverterTest::TearDown();
  }

  QString WriteSet(const QString& name, std::vector<std::uint16_t> rows) {
    kavex::varset::SetTexts texts;
    for (std::size_t r = 0; r < rows.size(); ++r)
      texts[r] = {QStringLiteral("Row%1").arg(r + 1), QString::number(rows[r] >> 8, 16),
                  QString::number(rows[r] & 0xFF, 16).rightJustified(2, QLatin1Char('0')), QStringLiteral("1"),
                  QString()};
    kavex::varset::TVariableSetRecord record{};
    kavex::varset::StoreTexts(record, texts);
    const QString path = QDir(programDir.filePath(QStringLiteral("Debug"))).filePath(name);
    EXPECT_TRUE(kavex::varset::Save(path, record));
    return path;
  }

  // The register a row of the logger's set reads on this converter.
  std::string LoggerRead(std::uint16_t row) const { return ReadOf(RegisterAddress(type, row >> 8, row & 0xFF)); }

  int Count(const std::string& request) const {
    const auto log = sim.requestLogHex();
    return int(std::count(log.begin(), log.end(), request));
  }
  int CountStarting(const std::string& prefix) const {
    const auto log = sim.requestLogHex();
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
  }
  // How often the background poll has sent its own request so far.
  int PollerRequests() const {
    switch (GetParam().poller) {
      case Poller::Logger: return Count(LoggerRead(kLoggerRow1));
      case Poller::Console: return Count(ReadOf(kConsoleRow));
      case Poller::Panel: return Count(ReadOf(kPanelVoltage));
      case Poller::TestRun: return Count(ReadOf(0xBB6));
      case Poller::Measurement: return int(sim.requestLogHex().size());
    }
    return 0;
  }
  bool PollerRunning() const {
    switch (GetParam().poller) {
      case Poller::Logger: return Form8->Timer1->isActive() || !Form8->LoggerStopped;
      case Poller::Console: return Form7->isVisible();
      case Poller::Panel: return StartStop->isVisible();
      case Poller::TestRun:
      case Poller::Measurement: return runActive && kavex::Link().CommandRunning();
    }
    return false;
  }

  // Runs the event loop until `done` holds or `ms` have passed.
  static bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) kavex::RunMessagesFor(5);
    return done();
  }
  // The background poll sends while the user does something else.
  void ExpectPollerGoesOn(const char* during) {
    if (!PollerRunning()) return;  // a sequence that has ended meanwhile
    const int before = PollerRequests();
    EXPECT_TRUE(PumpUntil([&] { return PollerRequests() >= before + 2 || !PollerRunning(); }, 5000))
        << Name(GetParam().poller) << " stopped polling " << during;
  }

  // ---- the user's part -------------------------------------------------------

  // The background poll, running with its window as a user leaves it.
  void StartPoller() {
    switch (GetParam().poller) {
      case Poller::Logger: {
        user::Choose(Formstart->CollectData1);
        ASSERT_TRUE(Form8->isVisible());
        fileAnswers.push_back(loggerSet);
        user::Choose(Form8->KonfigLaden1);
        fileAnswers.push_back(programDir.filePath(QStringLiteral("logs/run")));
        user::Click(Form8->SpeedButton1);
        ASSERT_EQ(Form8->SpeedButton1->text(), QStringLiteral("STOP"));
        // Closed with "Yes": recording goes on in the background.
        messageAnswers.push_back(kavex::IDYES);
        user::CloseQueued(Form8);
        ASSERT_TRUE(PumpUntil([] { return !Form8->isVisible(); }));
        ASSERT_TRUE(PumpUntil([&] { return PollerRequests() >= 3; }));
        Run();
        break;
      }
      case Poller::Console: user::ChooseQueued(Formstart->DebugTool); break;
      case Poller::Panel: user::ChooseQueued(Formstart->StartStopPlatform1); break;
      case Poller::TestRun: user::ChooseQueued(Formstart->estandRun1); break;
      case Poller::Measurement: user::ChooseQueued(Formstart->Automaticdiagram1); break;
    }
    if (GetParam().poller != Poller::Logger) {
      ASSERT_TRUE(PumpUntil([&] { return sceneDone; }, 60000)) << "the poll's window did not run its course";
    }
  }

  // A modal window opened: the poll's window or the action's.
  void Scene(kavex::KavexForm* form) {
    const SharingCell cell = GetParam();
    if (form == Form10 || form == Howto_D) {
      auto* w = static_cast<TInstructionWindow*>(form);
      if (!w->CheckBox1->isChecked()) user::Click(w->CheckBox1);
      user::Click(w->LMDSpeedButton1);
      return;
    }
    const bool pollerWindow = (cell.poller == Poller::Console && form == Form7) ||
                              (cell.poller == Poller::Panel && form == StartStop && !actionStarted) ||
                              (cell.poller == Poller::TestRun && form == Testrun) ||
                              (cell.poller == Poller::Measurement && form == FormSpindleAutomatic);
    if (pollerWindow) {
      PollerScene(form);
      sceneDone = true;
      return;
    }
    ActionScene(form);
  }

  void PollerScene(kavex::KavexForm* form) {
    const SharingCell cell = GetParam();
    switch (cell.poller) {
      case Poller::Console:
      case Poller::Panel:
        ASSERT_TRUE(PumpUntil([&] { return PollerRequests() >= 3; })) << "the window does not poll";
        Run();
        break;
      case Poller::TestRun:
        // A spindle that does not come up to speed: the run-up goes on to
        // the run's deadline (1.5 s here), long enough for the user.
        sim.withModel([](kavex::sim::ConverterModel& m) { m.spindle().stuckAt = 1000; });
        RunTestRun([this] { Run(); });
        break;
      case Poller::Measurement: RunMeasurement([this] { Run(); }); break;
      case Poller::Logger: break;
    }
    CloseByItsBox(form);
  }

  static void CloseByItsBox(kavex::KavexForm* form) {
    user::CloseQueued(form);
    PumpUntil([form] { return !form->isVisible(); }, 5000);
    if (form->isVisible()) form->Close();  // a window that stays open after its close box fails below
  }

  // "Start Test Run"; `during` runs while it runs, then the run's own stop.
  void RunTestRun(const std::function<void()>& during) {
    runActive = true;
    const int before = Count(ReadOf(0xBB6));
    user::ClickQueued(Testrun->LMDSpeedButton1);
    ASSERT_TRUE(PumpUntil([&] { return Count(ReadOf(0xBB6)) >= before + 2; }))
        << "the test run does not run " << MessageTexts().join(QLatin1Char('|')).toStdString();
    during();
    stopLogMark = int(sim.requestLogHex().size());
    messagesAtStop = int(messages.size());
    user::ClickQueued(Testrun->LMDSpeedButton3);
    ASSERT_TRUE(PumpUntil([&] { return CountStarting("25") >= 4; }, 5000)) << "Stop sent no stops";
    runActive = false;
  }

  // The measurement started; `during` runs while it runs, then "Stop
  // spindle": the stops go out before its message.
  void RunMeasurement(const std::function<void()>& during) {
    auto* w = FormSpindleAutomatic;
    for (auto [edit, text] :
         {std::pair{w->Edit8, "30000"}, {w->Edit2, "30000"}, {w->Edit6, "230"}, {w->Edit9, "115"}, {w->Edit3, "5"}})
      edit->setText(QString::fromLatin1(text));
    runActive = true;
    const int before = int(sim.requestLogHex().size());
    user::ClickQueued(w->Panel1);
    ASSERT_TRUE(PumpUntil([&] { return int(sim.requestLogHex().size()) >= before + 2; }, 20000))
        << "the measurement does not run";
    during();
    stopLogMark = int(sim.requestLogHex().size());
    messagesAtStop = int(messages.size());
    user::ClickQueued(w->LMDSpeedButton1);
    ASSERT_TRUE(PumpUntil([&] { return CountStarting("25") >= 4; }, 5000)) << "Stop spindle sent no stops";
    // The measurement ends at its next abort point.
    ASSERT_TRUE(PumpUntil([&] { return w->Panel1->isEnabled(); }, 20000));
    runActive = false;
  }

  // The user's action, from where a user would start it.
  void Run() {
    const SharingCell cell = GetParam();
    actionStarted = true;
    messages.clear();
    requestsBeforeBox.clear();
    actionFrom = int(sim.requestLogHex().size());
    if (SequenceAction(cell.action)) {
      switch (cell.action) {
        case Action::Terminal: user::ChooseQueued(Formstart->Test); break;
        case Action::TestRun: user::ChooseQueued(Formstart->estandRun1); break;
        case Action::Measurement: user::ChooseQueued(Formstart->Automaticdiagram1); break;
        case Action::PowerStageTest: user::ChooseQueued(Formstart->Umformertest_0743); break;
        case Action::LogicBoardTest: user::ChooseQueued(Formstart->Test08731); break;
        default: break;
      }
      ASSERT_TRUE(PumpUntil([&] { return actionDone; }, 60000)) << "the window did not open and close";
      ExpectPollerGoesOn("after the window closed");
      return;
    }
    if (cell.action == Action::PanelStartStop && cell.poller == Poller::Panel)
      return RunStartStop(StartStop->Panel5, StartStop->Panel4);
    if (cell.action == Action::PanelStartStop && cell.poller == Poller::Console)
      return RunStartStop(Form7->Panel5, Form7->Panel4);
    if (MainWindowHidden(cell.poller)) {
      EXPECT_FALSE(Formstart->isVisible());
      ExpectPollerGoesOn("while the main window is hidden");
      return;
    }
    switch (cell.action) {
      case Action::OpenPanel:
      case Action::PanelStartStop: user::ChooseQueued(Formstart->StartStopPlatform1); break;
      case Action::OpenConsole: user::ChooseQueued(Formstart->DebugTool); break;
      case Action::SetPassword: user::ClickQueued(Formstart->Panel12); break;
      case Action::F9: user::KeyQueued(Formstart, Qt::Key_F9); break;
      case Action::F5: user::KeyQueued(Formstart, Qt::Key_F5); break;
      case Action::TerminalTrace: user::ChooseQueued(Formstart->Test); break;
      case Action::OpenSettings: user::ClickQueued(Formstart->Passoverbtn1); break;
      default: break;  // the windows with sequences of their own open above
    }
    if (MainWindowBlocked(cell.poller)) {
      // The poll's modal window blocks the main window: the input reaches
      // nothing and the poll goes on.
      const int modalsBefore = int(modals.size());
      ExpectPollerGoesOn("after input to the blocked main window");
      ExpectPollerGoesOn("after input to the blocked main window");
      EXPECT_EQ(int(modals.size()), modalsBefore) << "a window opened from a blocked main window";
      EXPECT_EQ(CountStarting("23 "), 0) << "a read started from a blocked main window";
      EXPECT_EQ(CountStarting("08 "), 0) << "a password went out from a blocked main window";
      return;
    }
    if (cell.action == Action::F5) return RunF5();
    if (cell.action == Action::F9) {
      // The read holds the link: the logger waits for it and then goes on.
      ASSERT_TRUE(PumpUntil([&] { return CountStarting("23 ") >= 307 && !kavex::Link().TurnHeld(); }, 30000))
          << "F9 did not read";
      ExpectPollerGoesOn("after the read");
      EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
      return;
    }
    ASSERT_TRUE(PumpUntil([&] { return actionDone; }, 20000)) << "the action's window did not open and close";
    ExpectPollerGoesOn("after the action's window closed");
  }

  void ActionScene(kavex::KavexForm* form) {
    const SharingCell cell = GetParam();
    if (SequenceAction(cell.action)) {
      SequenceScene(form);
      // What the window's close does (the measurement writes the curve
      // back, holding the link as every curve write) is not its sequences'.
      actionTo = int(sim.requestLogHex().size());
      if (form->isVisible()) CloseByItsBox(form);
      actionDone = true;
      return;
    }
    switch (cell.action) {
      case Action::OpenPanel:
      case Action::PanelStartStop: {
        EXPECT_EQ(form, StartStop);
        const int before = Count(ReadOf(kPanelVoltage));
        EXPECT_TRUE(PumpUntil([&] { return Count(ReadOf(kPanelVoltage)) >= before + 3; }))
            << "the panel does not poll beside the " << Name(cell.poller);
        ExpectPollerGoesOn("while the panel is open");
        if (cell.action == Action::PanelStartStop) RunStartStop(StartStop->Panel5, StartStop->Panel4);
        break;
      }
      case Action::OpenConsole: {
        EXPECT_EQ(form, Form7);
        const int before = Count(ReadOf(kConsoleRow));
        EXPECT_TRUE(PumpUntil([&] { return Count(ReadOf(kConsoleRow)) >= before + 3; }))
            << "the console does not poll beside the " << Name(cell.poller);
        ExpectPollerGoesOn("while the console is open");
        break;
      }
      case Action::SetPassword: {
        EXPECT_EQ(form, Passwordform);
        Passwordform->Edit2->setText(QStringLiteral("1234"));
        const int before = int(messages.size());
        user::ClickQueued(Passwordform->Button1);
        EXPECT_TRUE(PumpUntil([&] { return int(messages.size()) > before; })) << "Set showed nothing";
        EXPECT_EQ(Count("08 D2 04"), 2);
        ASSERT_GT(int(messages.size()), before);
        EXPECT_EQ(messages[std::size_t(before)].text, QStringLiteral("Setzen des Passwortes OK !!"));
        ExpectPollerGoesOn("after the password was set");
        break;
      }
      case Action::OpenSettings: {
        EXPECT_EQ(form, Dig_eing);
        ExpectPollerGoesOn("while a settings dialog is open");
        break;
      }
      case Action::TerminalTrace: TerminalTraceScene(form); break;
      case Action::F9: break;
      default: break;  // the windows with sequences of their own: SequenceScene
    }
    if (form->isVisible()) {
      user::CloseQueued(form);
      PumpUntil([form] { return !form->isVisible(); }, 5000);
    }
    if (form->isVisible()) form->Close();
    actionDone = true;
  }

  // F5 beside the recording: the question and the result box wait for the
  // user with the link given back, and the recording samples meanwhile.
  void RunF5() {
    holdEveryBoxMs = 1500;
    const int writesBefore = CountStarting("22 ");
    ASSERT_TRUE(PumpUntil([&] { return samplesWhileBoxOpen.size() >= 2 && !kavex::Link().TurnHeld(); }, 60000))
        << "F5 did not ask and tell: " << MessageTexts().join(QLatin1Char('|')).toStdString();
    holdEveryBoxMs = 0;
    ASSERT_EQ(messages.size(), 2u) << MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages[0].text, QStringLiteral("Sollen die Daten wirklich in den Umformer geschrieben werden ?"));
    EXPECT_EQ(messages[1].text, QStringLiteral("Daten korrekt in den Umformer geschrieben !"));
    for (std::size_t m = 0; m < 2; ++m)
      EXPECT_GE(samplesWhileBoxOpen[m], 3)
          << "the recording stood still while \"" << messages[m].text.toStdString() << "\" was open";
    // The write went out between the two boxes.
    EXPECT_GT(CountStarting("22 "), writesBefore);
    EXPECT_EQ(kavex::BoxesHoldingTheLink(), 0);
    ExpectPollerGoesOn("after the write");
    actionDone = true;
  }

  // The terminal beside a recording whose answers come late for a while:
  // its receive view shows the answers to its own sends and nothing of the
  // recording's exchanges.
  void TerminalTraceScene(kavex::KavexForm* form) {
    ASSERT_EQ(form, Formcontrol);
    TFormcontrol& t = *Formcontrol;
    user::Click(t.ButtonReset);
    t.EditTransmit->setFocus();
    t.EditTransmit->selectAll();
    // A speed set-point: its answer (01 2A 00) is nothing a recording reads.
    QTest::keyClicks(t.EditTransmit, QStringLiteral("012a00"));
    constexpr int kSends = 4;
    for (int i = 1; i <= kSends; ++i) {
      if (i == 2) {
        // The recording's reads are answered after their wait has ended, as
        // late as a converter answers at all: the answers come while the
        // terminal sends and traces.
        sim.addFault({.when = kavex::sim::Fault::When::Command,
                      .match = 0x0C,
                      .what = kavex::sim::Fault::What::Delay,
                      .value = kavex::kLongestReplyDelayMs - 100,
                      .times = 3});
      }
      user::Click(t.ButtonTransmit);
      EXPECT_TRUE(PumpUntil([&] { return Count("01 2A 00") >= i; }, 5000)) << "Transmit sent nothing";
      // The recording goes on beside the terminal.
      const int samples = Count(LoggerRead(kLoggerRow1));
      EXPECT_TRUE(PumpUntil([&] { return Count(LoggerRead(kLoggerRow1)) >= samples + 2; }, 20000))
          << "the recording stopped beside the terminal";
    }
    // The late answers have all come once the recording has read on a while.
    EXPECT_TRUE(LoggerSamples(4));
    const std::string trace = t.Memo2->toPlainText().remove(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(trace, QStringLiteral("012A00").repeated(kSends).toStdString()) << "the receive view";
  }

  // The recording has taken at least `n` more samples.
  bool LoggerSamples(int n) {
    const int before = Count(LoggerRead(kLoggerRow1));
    return PumpUntil([&] { return Count(LoggerRead(kLoggerRow1)) >= before + n; }, 5000);
  }

  // A window with sequences of its own, used as a user uses it.
  void SequenceScene(kavex::KavexForm* form) {
    switch (GetParam().action) {
      case Action::Terminal: {
        ASSERT_EQ(form, Formcontrol);
        TFormcontrol& t = *Formcontrol;
        t.EditTransmit->setFocus();
        t.EditTransmit->selectAll();
        QTest::keyClicks(t.EditTransmit, QStringLiteral("0c6008"));
        for (int i = 1; i <= 3; ++i) {
          user::Click(t.ButtonTransmit);
          EXPECT_TRUE(PumpUntil([&] { return Count("0C 60 08") >= i; }, 5000)) << "Transmit sent nothing";
          EXPECT_TRUE(LoggerSamples(2)) << "the recording stopped beside the terminal";
        }
        // A changed line setting: the recording pauses for it and goes on.
        t.ComboBaudrate->setFocus();
        QTest::keyClick(t.ComboBaudrate, Qt::Key_Down);
        QTest::keyClick(t.ComboBaudrate, Qt::Key_Up);
        EXPECT_EQ(t.ComboBaudrate->currentText(), QStringLiteral("br115200"));
        EXPECT_TRUE(LoggerSamples(2)) << "the recording did not go on after the line change";
        // FlashReadMode takes every byte: no sample meanwhile.
        user::Click(t.CheckBox3);
        const int paused = Count(LoggerRead(kLoggerRow1));
        kavex::RunMessagesFor(300);
        EXPECT_LE(Count(LoggerRead(kLoggerRow1)), paused + 1) << "sampled while the bulk mode took every byte";
        user::Click(t.CheckBox3);
        EXPECT_TRUE(LoggerSamples(2)) << "the recording did not go on after FlashReadMode";
        const QString memo = t.Memo1->toPlainText();
        EXPECT_TRUE(memo.contains(QStringLiteral("Datalogger paused for the line change"))) << memo.toStdString();
        EXPECT_TRUE(memo.contains(QStringLiteral("Datalogger paused while FlashReadMode is on")));
        EXPECT_TRUE(memo.contains(QStringLiteral("Datalogger goes on")));
        // The converter's answers to the recording are not the terminal's:
        // its trace holds the three answers to its own requests.
        EXPECT_EQ(t.Memo2->toPlainText().remove(QLatin1Char('\n')).size(), 3 * 6)
            << t.Memo2->toPlainText().toStdString();
        expectPauseMark = true;
        break;
      }
      case Action::TestRun: {
        ASSERT_EQ(form, Testrun);
        // A whole run, up and down.
        const int stops = CountStarting("25");
        user::ClickQueued(Testrun->LMDSpeedButton1);
        ASSERT_TRUE(PumpUntil([&] { return CountStarting("25") > stops && !Testrun->Running(); }, 30000))
            << "the test run did not run up and down";
        break;
      }
      case Action::Measurement: {
        ASSERT_EQ(form, FormSpindleAutomatic);
        holdStopBoxMs = 2000;
        RunMeasurement([this] { EXPECT_TRUE(LoggerSamples(3)); });
        // Stopped during an automatic-mode write, the box comes once the
        // write has closed.
        ASSERT_TRUE(PumpUntil([&] { return boxHeldTo > boxHeldFrom; }, 10000)) << "the stop box did not come";
        const auto log = sim.requestLogHex();
        const int samples =
            int(std::count(log.begin() + boxHeldFrom, log.begin() + boxHeldTo, LoggerRead(kLoggerRow1)));
        EXPECT_GE(samples, 20) << "the recording starved while the stop box waited";
        break;
      }
      case Action::PowerStageTest: {
        ASSERT_EQ(form, Umformertest74);
        const auto cycles = [this] { return Count("0C 9B 02"); };
        const int before = cycles();
        ASSERT_TRUE(PumpUntil([&] { return cycles() >= before + 5; })) << "the power-stage test does not cycle";
        user::Click(Umformertest74->Button1);  // "EIN"
        EXPECT_TRUE(PumpUntil([&] { return CountStarting("05 ") >= 1; })) << "EIN did not reach the wire";
        user::Click(Umformertest74->Button12);  // "Aus"
        const int later = cycles();
        EXPECT_TRUE(PumpUntil([&] { return cycles() >= later + 5; }));
        break;
      }
      case Action::LogicBoardTest: {
        ASSERT_EQ(form, Testform0873);
        for (QWidget* adc :
             {static_cast<QWidget*>(Testform0873->Button7), static_cast<QWidget*>(Testform0873->Button5)}) {
          const int before = CountStarting("EA ");
          user::Click(adc);
          EXPECT_GE(CountStarting("EA "), before + 3) << "the ADC test did not read";
          EXPECT_TRUE(LoggerSamples(2));
        }
        break;
      }
      default: break;
    }
  }

  // The recording beside a window with sequences of its own: its longest
  // run of other requests on the wire, and its file.
  void CheckRecording() {
    const auto log = sim.requestLogHex();
    const std::string row1 = LoggerRead(kLoggerRow1), row2 = LoggerRead(kLoggerRow2);
    int run = 0, longest = 0;
    for (int i = actionFrom; i < actionTo && i < int(log.size()); ++i) {
      if (log[std::size_t(i)] == row1 || log[std::size_t(i)] == row2) run = 0;
      else longest = std::max(longest, ++run);
    }
    RecordProperty("longest_gap_requests", longest);
    EXPECT_LE(longest, kMaxGapRequests) << "the recording waited for " << longest << " requests of the "
                                        << Name(GetParam().action);
    // Enough samples to judge the file by: the recording goes on until then,
    // however slowly this machine runs it.
    const auto recorded = [] {
      const qint64 inFile = QFileInfo(Form8->DataFileName).size() - kavex::dtl::kFirstBlockOffset;
      return std::max<qint64>(inFile, 0) / 24 + Form8->SampleIndex;
    };
    EXPECT_TRUE(PumpUntil([&] { return recorded() > 20; }, 20000)) << "the recording stopped";
    Form8->Stopdatalog();
    QFile file(Form8->DataFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Form8->DataFileName.toStdString();
    const QByteArray bytes = file.readAll();
    std::vector<kavex::dtl::TDataLogSample> samples;
    for (qint64 at = kavex::dtl::kFirstBlockOffset; at + 24 <= bytes.size(); at += 24) {
      kavex::dtl::TDataLogSample one{};
      std::memcpy(&one, bytes.constData() + at, sizeof one);
      samples.push_back(one);
    }
    for (int k = 0; k < Form8->SampleIndex; ++k) samples.push_back(Form8->SampleBlock.Samples[k]);
    ASSERT_GT(samples.size(), 20u);
    bool pauseMarked = false;
    for (std::size_t n = 0; n < samples.size(); ++n) {
      const auto& one = samples[n];
      if (one.Mark == kavex::dtl::kMarkPaused) pauseMarked = true;
      if (one.DeltaMs > kavex::dtl::kGapMs) {
        EXPECT_TRUE(one.Mark != 0 || one.Valid == 0)
            << "sample " << n << " comes " << one.DeltaMs << " ms after the one "
            << "before it, unmarked";
      }
    }
    if (expectPauseMark) {
      EXPECT_TRUE(pauseMarked) << "the terminal's pause is not marked in the file";
    }
  }

  // START, then STOP, in the window: each on the wire at its next tick,
  // and no message about it.
  void RunStartStop(QWidget* start, QWidget* stop) {
    const int starts = CountStarting("24");
    user::ClickQueued(start);
    EXPECT_TRUE(PumpUntil([&] { return CountStarting("24") > starts; }, 2000)) << "START did not reach the wire";
    const int stops = CountStarting("25");
    const int boxes = int(messages.size());
    user::ClickQueued(stop);
    EXPECT_TRUE(PumpUntil([&] { return CountStarting("25") > stops; }, 2000)) << "STOP did not reach the wire";
    EXPECT_EQ(int(messages.size()), boxes);
    ExpectPollerGoesOn("after START and STOP");
    actionDone = true;
  }

  static constexpr double kScale = 20;
  // A few requests of the other window at most between two samples.
  static constexpr int kMaxGapRequests = 6;
  QTemporaryDir programDir;
  QString type;
  QString loggerSet;
  int actionFrom = 0, actionTo = 0;
  int holdStopBoxMs = 0, boxHeldFrom = 0, boxHeldTo = 0;
  int holdEveryBoxMs = 0;
  std::vector<int> samplesWhileBoxOpen;
  bool expectPauseMark = false;
  bool sceneDone = false;
  bool actionStarted = false;
  bool actionDone = false;
  bool runActive = false;
  int stopLogMark = -1;
  int messagesAtStop = -1;
  std::vector<int> requestsBeforeBox;
};

TEST_P(LinkSharingTest, BackgroundPollAndUserActionShareTheLink) {
  StartPoller();
  if (SequenceAction(GetParam().action)) CheckRecording();
  // A stop goes on the wire before any message about it.
  if (stopLogMark >= 0) {
    const auto log = sim.requestLogHex();
    const auto first = std::find(log.begin() + stopLogMark, log.end(), std::string("25"));
    ASSERT_NE(first, log.end());
    for (std::size_t m = std::size_t(messagesAtStop); m < messages.size(); ++m)
      EXPECT_GE(requestsBeforeBox[m], int(first - log.begin()) + 1)
          << "\"" << messages[m].text.toStdString() << "\" came before the stop";
  }
  // Nothing waits for the link once the windows have closed.
  if (Form8) Form8->Stopdatalog();
  EXPECT_TRUE(PumpUntil([] { return !kavex::Link().TurnHeld() && !kavex::Link().CommandQueued(); }, 5000));
  for (auto* w : {static_cast<QWidget*>(StartStop), static_cast<QWidget*>(Form7), static_cast<QWidget*>(Testrun),
                  static_cast<QWidget*>(FormSpindleAutomatic), static_cast<QWidget*>(Passwordform)})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString() << " is still open";
  EXPECT_EQ(kavex::ModalsOpenedWhileHeld(), 0);
  // No message box waited for the user while the link was held.
  EXPECT_EQ(kavex::BoxesHoldingTheLink(), 0);
}

std::vector<SharingCell> AllCells() {
  std::vector<SharingCell> cells;
  for (Poller p : {Poller::Logger, Poller::Console, Poller::Panel, Poller::TestRun, Poller::Measurement})
    for (Action a : {Action::OpenPanel, Action::OpenConsole, Action::PanelStartStop, Action::SetPassword, Action::F9,
                     Action::OpenSettings})
      cells.push_back({p, a});
  for (Action a : {Action::Terminal, Action::TestRun, Action::Measurement, Action::PowerStageTest,
                   Action::LogicBoardTest, Action::F5, Action::TerminalTrace})
    cells.push_back({Poller::Logger, a});
  return cells;
}

INSTANTIATE_TEST_SUITE_P(Cells, LinkSharingTest, ::testing::ValuesIn(AllCells()),
                         [](const ::testing::TestParamInfo<SharingCell>& info) {
                           return std::string(Name(info.param.poller)) + "_" + Name(info.param.action);
                         });

}  // namespace

}  // namespace link_sharing_test
}  // namespace
