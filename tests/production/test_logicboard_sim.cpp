// The logic-board test windows against simulated boards on pseudo-terminals:
// the requests on the wire, lamps, colours and messages.
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/paramimage.h"
#include "common/projectfile.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "production/test0873.h"
#include "production/test0918.h"
#include "production/testfile.h"
#include "support/core/linkseam.h"
#include "support/file_messages.h"
#include "support/road_support.h"

namespace {
namespace logicboard_sim_test {

namespace {

using kavex::ColorOf;
using kavex::kLime;
using kavex::kRed;
using kavex::kWindowColor;
using kavex::sim::SimOptions;

constexpr const char* kRs232 = "RS232 Fehler, falsche oder keine Antwort vom Umformer !";

class LogicBoardTest : public SimulatedConverterTest<road::RoadTest> {
 protected:
  void SetUp() override {
    road::RoadTest::SetUp();
    oldDir_ = QDir::currentPath();
    kavex::TestBoardForm::TimeScale = 0.02;
    ASSERT_TRUE(dir_.isValid());
    Form1->ProgramDir = dir_.path();
    QDir(dir_.path()).mkdir(QStringLiteral("Projectfiles"));
    // A test loop that does not end fails the test instead of hanging it:
    // closing the windows ends every loop.
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      std::string log;
      for (const auto& r : sim.requestLogHex()) log += r + "; ";
      ADD_FAILURE() << "a test loop did not end; requests: " << log;
      Testform0873->Close();
      Testform0918->Close();
    });
    watchdog_.start(60000);
  }
  void TearDown() override {
    watchdog_.stop();
    CloseAndStop();
    kavex::TestBoardForm::TimeScale = 1.0;
    QDir::setCurrent(oldDir_);
    SimulatedConverterTest::TearDown();
  }

  // A test parameter file whose header text starts with `marker`.
  void WriteTestFile(const char* name, const char* marker, bool goodMagic = true) {
    TParameterImage image{};
    std::memcpy(image.Magic, goodMagic ? "PSZ5" : "XXXX", 4);
    std::memset(image.HeaderText, ' ', sizeof image.HeaderText);
    std::memcpy(image.HeaderText, marker, std::strlen(marker));
    ASSERT_TRUE(kavex::WriteProjectFile(dir_.path() + QStringLiteral("/Projectfiles/") + QLatin1String(name), image));
  }
  static std::string Header() { return std::string(ParamImage.HeaderText, 8); }

  // A logic board of the older generation with its test firmware.
  QString StartBoard(const char* type, bool openPort = true) {
    SimOptions o;
    o.typeCode = type;
    o.generation = kavex::sim::Generation::Older;
    o.baud = 9600;
    o.testBoard = true;
    const QString path = StartSim(sim, o);
    sim.withModel([](kavex::sim::ConverterModel& m) { m.testBoard()->closingAfterMs = 50; });
    kavex::Link().SetConverterType(QString::fromLatin1(type));
    if (openPort) OpenLinkPort(path, 9600);
    return path;
  }
  void Knob(const std::string& line) {
    const bool ok = sim.withModel([&](kavex::sim::ConverterModel& m) { return m.testBoard()->command(line); });
    ASSERT_TRUE(ok) << line;
  }

  // Clicks `w` once `ready()` holds (checked while a test loop runs). The
  // check goes away with the window.
  void ClickWhen(std::function<bool()> ready, QWidget* w) {
    auto* t = new QTimer(w);
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, t, [t, ready, w] {
      if (!ready()) return;
      t->stop();
      t->deleteLater();
      QTest::mouseClick(w, Qt::LeftButton);
    });
    t->start();
  }
  int Logged(const std::string& head) const { return CountStartingWith(sim.requestLogHex(), head); }
  std::vector<std::string> LogFrom(std::size_t start) const {
    const auto all = sim.requestLogHex();
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(start, all.size())), all.end());
  }
  bool Shown(const QString& text) const { return MessageTexts().contains(text); }
  QString LastMessage() const { return messages.empty() ? QString() : messages.back().text; }
  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  QTimer watchdog_;
  QTemporaryDir dir_;
  QString oldDir_;
};

