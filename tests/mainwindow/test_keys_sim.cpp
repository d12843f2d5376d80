// The main window's keys through Qt's own key delivery, seen on the simulated
// converter's line: one press, one command; a held key or a key pressed while
// a read or write runs starts nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "common/eventpump.h"
#include "support/core/linkseam.h"
#include "support/road_support.h"
#include "support/user_input.h"

namespace {
namespace keys_sim_test {

namespace {

constexpr const char* kConfigRequest = "10 ";
constexpr const char* kBlockRead = "23 ";
constexpr const char* kBlockWrite = "22 ";

class MainKeysTest : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Formstart->LoadMessages(0);
    UsePorts({StartSim(sim)});
    PressStart();
    ASSERT_EQ(kavex::Link().Search().dataReadOnce, 1) << MessageTexts().join(QLatin1Char('|')).toStdString();
    QApplication::setActiveWindow(Formstart);
    control = Formstart->SpinEdit1;
    control->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == control; }, 5000));
    // A message box waits for the answer in a loop of its own, in which the
    // window system delivers what the user does meanwhile.
    messageBoxRunsEvents = true;
    sim.clearRequestLog();
    messages.clear();
  }
  void TearDown() override {
    if (kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
    RoadTest::TearDown();
  }

  // The user presses the key and lets go of it while its command still runs:
  // the release waits in the queue and arrives inside the command's waits.
  void PressAndReleaseWhileItRuns(Qt::Key key) {
    QCoreApplication::postEvent(control, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QTest::keyPress(control, key);
    QCoreApplication::sendPostedEvents();
  }

  int Count(const char* head) const { return CountStartingWith(Requests(sim), head); }
  int CountMessages(const QString& text) const { return static_cast<int>(MessageTexts().count(text)); }

  kavex::sim::SimulatedConverter sim;
  QWidget* control = nullptr;
};

TEST_F(MainKeysTest, F9ReadsTheConverterOnce) {
  PressAndReleaseWhileItRuns(Qt::Key_F9);
  EXPECT_EQ(Count(kConfigRequest), 1);
  EXPECT_EQ(Count(kBlockRead), 307);
  EXPECT_EQ(Count(kBlockWrite), 0);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

TEST_F(MainKeysTest, F7AsksOnceAndWritesTheConverterOnce) {
  PressAndReleaseWhileItRuns(Qt::Key_F7);
  EXPECT_EQ(Count(kConfigRequest), 1);
  EXPECT_EQ(Count(kBlockWrite), 307);
  EXPECT_EQ(Count(kBlockRead), 0);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

TEST_F(MainKeysTest, EscAsksTheClosingQuestionsOnce) {
  Formstart->MarkModified();
  messageAnswers = {kavex::IDNO, kavex::IDNO};
  PressAndReleaseWhileItRuns(Qt::Key_Escape);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgWriteChangesNow, Formstart->MsgSaveAsProject}));
  EXPECT_FALSE(Formstart->isVisible());
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(Requests(sim).empty());
}

// The window system repeats the press of a key held down.
TEST_F(MainKeysTest, AHeldFunctionKeyStartsNothing) {
  for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F9}) {
    SCOPED_TRACE(key);
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), /*autorep=*/true);
    QApplication::sendEvent(control, &repeat);
    EXPECT_TRUE(Requests(sim).empty());
    EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  }
}

// A key held down as the window system hands it over: the press, the first
// repeat after the repeat delay, then one every few tens of milliseconds
// until the release, each at its time and with the window system's own
// timestamps. The repeats come flagged, as presses alone without the flag,
// or each behind a release of the same moment, also without the flag.
enum class Repeats { Flagged, PressesAlone, BehindReleases };
struct HeldCase {
  const char* name;
  Repeats repeats;
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class MainKeysHeld : public MainKeysTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  static constexpr int kRepeatDelayMs = 500;
  static constexpr int kRepeatEveryMs = 33;
  static constexpr int kHeldMs = 3000;

