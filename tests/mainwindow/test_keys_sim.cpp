// The main window's keys through Qt's own key delivery, seen on the simulated
// converter's line: one press, one command; a held key or a key pressed while
// a read or write runs starts nothing.
#include <QApplication>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "support/core/linkseam.h"
#include "support/road_support.h"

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