// ---- first family --------------------------------------------------------------

TEST_F(LogicBoardTest, FirstFamilyActivationRunningLightAndAdcTest) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    // Activation: presence, outputs released, the test file.
    const auto activation = sim.requestLogHex();
    ASSERT_GE(activation.size(), 2u);
    EXPECT_EQ(activation[0], "01 00 00");
    EXPECT_EQ(activation[1], "EF 1F 0D");
    EXPECT_TRUE(Shown(QStringLiteral("Logikplatte gefunden !!")));
    EXPECT_EQ(Header(), "BOARD873");
    EXPECT_EQ(f.OutputByte, 31);

    // Relay running light: one relay after the other, then released.
    std::size_t start = sim.requestLogHex().size();
    ClickWhen([&] { return sim.requestLogHex().size() >= start + 7; }, f.Panel3);
    Click(f.Button2);
    const auto light = LogFrom(start);
    const std::vector<std::string> steps = {"EF 1E 0D", "EF 1D 0D", "EF 1B 0D", "EF 17 0D",
                                            "EF 0F 0D", "EF 3F 0D", "EF 1E 0D"};
    ASSERT_GE(light.size(), steps.size() + 1);
    EXPECT_EQ(std::vector<std::string>(light.begin(), light.begin() + 7), steps);
    EXPECT_EQ(light.back(), "EF 1F 0D");
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(f.ledauto[n]->Active()) << n;
    EXPECT_EQ(f.OutputByte, 31);
    EXPECT_TRUE(f.Button2->isEnabled());

    // 1 V ADC test: both references, three block reads; input 3 reads 0.3 V high.
    Knob("offset 3 0.3");
    start = sim.requestLogHex().size();
    Click(f.Button7);
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"E8 00 1E", "E9 00 19", "EA 00 19", "EA 00 19", "EA 00 19"}));
    for (int n = 0; n < 8; ++n) EXPECT_EQ(ColorOf(f.Measured[n]), n == 3 ? kRed : kLime) << n;
    EXPECT_EQ(f.Edit17->text(), QStringLiteral("1,00"));
    EXPECT_EQ(QString(f.Edit8->text()).replace(QLatin1Char(','), QLatin1Char('.')), QStringLiteral("1.29915"));

    // A block read that fails makes every measured edit red.
    Knob("short EA");
    const std::size_t before = messages.size();
    Click(f.Button5);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(ColorOf(f.Measured[n]), kRed) << n;
    ASSERT_GT(messages.size(), before);
    EXPECT_EQ(LastMessage(), QLatin1String(kRs232));
  });
  EXPECT_EQ(Formstart->TestMenuFlag, 0);
}

// The write/read test runs the main window's write and read as one test:
// TestBusy holds for the whole of it (the write's confirmation and the
// read's message are asked with it set) and is clear afterwards.
TEST_F(LogicBoardTest, WriteReadTestIsBusyForItsWholeRun) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  std::vector<int> busyAtMessages;
  kavex::SetMessageBoxHandler([&](const QString& text, const QString&, int flags) {
    busyAtMessages.push_back(Formstart->TestBusy);
    messages.push_back({text, QString(), flags, kavex::IDCANCEL});
    return (flags & 0x0F) == 1 ? int(kavex::IDCANCEL) : int(kavex::IDOK);
  });
  InWindow(Testform0873, Formstart->Test08731, [&] {
    busyAtMessages.clear();
    messages.clear();
    EXPECT_EQ(Formstart->TestBusy, 0);
    Click(Testform0873->SpeedButton1);
    EXPECT_EQ(Formstart->TestBusy, 0);
  });
  // The write's confirmation (cancelled), then the read, which asked for
  // the configuration mode.
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Formstart->MsgConfirmWrite);
  EXPECT_EQ(busyAtMessages, std::vector<int>(messages.size(), 1)) << MessageTexts().join('|').toStdString();
  EXPECT_EQ(Logged("10 "), 1);
}