  // Holds `key` down for kHeldMs on the focused control of the main window.
  // Returns once the release has been queued; the presses go into the queue
  // the window system fills at their times, also while a command waits.
  void HoldKey(Qt::Key key) {
    ASSERT_TRUE(Formstart->isVisible()) << "the main window is not on screen";
    // The window system's clock: later than any key event of an earlier test.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    const ulong base = 10000000;
    const auto now = [&] { return base + ulong(clock.elapsed()); };
    const auto queue = [&](ulong at, bool press, bool flagged) {
      user::KeyEventQueued(Formstart, key, press, at, flagged);
    };
    queue(now(), true, false);
    QElapsedTimer held;
    held.start();
    int repeats = 0;
    bool released = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (released) return;
      const ulong at = now();
      if (held.elapsed() >= kHeldMs) {
        queue(at, false, false);
        released = true;
        return;
      }
      if (held.elapsed() < kRepeatDelayMs + repeats * kRepeatEveryMs) return;
      ++repeats;
      switch (GetParam().repeats) {
        case Repeats::Flagged:
          queue(at, false, true);
          queue(at, true, true);
          break;
        case Repeats::PressesAlone: queue(at, true, false); break;
        case Repeats::BehindReleases:
          queue(at, false, false);
          queue(at, true, false);
          break;
      }
    });
    ticker.start(5);
    // The timer runs in the waits of a command the press started too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, kHeldMs + 20000));
    EXPECT_GE(repeats, (kHeldMs - kRepeatDelayMs) / kRepeatEveryMs / 2) << "the key hardly repeated";
  }
};

TEST_P(MainKeysHeld, F9HeldDownReadsOnce) {
  HoldKey(Qt::Key_F9);
  // Everything queued has been delivered, and what it started has ended.
  ASSERT_TRUE(QTest::qWaitFor([] { return !kavex::UserInputWaits() && !kavex::Link().TurnHeld(); }, 20000));
  QTest::qWait(300);
  EXPECT_FALSE(kavex::Link().TurnHeld());
  EXPECT_EQ(Count(kConfigRequest), 1);
  EXPECT_EQ(Count(kBlockRead), 307);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Keys, MainKeysHeld,
                         ::testing::Values(HeldCase{"Flagged", Repeats::Flagged},
                                           HeldCase{"PressesAlone", Repeats::PressesAlone},
                                           HeldCase{"BehindReleases", Repeats::BehindReleases}),
                         [](const auto& info) { return std::string(info.param.name); });

// Function keys pressed while a read or write waits for the converter, in its
// search for the converter or in its block transfers.
struct DuringCase {
  const char* name;
  Qt::Key command;
  bool searchFirst;  // the converter is not known yet: the command searches first
  int atBlocks;      // > 0: the keys come once the progress shows this many blocks,
                     // else at the first wait (in the search)
};
void PrintTo(const DuringCase& c, std::ostream* os) { *os << c.name; }

class MainKeysDuringTransfer : public MainKeysTest, public ::testing::WithParamInterface<DuringCase> {};

TEST_P(MainKeysDuringTransfer, StartNothing) {
  const DuringCase& c = GetParam();
  if (c.searchFirst) {
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(0));
    Form1->Offline = 1;
  }
  bool commandRunning = false;
  int keysPressedInside = 0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QProgressBar* progress = Formstart->ProgressBar1;
    if (!commandRunning || (c.atBlocks > 0 && (progress->isHidden() || progress->value() < c.atBlocks))) return;
    watch.stop();
    for (Qt::Key key : {Qt::Key_F9, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) QTest::keyClick(control, key);
    ++keysPressedInside;
  });
  watch.start();
  commandRunning = true;
  QTest::keyClick(control, c.command);
  commandRunning = false;
  ASSERT_EQ(keysPressedInside, 1);

  const bool read = c.command == Qt::Key_F9;
  EXPECT_EQ(Count(kConfigRequest), 1);
  EXPECT_EQ(Count(kBlockRead), read ? 307 : 0);
  EXPECT_EQ(Count(kBlockWrite), read ? 0 : 307);
  const QStringList expected = read ? QStringList{} : QStringList{Formstart->MsgConfirmWrite, Formstart->MsgWriteOk};
  EXPECT_EQ(MessageTexts(), expected);
  EXPECT_TRUE(ReadWriteButtonsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Keys, MainKeysDuringTransfer,
                         ::testing::Values(DuringCase{"ReadSearching", Qt::Key_F9, true, 0},
                                           DuringCase{"ReadingBlocks", Qt::Key_F9, false, 100},
                                           DuringCase{"WriteSearching", Qt::Key_F7, true, 0},
                                           DuringCase{"WritingBlocks", Qt::Key_F7, false, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace keys_sim_test
}  // namespace