TEST_F(LogicBoardTest, FirstFamilySingleTestsWithVerdictsAndFaultWords) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    messages.clear();
    // Keys: the board's closing frame comes unasked.
    Click(f.Button1);
    EXPECT_EQ(LastMessage(), QStringLiteral("Tasten sind O.K.!"));
    EXPECT_EQ(ColorOf(f.Label11), kLime);
    // A closing frame right behind the start reply is not lost.
    Knob("closing 0");
    messages.clear();
    Click(f.Button1);
    EXPECT_EQ(LastMessage(), QStringLiteral("Tasten sind O.K.!"));
    Knob("closing 50");
    // One key missing: its label red, its text in the message.
    Knob("keys 0000 2F00");
    Click(f.Button1);
    EXPECT_EQ(LastMessage(), QStringLiteral("Taste Menu, sind nicht betätigt worden oder sind defekt!!"));
    EXPECT_EQ(ColorOf(f.Label11), kRed);
    EXPECT_EQ(ColorOf(f.Label13), kLime);

    // Spindle I/O: four steps, then released.
    std::size_t start = sim.requestLogHex().size();
    Click(f.Button3);
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"EE 1E 0D", "EE 1D 0D", "EE 1B 0D", "EE 17 0D", "EE 1F 0D"}));
    EXPECT_EQ(LastMessage(), QStringLiteral("Spindelstecker I/O sind O.K.!"));
    // Step 2 reports D1 wrong: its lamp goes dark and the test fails.
    Knob("script EE 0 2");
    Click(f.Button3);
    EXPECT_EQ(LastMessage(), QStringLiteral("I/O Test fehlerhaft oder nicht vollständig !"));
    EXPECT_FALSE(f.ledauto[11]->Active());
    EXPECT_TRUE(f.ledauto[10]->Active());

    // A fault word gives the test's own message, not the RS232 one.
    Knob("word ED 1");
    Click(f.Panel6);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fehler beim Prüfen Feldplatteneingang!"));
    Knob("word E2 2");
    Click(f.Panel19);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fehler beim Prüfen Überspannungsabschaltung(Pin ST9.7)!"));
    EXPECT_EQ(ColorOf(f.Panel19), kRed);
    Knob("clear");
    Click(f.Panel19);
    EXPECT_EQ(LastMessage(), QStringLiteral("PDP Int O.K.!"));
    EXPECT_EQ(ColorOf(f.Panel19), kLime);
    Knob("word EB 0005");
    Click(f.Panel15);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fehler beim Prüfen der digitalen Eingänge!"));
    EXPECT_FALSE(f.ledauto[16]->Active());
    EXPECT_TRUE(f.ledauto[17]->Active());
    EXPECT_FALSE(f.ledauto[18]->Active());
    Knob("clear");
    Click(f.Panel12);
    EXPECT_EQ(LastMessage(), QStringLiteral("PTC-Eingang O.K.!"));

    // Power bridge: start, then the stop panel ends it.
    start = sim.requestLogHex().size();
    ClickWhen([&] { return sim.requestLogHex().size() > start; }, f.Panel26);
    Click(f.Panel25);
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"DE 1F 0D", "DD 1F 0D"}));
    EXPECT_TRUE(f.Panel25->isEnabled());
  });
}

// Once their start went out, answered or not, the power-bridge outputs may
// run: "Stop Outputs" sends their stop also after a start that went
// unanswered, again until the board has taken it, and "ESC" sends it too.
TEST_F(LogicBoardTest, TheBridgeKeepsItsStopWhileItsOutputsMayRun) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    Knob("silence DE");
    std::size_t start = sim.requestLogHex().size();
    messages.clear();
    Click(f.Panel25);
    EXPECT_EQ(LastMessage(), QLatin1String(kRs232));
    EXPECT_TRUE(f.Panel25->isEnabled());
    Knob("silence DD");
    Click(f.Panel26);
    Knob("clear");
    Click(f.Panel26);
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"DE 1F 0D", "DD 1F 0D", "DD 1F 0D"}));
    // Taken: a further click sends nothing.
    Click(f.Panel26);
    EXPECT_EQ(LogFrom(start).size(), 3u);
    Knob("silence DE");
    start = sim.requestLogHex().size();
    Click(f.Panel25);
    Click(f.Passoverbtn2);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"DE 1F 0D", "DD 1F 0D"}));
  });
}

// A board that never answers the bridge's stop: each "Stop Outputs" sends it
// again, also clicked beside the RS232 box that says so, and that box comes
// once, not once more for every click made while it was open.
TEST_F(LogicBoardTest, AStopTheBoardLeavesUnansweredIsToldInOneBoxAtATime) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    // The start goes unanswered: the outputs may run all the same.
    Knob("silence DE");
    Click(f.Panel25);
    Knob("silence DD");
    const std::size_t start = sim.requestLogHex().size();
    messages.clear();
    int boxes = 0;
    onMessage = [&] {
      if (messages.back().text != QLatin1String(kRs232) || ++boxes > 1) return;
      // The box on screen; the user clicks "Stop Outputs" twice beside it.
      QDialog box;
      box.setWindowModality(Qt::ApplicationModal);
      box.show();
      for (std::size_t sent = 2; sent <= 3; ++sent) {
        user::ClickQueued(f.Panel26);
        EXPECT_TRUE(QTest::qWaitFor([&] { return LogFrom(start).size() >= sent; }, 5000))
            << "the click beside the box sent no stop";
      }
      box.hide();
    };
    Click(f.Panel26);
    QTest::qWait(500);
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"DD 1F 0D", "DD 1F 0D", "DD 1F 0D"}));
    EXPECT_EQ(boxes, 1) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
    // Asked again once that box is closed: a box again.
    Click(f.Panel26);
    QTest::qWait(200);
    EXPECT_EQ(boxes, 2) << MessageTexts().join(QStringLiteral(" | ")).toStdString();
    // Taken at last: the close has nothing to stop.
    Knob("clear");
    Click(f.Panel26);
    onMessage = nullptr;
  });
}

TEST_F(LogicBoardTest, FirstFamilyLinkFailures) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    // A 2-byte reply fails the request: the lamp and OutputByte stay.
    Knob("short EF");
    messages.clear();
    Click(f.ledauto[1]);
    EXPECT_EQ(LastMessage(), QLatin1String(kRs232));
    EXPECT_FALSE(f.ledauto[1]->Active());
    EXPECT_EQ(f.OutputByte, 31);
    // Another byte 0 with the right length is a link failure too.
    Knob("clear");
    Knob("byte0 EF 55");
    messages.clear();
    Click(f.ledauto[6]);
    EXPECT_EQ(LastMessage(), QLatin1String(kRs232));
    EXPECT_FALSE(f.ledauto[6]->Active());
    EXPECT_EQ(f.OutputByte, 31);
    // With the board answering, the lamp goes lit and its bit changes.
    Knob("clear");
    Click(f.ledauto[6]);
    EXPECT_TRUE(f.ledauto[6]->Active());
    EXPECT_EQ(f.OutputByte, 31 | 0x20);
    EXPECT_EQ(sim.requestLogHex().back(), "EF 3F 0D");

    // No reply at all: the RS232 message and no verdict.
    Knob("silence EC");
    messages.clear();
    Click(f.Panel12);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(LastMessage(), QLatin1String(kRs232));
    // A field-plate circle with an unanswered step is no pass.
    Knob("clear");
    Knob("silence ED");
    messages.clear();
    ClickWhen([&] { return !messages.empty(); }, f.Panel9);
    Click(f.Panel8);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fehler beim Prüfen Feldplatteneingang!"));
  });
}

TEST_F(LogicBoardTest, AClickDuringARequestRunsWhenTheRequestHasEnded) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    Knob("delay ED 150");
    messages.clear();
    const std::size_t start = sim.requestLogHex().size();
    // The lamp is clicked while the field-plate request waits.
    ClickWhen([&] { return sim.requestLogHex().size() > start; }, f.ledauto[1]);
    Click(f.Panel6);
    QElapsedTimer clock;
    clock.start();
    while (sim.requestLogHex().size() < start + 2 && clock.elapsed() < 2000) QCoreApplication::processEvents();
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"ED 1F 0D", "EF 1E 0D"}));
    EXPECT_FALSE(MessageTexts().contains(QLatin1String(kRs232)));
    EXPECT_TRUE(Shown(QStringLiteral("Feldplatteneingang O.K.!")));
    EXPECT_TRUE(f.ledauto[1]->Active());
  });
}

TEST_F(LogicBoardTest, ClosingEndsARunningCircleTest) {
  StartBoard("0873");
  WriteTestFile("Test0873.ps5", "BOARD873");
  std::size_t afterClose = 0;
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    const std::size_t start = sim.requestLogHex().size();
    // ESC while the field-plate circle runs: the loop ends with the window.
    ClickWhen([&] { return sim.requestLogHex().size() >= start + 3; }, f.Passoverbtn2);
    Click(f.Panel8);
    EXPECT_EQ(f.FieldPlateStop, 1);
    EXPECT_FALSE(f.isVisible());
    afterClose = sim.requestLogHex().size();
  });
  Pump(50);
  EXPECT_EQ(sim.requestLogHex().size(), afterClose);
  EXPECT_FALSE(Testform0873->Timer4->isActive());
  EXPECT_FALSE(Testform0873->Timer7->isActive());
}

TEST_F(LogicBoardTest, WithoutAGoodTestFileOnlyTheWriteReadTestIsLockedAndTheBoxSaysWhatIsMissing) {
  StartBoard("0873");
  std::memcpy(ParamImage.Magic, "PSZ5", 4);
  std::memcpy(ParamImage.HeaderText, "ORIGINAL", 8);
  const QString missing = kavex::testfile::MissingText(QStringLiteral("Test0873.ps5"));
  const QString projectFiles = QDir::toNativeSeparators(dir_.path() + QStringLiteral("/Projectfiles"));
  ASSERT_TRUE(missing.contains(projectFiles));
  ASSERT_TRUE(missing.contains(QStringLiteral("Test0873.ps5")));
  struct Case {
    const char* what;
    std::function<void()> make;
    QString text;
  };
  const std::vector<Case> cases = {
      {"no parameter file", [&] { WriteTestFile("Test0873.ps5", "BADMAGIC", false); },
       FileMessageText(QStringLiteral("Dies ist keine gültige Parameterdatei !!"),
                       dir_.path() + QStringLiteral("/Projectfiles/Test0873.ps5"))},
      {"no file", [] {}, missing},
      {"no folder", [&] { ASSERT_TRUE(QDir(dir_.path() + QStringLiteral("/Projectfiles")).removeRecursively()); },
       missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(dir_.path() + QStringLiteral("/Projectfiles/Test0873.ps5"));
    c.make();
    messages.clear();
    InWindow(Testform0873, Formstart->Test08731, [&] {
      TTestform0873& f = *Testform0873;
      ASSERT_TRUE(Shown(c.text)) << MessageTexts().join(" | ").toStdString();
      EXPECT_EQ(messages.back().text, c.text);
      EXPECT_EQ(messages.back().caption, QStringLiteral("fehler"));
      // The write/read test waits for its data and says so; the others run.
      EXPECT_FALSE(f.SpeedButton1->isEnabled());
      EXPECT_TRUE(f.TestFileNotice->isVisible());
      EXPECT_TRUE(f.TestFileNotice->text().contains(projectFiles)) << f.TestFileNotice->text().toStdString();
      const int fieldPlate = Logged("ED ");
      Click(f.Panel6);
      EXPECT_EQ(Logged("ED "), fieldPlate + 1);
    });
    EXPECT_EQ(Header(), "ORIGINAL");
  }
  // The file in its place: loaded at the next opening, the test unlocked.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Projectfiles")));
  WriteTestFile("Test0873.ps5", "BOARD873");
  messages.clear();
  InWindow(Testform0873, Formstart->Test08731, [&] {
    EXPECT_FALSE(Shown(missing));
    EXPECT_TRUE(Testform0873->SpeedButton1->isEnabled());
    EXPECT_FALSE(Testform0873->TestFileNotice->isVisible());
  });
  EXPECT_EQ(Header(), "BOARD873");
}

// The test parameter files the program ships: each logic-board window loads
// its own, and the write/read test takes it through the board and back.
TEST_F(LogicBoardTest, TheShippedTestFilesLoadAndGoThroughTheWriteReadTest) {
  Form1->ProgramDir = QStringLiteral(KAVEX_SOURCE_DIR);
  TParameterImage shipped{};
  ASSERT_TRUE(kavex::ReadProjectFile(QStringLiteral(KAVEX_SOURCE_DIR "/Projectfiles/Test0873.ps5"), shipped).ok());
  StartBoard("0873");
  const auto key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
  kavex::SetActiveConfigKey({key[0], key[1]});
  InWindow(Testform0873, Formstart->Test08731, [&] {
    TTestform0873& f = *Testform0873;
    for (const auto& m : messages) EXPECT_NE(m.caption, QStringLiteral("fehler")) << m.text.toStdString();
    EXPECT_EQ(std::memcmp(&ParamImage, &shipped, sizeof shipped), 0);
    ASSERT_TRUE(f.SpeedButton1->isEnabled());
    EXPECT_FALSE(f.TestFileNotice->isVisible());
    const int writes = Logged("22 "), reads = Logged("23 ");
    messages.clear();
    Click(f.SpeedButton1);
    EXPECT_EQ(Logged("22 ") - writes, 307);
    EXPECT_EQ(Logged("23 ") - reads, 307);
    // The board holds what the file holds, and that came back.
    for (int b = 0; b < 307; ++b)
      ASSERT_EQ(std::memcmp(sim.block(b).data(), kavex::ImageBlock(shipped, b).data(), 32), 0) << "block " << b;
    EXPECT_EQ(std::memcmp(&ParamImage.General, &shipped.General, sizeof shipped.General), 0);
    EXPECT_EQ(std::memcmp(&ParamImage.Curves, &shipped.Curves, sizeof shipped.Curves), 0);
    f.Close();
  });
}

TEST_F(LogicBoardTest, WithoutABoardActivationSaysSoAndTestsShowTheRs232Message) {
  road::SilentPty silent;
  kavex::Link().SetConverterType(QStringLiteral("0873"));
  kavex::TestSeam(kavex::Link()).ComPort->DeviceName = silent.path();
  kavex::TestSeam(kavex::Link()).ComPort->BaudRate = 9600;
  ASSERT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Open());
  InWindow(Testform0873, Formstart->Test08731, [&] {
    EXPECT_TRUE(Shown(QStringLiteral("Logikplatte nicht gefunden !!")));
    messages.clear();
    Click(Testform0873->Panel25);
    EXPECT_EQ(LastMessage(), QLatin1String(kRs232));
    EXPECT_TRUE(Testform0873->Panel25->isEnabled());
  });
}

// ---- second family --------------------------------------------------------------

class SecondFamilyTest : public LogicBoardTest {
 protected:
  // The board on the third of three port candidates.
  void OpenOnThirdPort() {
    const QString path = StartBoard("0918");
    UsePorts({silent1.path(), silent2.path(), path});
    path_ = path;
    kavex::TestSeam(kavex::Link()).ComPort->DeviceName = path;
    ASSERT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Open());
    WriteTestFile("Test0918.ps5", "BOARD918");
  }
  road::SilentPty silent1;
  road::SilentPty silent2;
  QString path_;
};

TEST_F(SecondFamilyTest, ProbeFindsTheBoardOnTheThirdPortAndAnalogAndAdcTestsRun) {
  OpenOnThirdPort();
  InWindow(Testform0918, Formstart->Test09181, [&] {
    TTestform0918& f = *Testform0918;
    EXPECT_EQ(f.Edit17->text(), path_);
    // The board's signal names as the window shows them.
    for (const auto& [name, text] : {std::pair{"LabelRef7", " U Ref"}, std::pair{"LabelIn3", "In3(U-ZK)"}}) {
      const QLabel* label = f.findChild<QLabel*>(QString::fromLatin1(name));
      ASSERT_NE(label, nullptr) << name;
      EXPECT_EQ(label->text(), QString::fromLatin1(text));
    }
    // One language per caption: German here.
    EXPECT_TRUE(
        f.Caption().endsWith(QStringLiteral("     verbunden mit:") + path_ + QStringLiteral("    Umformer Typ: 0918")))
        << f.Caption().toStdString();
    EXPECT_EQ(Formstart->Caption(), f.Caption());
    EXPECT_TRUE(Shown(Formstart->MsgConverterFound));
    EXPECT_EQ(Header(), "BOARD918");
    // The board's log: outputs released, then the probe's presence request.
    const auto log = sim.requestLogHex();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "EF 1F 0D");
    EXPECT_EQ(log[1], "01 00 00");

    // Analog I/O: output 2 reads back 0.1 V high.
    Knob("offset E9 0.1");
    messages.clear();
    std::size_t start = sim.requestLogHex().size();
    Click(f.Button5);
    EXPECT_EQ(LogFrom(start),
              (std::vector<std::string>{"E8 01 99", "E9 01 99", "EA 01 99", "E8 0E 65", "E9 0E 65", "EA 07 FF"}));
    EXPECT_EQ(ColorOf(f.Edit4), kWindowColor);
    EXPECT_EQ(ColorOf(f.Edit5), kRed);
    EXPECT_EQ(ColorOf(f.Edit6), kWindowColor);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fehler beim Prüfen der analogen I/O!"));
    Knob("clear");
    Click(f.Button5);
    EXPECT_EQ(LastMessage(), QStringLiteral("Analog I/O O.K.!"));

    // ADC inputs 3..7; input 6 reads 0.3 V high.
    Knob("offset E6 0.3");
    start = sim.requestLogHex().size();
    Click(f.Button7);
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"E4 01 99", "E4 07 FF", "E3 0D 2F", "E5 01 99", "E5 07 FF",
                                                        "E6 01 99", "E6 07 FF", "E7 0F FF"}));
    for (QLineEdit* e : {f.Edit11, f.Edit14, f.Edit12, f.Edit16}) EXPECT_EQ(ColorOf(e), kWindowColor);
    EXPECT_EQ(ColorOf(f.Edit10), kRed);
    EXPECT_EQ(f.Edit9->text(), QStringLiteral("5"));
    EXPECT_EQ(f.Edit8->text(), QStringLiteral("5,00"));

    // Spindle I/O starts with analog output 2 at 0 V.
    Knob("clear");
    start = sim.requestLogHex().size();
    Click(f.Button3);
    const auto io = LogFrom(start);
    ASSERT_FALSE(io.empty());
    EXPECT_EQ(io.front(), "E9 00 00");
    EXPECT_EQ(io.back(), "EE 1F 0D");

    // Keys: the closing frame comes in two pieces; it is judged when whole.
    Knob("closing 20 split");
    Click(f.Button1);
    EXPECT_EQ(LastMessage(), QStringLiteral("Tasten sind O.K.!"));

    // Brake chopper: a fault word, then a pass.
    Knob("word E1 1");
    Click(f.Panel22);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fehler beim Prüfen Bremschopper!"));
    Knob("clear");
    Click(f.Panel22);
    EXPECT_EQ(LastMessage(), QStringLiteral("Bremschopper O.K.!"));
  });
}

TEST_F(SecondFamilyTest, RelayRunningLightHasEightStepsAndANumberThatDoesNotConvertSendsNothing) {
  OpenOnThirdPort();
  InWindow(Testform0918, Formstart->Test09181, [&] {
    TTestform0918& f = *Testform0918;
    std::size_t start = sim.requestLogHex().size();
    ClickWhen([&] { return sim.requestLogHex().size() >= start + 8; }, f.Panel3);
    Click(f.Button2);
    const auto light = LogFrom(start);
    const std::vector<std::string> steps = {"EF 1E 0D", "EF 1D 0D", "EF 1B 0D", "EF 17 0D",
                                            "EF 0F 0D", "EF 3F 0D", "EF 5F 0D", "EF 9F 0D"};
    ASSERT_GE(light.size(), steps.size() + 1);
    EXPECT_EQ(std::vector<std::string>(light.begin(), light.begin() + 8), steps);
    EXPECT_EQ(light.back(), "EF 1F 0D");

    // Edit1 "abc": an error box, no request.
    start = sim.requestLogHex().size();
    messages.clear();
    f.Edit1->setText(QStringLiteral("abc"));
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(sim.requestLogHex().size(), start);
    // "12" is sent as 4095 and fails against 12 V.
    f.Edit1->setText(QStringLiteral("12"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(sim.requestLogHex().back(), "E8 0F FF");
    EXPECT_EQ(ColorOf(f.Edit4), kRed);
    // The lamp of REL7 sets bit 6 when lit.
    Click(f.ledauto[7]);
    EXPECT_EQ(sim.requestLogHex().back(), "EF 5F 0D");
  });
}

TEST_F(SecondFamilyTest, TheShippedTestFileLoads) {
  OpenOnThirdPort();
  Form1->ProgramDir = QStringLiteral(KAVEX_SOURCE_DIR);
  TParameterImage shipped{};
  ASSERT_TRUE(kavex::ReadProjectFile(QStringLiteral(KAVEX_SOURCE_DIR "/Projectfiles/Test0918.ps5"), shipped).ok());
  InWindow(Testform0918, Formstart->Test09181, [&] {
    for (const auto& m : messages) EXPECT_NE(m.caption, QStringLiteral("fehler")) << m.text.toStdString();
    EXPECT_TRUE(Testform0918->SpeedButton1->isEnabled());
    EXPECT_FALSE(Testform0918->TestFileNotice->isVisible());
    EXPECT_EQ(std::memcmp(&ParamImage, &shipped, sizeof shipped), 0);
  });
}

// A line lost while the window is open: its caption no longer says it is
// connected.
TEST_F(SecondFamilyTest, CaptionSaysWhenTheLineIsLost) {
  OpenOnThirdPort();
  bool ran = false;
  onModal = [&](kavex::KavexForm*) {
    TTestform0918& f = *Testform0918;
    ran = true;
    ASSERT_TRUE(f.Caption().contains(QStringLiteral("verbunden mit:"))) << f.Caption().toStdString();
    sim.hangUp();
    Click(f.Panel6);  // a test that asks the board
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.Caption().contains(QStringLiteral("nicht verbunden")); }, 5000))
        << f.Caption().toStdString();
    f.Close();
  };
  Formstart->Test09181->trigger();
  EXPECT_TRUE(ran);
}

// A test parameter file shorter than its record gets its box, and the
// activation ends there: no port is probed.
TEST_F(SecondFamilyTest, ADamagedTestFileEndsTheActivation) {
  OpenOnThirdPort();
  QFile short100(dir_.path() + QStringLiteral("/Projectfiles/Test0918.ps5"));
  ASSERT_TRUE(short100.open(QIODevice::WriteOnly | QIODevice::Truncate));
  short100.write(QByteArray("PSZ5") + QByteArray(96, ' '));
  short100.close();
  bool shown = false;
  onModal = [&](kavex::KavexForm* w) {
    ASSERT_EQ(w, Testform0918);
    shown = true;
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.startsWith(QStringLiteral("Fehler beim Einlesen der Datei !!\n")))
        << messages.back().text.toStdString();
    EXPECT_TRUE(messages.back().text.contains(QStringLiteral("100"))) << messages.back().text.toStdString();
    EXPECT_FALSE(Shown(Formstart->MsgConverterFound));
    EXPECT_FALSE(Shown(Formstart->MsgNoConverterFound));
    EXPECT_FALSE(Testform0918->SpeedButton1->isEnabled());
    for (const std::string& r : sim.requestLogHex()) EXPECT_NE(r, "01 00 00") << "a port was probed";
  };
  Formstart->Test09181->trigger();
  EXPECT_TRUE(shown);
  EXPECT_NE(Header(), "BOARD918");
}

TEST_F(SecondFamilyTest, NoBoardOnAnyPortSaysSo) {
  UsePorts({silent1.path()});
  kavex::Link().SetConverterType(QStringLiteral("0918"));
  InWindow(Testform0918, Formstart->Test09181, [&] {
    EXPECT_TRUE(Shown(Formstart->MsgNoConverterFound));
    EXPECT_FALSE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  });
}

}  // namespace

}  // namespace logicboard_sim_test
}  // namespace
