// The power-stage test window against a simulated 0743 (0714, 0767) on a
// pseudo-terminal: the requests on the wire in their order, read-outs,
// lamps, the test file and the windows it opens.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/paramimage.h"
#include "common/projectfile.h"
#include "curves/sp_1.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "monitor/startform74.h"
#include "production/testfile.h"
#include "production/umformertest0743.h"
#include "support/core/linkseam.h"
#include "support/file_messages.h"
#include "support/road_support.h"
#include "support/typed_inputs.h"

namespace {
namespace powerstage_sim_test {

namespace {

using kavex::sim::SimOptions;

class PowerStageTest : public SimulatedConverterTest<road::RoadTest> {
 protected:
  void SetUp() override {
    road::RoadTest::SetUp();
    oldDir_ = QDir::currentPath();
    TUmformertest74::CycleIntervalMs = 10;
    ASSERT_TRUE(dir_.isValid());
    Form1->ProgramDir = dir_.path();
    QDir(dir_.path()).mkdir(QStringLiteral("Projectfiles"));
  }
  void TearDown() override {
    CloseAndStop();
    TUmformertest74::CycleIntervalMs = 200;
    QDir::setCurrent(oldDir_);
    SimulatedConverterTest::TearDown();
  }

  QString FilePath(const char* name) const {
    return dir_.path() + QStringLiteral("/Projectfiles/") + QLatin1String(name);
  }
  // A test parameter file whose header text starts with `marker`.
  void WriteTestFile(const char* name, const char* marker) {
    TParameterImage image{};
    std::memcpy(image.Magic, "PSZ5", 4);
    std::memset(image.HeaderText, ' ', sizeof image.HeaderText);
    std::memcpy(image.HeaderText, marker, std::strlen(marker));
    std::memcpy(image.Curve(1).SpindleName, "PRUEFSPINDEL", 12);
    ASSERT_TRUE(kavex::WriteProjectFile(FilePath(name), image));
  }
  void WriteRaw(const char* name, const QByteArray& bytes) {
    QFile f(FilePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // A converter of the older generation at 9600 baud, the port open on it.
  void StartConverter(const char* type) {
    SimOptions o;
    o.typeCode = type;
    o.generation = kavex::sim::Generation::Older;
    o.baud = 9600;
    const QString path = StartSim(sim, o);
    Knob("selftest 003F 20");
    kavex::Link().SetConverterType(QString::fromLatin1(type));
    const auto key = sim.withModel([](kavex::sim::ConverterModel& m) { return m.configKey(); });
    kavex::SetActiveConfigKey({key[0], key[1]});
    OpenLinkPort(path, 9600);
  }
  void Knob(const std::string& line) {
    const bool ok =
        sim.withModel([&](kavex::sim::ConverterModel& m) { return kavex::sim::applyPowerStageLine(m, line); });
    ASSERT_TRUE(ok) << line;
  }

  // Runs the window messages until `done` holds; a generous limit only keeps
  // a broken test from hanging.
  static bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > limitMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  std::vector<std::string> Log() const { return sim.requestLogHex(); }
  std::vector<std::string> LogFrom(std::size_t start) const {
    const auto all = Log();
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(start, all.size())), all.end());
  }
  // Waits until `n` more cycles have begun after `start` and ended (the next
  // one has begun), and returns the requests of those cycles, one list each.
  std::vector<std::vector<std::string>> Cycles(std::size_t start, int n) {
    std::vector<std::vector<std::string>> cycles;
    const bool ok = WaitUntil([&] {
      cycles.clear();
      for (const std::string& r : LogFrom(start)) {
        if (r == "0C 9B 02") cycles.emplace_back();
        if (!cycles.empty()) cycles.back().push_back(r);
      }
      return int(cycles.size()) > n;
    });
    EXPECT_TRUE(ok) << "cycles did not come";
    if (int(cycles.size()) > n) cycles.resize(std::size_t(n));
    return cycles;
  }
  // The first cycle that sends a request starting with `head`, once it has
  // ended (the next one has begun).
  std::vector<std::string> CycleWith(std::size_t start, const std::string& head) {
    std::vector<std::string> found;
    const bool ok = WaitUntil([&] {
      std::vector<std::vector<std::string>> cycles;
      for (const std::string& r : LogFrom(start)) {
        if (r == "0C 9B 02") cycles.emplace_back();
        if (!cycles.empty()) cycles.back().push_back(r);
      }
      for (std::size_t i = 0; i + 1 < cycles.size(); ++i)
        if (Has(cycles[i], head)) {
          found = cycles[i];
          return true;
        }
      return false;
    });
    EXPECT_TRUE(ok) << "no cycle with " << head;
    return found;
  }
  static bool Has(const std::vector<std::string>& log, const std::string& head) {
    for (const auto& r : log)
      if (r.rfind(head, 0) == 0) return true;
    return false;
  }
  bool Shown(const QString& text) const { return MessageTexts().contains(text); }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  // On the round indicator: a radio button takes clicks there and on its text.
  static void ClickRadio(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
  // One cycle at once (the cycle timer off), and the requests it sent. What
  // it read shows once what followed it has judged it (the quiet after it).
  std::vector<std::string> OneCycle(TUmformertest74& f) {
    const std::size_t start = Log().size();
    f.SetTimer1(false);
    f.Timer1Timer();
    const std::vector<std::string> sent = LogFrom(start);
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.ReadoutsWaiting(); }, 5000)) << "the cycle's words never showed";
    return sent;
  }
  static std::string Header() { return std::string(ParamImage.HeaderText, 8); }

  QTemporaryDir dir_;
  QString oldDir_;
};

// ---- activation, cycle and commands --------------------------------------------------------------

// A line lost while the window is open: its caption no longer says it is
// connected.
TEST_F(PowerStageTest, CaptionSaysWhenTheLineIsLost) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    ASSERT_TRUE(f.Caption().contains(QStringLiteral("verbunden mit:"))) << f.Caption().toStdString();
    sim.hangUp();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.Caption().contains(QStringLiteral("nicht verbunden")); }, 5000))
        << f.Caption().toStdString();
    EXPECT_FALSE(f.Caption().contains(QStringLiteral("verbunden mit:")));
    f.Close();
  });
}

TEST_F(PowerStageTest, ActivationCycleAndCommandsOnTheWire) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    // Activation: the found box, the validity query alone, then the first
    // cycle switches everything off.
    EXPECT_TRUE(Shown(Formstart->MsgConverterFound));
    // One language per caption: German here.
    EXPECT_TRUE(f.Caption().endsWith(QStringLiteral("     verbunden mit:") + sim.path().c_str() +
                                     QStringLiteral("    Umformer Typ: 0743")))
        << f.Caption().toStdString();
    EXPECT_EQ(Formstart->Caption(), f.Caption());
    EXPECT_EQ(f.Edit1->text(), QString::fromStdString(sim.path()));
    // The loaded test file's current curve.
    EXPECT_TRUE(f.Panel1->text().contains(QStringLiteral("PRUEFSPINDEL"))) << f.Panel1->text().toStdString();
    EXPECT_EQ(f.Label36->text(), QStringLiteral("1"));
    const auto first = Cycles(0, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(Log()[0], "2E");
    EXPECT_EQ(first[0], (std::vector<std::string>{"0C 9B 02", "0C 29 02", "0C 85 02", "2C 85 02"}));
    EXPECT_EQ(first[1], (std::vector<std::string>{"0C 9B 02", "0C 29 02", "0C 85 02"}));
    EXPECT_EQ(f.panel6->text(), QStringLiteral("Start/Stop"));
    EXPECT_EQ(f.Button6->text(), QStringLiteral("0"));

    // From here one cycle at a time, so each one's requests and results show.
    f.SetTimer1(false);

    // "EIN" at 5 V, then 7 V.
    Click(f.Button1);
    EXPECT_EQ(OneCycle(f), (std::vector<std::string>{"0C 9B 02", "0C 29 02", "0C 85 02", "05 32 00"}));
    f.SpinEdit1->selectAll();
    QTest::keyClicks(f.SpinEdit1, QStringLiteral("7"));
    QTest::keyClick(f.SpinEdit1, Qt::Key_Return);
    EXPECT_EQ(OneCycle(f).back(), "05 46 00");
    EXPECT_EQ(OneCycle(f).size(), 3u);
    // The DC link comes up and shows in whole volts.
    f.SetTimer1(true);
    EXPECT_TRUE(WaitUntil([&] { return f.Button6->text().toInt() >= 6; })) << f.Button6->text().toStdString();
    f.SetTimer1(false);

    // "Aus": only "all off", at the click, and a changed set voltage stays home.
    std::size_t before = Log().size();
    Click(f.Button12);
    EXPECT_EQ(LogFrom(before), (std::vector<std::string>{"2C 85 02"}));
    EXPECT_EQ(OneCycle(f).size(), 3u);
    f.SpinEdit1->selectAll();
    QTest::keyClicks(f.SpinEdit1, QStringLiteral("3"));
    QTest::keyClick(f.SpinEdit1, Qt::Key_Return);
    EXPECT_EQ(OneCycle(f).size(), 3u);
    EXPECT_EQ(f.State.DcLinkSetValue, 30);

    // "T1-T5", then "Alles Null" before the next cycle: "all off" at the
    // click, as "Aus" sends it, and the pair chosen before it never goes out.
    ClickRadio(f.RadioButton5);
    before = Log().size();
    ClickRadio(f.RadioButton3);
    EXPECT_EQ(LogFrom(before), (std::vector<std::string>{"2C 85 02"}));
    ClickRadio(f.RadioButton3);  // already selected: nothing more
    EXPECT_EQ(OneCycle(f), (std::vector<std::string>{"0C 9B 02", "0C 29 02", "0C 85 02"}));
    // A pair chosen afterwards goes out with the next cycle.
    ClickRadio(f.RadioButton5);
    EXPECT_EQ(OneCycle(f).back(), "29 85 02");
    ClickRadio(f.RadioButton3);

    // The self-test: 0x002D → T1, T3, T4, T6 good.
    Knob("selftest 002D 20");
    Click(f.Button11);
    EXPECT_EQ(OneCycle(f).back(), "2D 85 02");
    const std::array<QColor, 6> expected = {kavex::powerstage::kLampGreen, kavex::powerstage::kLampRed,
                                            kavex::powerstage::kLampGreen, kavex::powerstage::kLampGreen,
                                            kavex::powerstage::kLampRed,   kavex::powerstage::kLampGreen};
    for (std::size_t n = 0; n < 6; ++n) EXPECT_EQ(f.ResultPanels[n]->Color(), expected[n]) << "T" << n + 1;
    EXPECT_EQ(f.panel6->text(), QStringLiteral("Start/Stop"));

    // A read without answer: "Fehler !" for that cycle; the others still go out.
    Knob("silence-at 2");
    EXPECT_EQ(OneCycle(f).size(), 3u);
    EXPECT_EQ(f.panel6->text(), QStringLiteral("Fehler !"));
    Knob("powerstage-clear");

    // ESC: "all off" at once, then a final cycle of its own and one of the
    // close, each with everything off; the window closes.
    f.SetTimer1(true);
    const std::size_t start = Log().size();
    Click(f.Passoverbtn2);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Timer1On());
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"2C 85 02", "0C 9B 02", "0C 29 02", "0C 85 02", "2C 85 02",
                                                        "0C 9B 02", "0C 29 02", "0C 85 02", "2C 85 02"}));
    EXPECT_FALSE(f.State.DcLinkOn);
  });
  EXPECT_EQ(Formstart->TestMenuFlag, 0);
  // Nothing goes out after closing.
  const std::size_t closed = Log().size();
  Pump(100);
  EXPECT_EQ(Log().size(), closed);
}

// An answer cut short is no answer: whatever the cycle reads of it (the
// self-test's result word, a live value, the echo of a command) needs all
// three bytes. The request fails: panel6 red with "Fehler !" for the rest of
// the cycle, and nothing of the bytes that came, or of what the reply frame
// held before, shows. The next whole cycle is green again.
TEST_F(PowerStageTest, AnAnswerCutShortFailsItsRequestAndShowsNothingOfIt) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    Cycles(0, 1);
    f.SetTimer1(false);
    using kavex::powerstage::kLampGreen;
    using kavex::powerstage::kLampGrey;
    using kavex::powerstage::kLampRed;
    // The lamps of a whole self-test with the word 0x002D.
    const std::array<QColor, 6> whole = {kLampGreen, kLampRed, kLampGreen, kLampGreen, kLampRed, kLampGreen};
    std::array<QColor, 6> allGrey;
    allGrey.fill(kLampGrey);
    const auto lamps = [&f] {
      std::string names;
      for (kavex::TPanel* p : f.ResultPanels) names += p->Color().name().toStdString() + " ";
      return names;
    };
    const auto named = [](const std::array<QColor, 6>& colours) {
      std::string names;
      for (const QColor& c : colours) names += c.name().toStdString() + " ";
      return names;
    };
    struct Case {
      const char* knob;     // how the converter cuts its answer
      const char* request;  // the request it cuts, as the cycle sends it
      QWidget* click;       // what the user clicks first (none: the reads of every cycle)
      bool radio;           // `click` is a radio button
      std::array<QColor, 6> lamps;
    };
    const Case cases[] = {
        {"selftest-short", "2D 85 02", f.Button11, false, allGrey},
        {"short 2D 2", "2D 85 02", f.Button11, false, allGrey},
        {"short 0C 2", "0C 9B 02", nullptr, false, whole},
        {"short 29 1", "29 85 02", f.RadioButton5, true, whole},
        {"short 05 2", "05 32 00", f.Button1, false, whole},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.knob);
      Knob("powerstage-clear");
      Knob("selftest 002D 20");
      // The slip shows raw: a read that took any byte of the cut answer
      // would show something else than 258.
      Knob("script 285 0102 0777");
      Click(f.Button11);
      OneCycle(f);
      ASSERT_EQ(f.panel6->text().toStdString(), "Start/Stop");
      ASSERT_EQ(lamps(), named(whole));
      ASSERT_EQ(f.Panel11->text().toStdString(), "258");
      const std::string dcLink = f.Button6->text().toStdString(), current = f.Panel2->text().toStdString();

      Knob(c.knob);
      if (c.radio) ClickRadio(static_cast<QRadioButton*>(c.click));
      else if (c.click) Click(c.click);
      EXPECT_TRUE(Has(OneCycle(f), c.request));
      EXPECT_EQ(f.panel6->text().toStdString(), "Fehler !");
      EXPECT_EQ(f.panel6->Color().name().toStdString(), "#ff0000");
      EXPECT_EQ(lamps(), named(c.lamps));
      if (!c.click) {
        EXPECT_EQ(f.Button6->text().toStdString(), dcLink);
        EXPECT_EQ(f.Panel2->text().toStdString(), current);
        EXPECT_EQ(f.Panel11->text().toStdString(), "258");
      }

      // The next whole cycle makes panel6 green again; the lamps stay as they are.
      Knob("powerstage-clear");
      OneCycle(f);
      EXPECT_EQ(f.panel6->text().toStdString(), "Start/Stop");
      EXPECT_EQ(f.panel6->Color().name().toStdString(), "#00ff00");
      EXPECT_EQ(lamps(), named(c.lamps));
      // Back to "Alles Null" and the DC link off for the next case.
      Click(f.Button12);
      ClickRadio(f.RadioButton3);
      OneCycle(f);
    }
    f.Close();
  });
}

TEST_F(PowerStageTest, InvalidCurvesOfferTheWriteOfTheTestData) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  Knob("invalid 0005");
  messageAnswers = {kavex::IDOK, kavex::IDCANCEL};  // the found box, then Cancel
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "2E");
    EXPECT_FALSE(Has(log, "22 "));
    Umformertest74->Close();
  });
  const QString text = Formstart->MsgNoValidDataInConverter + QStringLiteral("1010000000000000");
  ASSERT_TRUE(Shown(text));
  EXPECT_EQ(messages.back().flags, kavex::MB_OKCANCEL_EXCL);
  EXPECT_EQ(messages.back().caption, Formstart->MsgCaptionAttention);

  // OK writes the whole test parameter set: 307 blocks.
  sim.clearRequestLog();
  messages.clear();
  messageAnswers = {kavex::IDOK, kavex::IDOK};
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    EXPECT_EQ(CountStartingWith(Log(), "22 "), 307);
    EXPECT_EQ(std::memcmp(sim.block(256).data(), &ParamImage.General, 32), 0);
    Umformertest74->Close();
  });
  EXPECT_TRUE(Shown(text));
}

TEST_F(PowerStageTest, WriteButtonWritesTheTestDataWithoutACycleInside) {
  StartConverter("0714");
  WriteTestFile("Test0714.ps5", "PS0714");
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    Cycles(0, 1);
    // Clicked while a cycle waits for its self-test answer: the write runs
    // after the cycle.
    Knob("selftest 003F 200");
    const std::size_t start = Log().size();
    auto* clicker = new QTimer(&f);
    clicker->setInterval(5);
    QObject::connect(clicker, &QTimer::timeout, clicker, [&, clicker] {
      if (!Has(LogFrom(start), "2D ")) return;
      clicker->stop();
      Click(f.WriteButton);
    });
    clicker->start();
    Click(f.Button11);
    ASSERT_TRUE(WaitUntil([&] { return CountStartingWith(LogFrom(start), "22 ") == 307; }, 60000));
    const auto log = LogFrom(start);
    // No read between the self-test and the last block.
    std::size_t i = 0;
    while (i < log.size() && log[i].rfind("2D", 0) != 0) ++i;
    ASSERT_LT(i + 1, log.size());
    EXPECT_EQ(log[i + 1].substr(0, 2), "10");
    EXPECT_EQ(Formstart->TestBusy, 0);
    EXPECT_TRUE(f.Timer1On());
    Cycles(Log().size(), 1);
    delete clicker;
    f.Close();
  });
}

// ---- test files -------------------------------------------------------------------------------------

TEST_F(PowerStageTest, TestFileLoadsWithItsPathAndBadFilesChangeNothing) {
  StartConverter("0743");
  Knob("invalid 0005");  // the converter would like its test data
  std::memcpy(ParamImage.HeaderText, "BEFORE..", 8);
  ParamImage.Magic[0] = 'P';
  const TParameterImage before = ParamImage;
  const QString missing = kavex::testfile::MissingText(QStringLiteral("Test0743.ps5"));
  const QString projectFiles = QDir::toNativeSeparators(dir_.path() + QStringLiteral("/Projectfiles"));
  ASSERT_TRUE(missing.contains(projectFiles));
  struct Case {
    const char* what;
    std::function<void()> make;
    QString text;
    bool ends = false;  // the activation ends after the box
  };
  // Each message names the file on a second line, with the reason when there is one.
  const QString file = FilePath("Test0743.ps5");
  const QString unreadable = QStringLiteral("Fehler beim Einlesen der Datei !!");
  const std::vector<Case> cases = {
      {"missing", [] {}, missing},
      {"no folder", [&] { ASSERT_TRUE(QDir(dir_.path() + QStringLiteral("/Projectfiles")).removeRecursively()); },
       missing},
      {"short", [&] { WriteRaw("Test0743.ps5", QByteArray("PSZ5", 4) + QByteArray(100, ' ')); },
       FileMessageText(unreadable, file, QStringLiteral("104 Bytes, der Datensatz hat 12092")), true},
      {"wrong magic", [&] { WriteRaw("Test0743.ps5", QByteArray("XXXX", 4) + QByteArray(12088, ' ')); },
       FileMessageText(QStringLiteral("Dies ist keine gültige Parameterdatei  !!"), file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(dir_.path()).mkdir(QStringLiteral("Projectfiles"));
    QFile::remove(FilePath("Test0743.ps5"));
    c.make();
    messages.clear();
    sim.clearRequestLog();
    InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
      TUmformertest74& f = *Umformertest74;
      // The test runs without its data (not on a damaged file); writing them
      // is locked, and the window says why.
      if (!c.ends) Cycles(0, 1);
      EXPECT_EQ(f.Timer1On(), !c.ends);
      EXPECT_FALSE(f.WriteButton->isEnabled());
      EXPECT_TRUE(f.TestFileNotice->isVisible());
      EXPECT_TRUE(f.TestFileNotice->text().contains(projectFiles + QDir::separator() + QStringLiteral("Test0743.ps5")))
          << f.TestFileNotice->text().toStdString();
      f.Close();
    });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().text, c.text);
    EXPECT_EQ(messages.front().caption, QStringLiteral("fehler"));
    EXPECT_EQ(std::memcmp(&ParamImage, &before, sizeof before), 0);
    EXPECT_EQ(Shown(Formstart->MsgConverterFound), !c.ends);
    // No offer to write test data that are not there.
    EXPECT_FALSE(Has(Log(), "2E"));
    EXPECT_FALSE(Shown(Formstart->MsgNoValidDataInConverter + QStringLiteral("1010000000000000")));
  }

  // A good file: its full path over the start of the project and note texts.
  WriteTestFile("Test0743.ps5", "PS0743");
  messages.clear();
  messageAnswers = {kavex::IDOK, kavex::IDCANCEL};  // the found box, then no write
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    EXPECT_TRUE(Umformertest74->WriteButton->isEnabled());
    EXPECT_FALSE(Umformertest74->TestFileNotice->isVisible());
    Umformertest74->Close();
  });
  EXPECT_TRUE(Shown(Formstart->MsgNoValidDataInConverter + QStringLiteral("1010000000000000")));
  const QByteArray path = FilePath("Test0743.ps5").toLocal8Bit();
  ASSERT_LE(path.size(), 128);
  EXPECT_EQ(QByteArray(ParamImage.HeaderText, int(path.size())), path);
  EXPECT_EQ(QByteArray(ParamImage.General.NoteText, int(path.size())), path);
  EXPECT_EQ(std::memcmp(&ParamImageBackup, &before, sizeof before), 0);
  EXPECT_EQ(QDir::currentPath(), QFileInfo(dir_.path() + QStringLiteral("/Projectfiles")).canonicalFilePath());
}

// The test parameter files the program ships: loaded by the test of their
// type and written to the converter by "Schreibe Testdaten".
TEST_F(PowerStageTest, TheShippedTestFilesLoadAndAreWritten) {
  Form1->ProgramDir = QStringLiteral(KAVEX_SOURCE_DIR);
  for (const char* type : {"0743", "0714"}) {
    SCOPED_TRACE(type);
    const QString name = QStringLiteral("Test%1.ps5").arg(QLatin1String(type));
    TParameterImage shipped{};
    ASSERT_TRUE(kavex::ReadProjectFile(QStringLiteral(KAVEX_SOURCE_DIR "/Projectfiles/") + name, shipped).ok());
    StartConverter(type);
    messages.clear();
    InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
      TUmformertest74& f = *Umformertest74;
      for (const auto& m : messages) EXPECT_NE(m.caption, QStringLiteral("fehler")) << m.text.toStdString();
      EXPECT_EQ(std::memcmp(&ParamImage.General.Ident, &shipped.General.Ident, sizeof shipped.General.Ident), 0);
      EXPECT_EQ(std::memcmp(&ParamImage.Curves, &shipped.Curves, sizeof shipped.Curves), 0);
      EXPECT_TRUE(f.Panel1->text().contains(QStringLiteral("HSK-E25 60000"))) << f.Panel1->text().toStdString();
      ASSERT_TRUE(f.WriteButton->isEnabled());
      EXPECT_FALSE(f.TestFileNotice->isVisible());
      const std::size_t start = Log().size();
      Click(f.WriteButton);
      ASSERT_TRUE(WaitUntil([&] { return CountStartingWith(LogFrom(start), "22 ") == 307; }, 60000));
      // The converter holds the test parameters.
      for (int b = 256; b <= 306; ++b)
        ASSERT_EQ(std::memcmp(sim.block(b).data(), kavex::ImageBlock(ParamImage, b).data(), 32), 0) << "block " << b;
      EXPECT_EQ(std::memcmp(sim.block(0).data(), kavex::ImageBlock(shipped, 0).data(), 32), 0);
      f.Close();
    });
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
  }
}

TEST_F(PowerStageTest, Type0767LoadsNoFileAndIsPolledAlike) {
  StartConverter("0767");
  WriteTestFile("Test0743.ps5", "PS0743");
  const TParameterImage before = ParamImage;
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    const auto cycles = Cycles(0, 1);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0], (std::vector<std::string>{"0C 9B 02", "0C 29 02", "0C 85 02", "2C 85 02"}));
    // Escape closes with "all off" at once (a set value still pending stays
    // home), then the final cycle of the close; any key ends the busy flag.
    Click(Umformertest74->Button1);
    Formstart->TestBusy = 1;
    const std::size_t start = Log().size();
    Umformertest74->Button11->setFocus();
    QTest::keyClick(Umformertest74->Button11, Qt::Key_Escape);
    EXPECT_FALSE(Umformertest74->isVisible());
    EXPECT_EQ(Formstart->TestBusy, 0);
    EXPECT_EQ(LogFrom(start), (std::vector<std::string>{"2C 85 02", "0C 9B 02", "0C 29 02", "0C 85 02", "2C 85 02"}));
  });
  EXPECT_EQ(std::memcmp(&ParamImage, &before, sizeof before), 0);
  EXPECT_EQ(messages.size(), 1u);  // only the found box
}

TEST_F(PowerStageTest, OfflineWithoutConverterShowsTheBoxAndDoesNotPoll) {
  Form1->Offline = 1;
  kavex::Link().SetConverterType(QStringLiteral("0743"));
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    EXPECT_FALSE(Umformertest74->Timer1On());
    Umformertest74->Close();
  });
  EXPECT_TRUE(Shown(Formstart->MsgSystemOffline));
}

TEST_F(PowerStageTest, EachResultLampSitsBesideItsOwnTransistorAndEachReadoutUnderItsLabel) {
  Form1->Offline = 1;
  kavex::Link().SetConverterType(QStringLiteral("0743"));
  // The model chooser of the search closes at once.
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    const auto rect = [&](const char* name) {
      auto* c = f.findChild<QWidget*>(QString::fromLatin1(name));
      EXPECT_NE(c, nullptr) << name;
      return c ? QRect(c->mapTo(&f, QPoint(0, 0)), c->size()) : QRect();
    };
    // Read from left to right: T1 lamp1 T2 lamp2 ..., each lamp nearer to its
    // own name than to the next one, all on one line.
    const char* const lamps[] = {"Panel8", "Panel9", "Panel10", "Panel12", "Panel13", "Panel14"};
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(n + 1);
      const QRect label = rect(QStringLiteral("LabelT%1").arg(n + 1).toLatin1().constData());
      const QRect lamp = rect(lamps[n]);
      EXPECT_LT(label.right(), lamp.left());
      EXPECT_LE(std::abs(label.center().y() - lamp.center().y()), 3);
      if (n < 5) {
        const QRect next = rect(QStringLiteral("LabelT%1").arg(n + 2).toLatin1().constData());
        EXPECT_LT(lamp.right(), next.left());
        EXPECT_LT(lamp.left() - label.right(), next.left() - lamp.right());
      }
    }
    // Every read-out and switch stands under its label.
    const std::pair<const char*, const char*> under[] = {{"LabelUZkSoll", "SpinEdit1"},
                                                         {"LabelUZkIst", "Button6"},
                                                         {"LabelSchalteZk", "Button1"},
                                                         {"LabelIges", "Panel2"},
                                                         {"LabelSchlupf", "Panel11"}};
    for (auto [label, value] : under) {
      SCOPED_TRACE(value);
      const QRect l = rect(label), v = rect(value);
      EXPECT_LT(l.bottom(), v.top());
      EXPECT_GE(l.left(), v.left() - 2);
      EXPECT_LE(l.left(), v.right());
    }
    // "Start Test" is a button among buttons; "Edit" lies within its panel, clear of the curve name.
    EXPECT_LE(f.Button11->height(), f.Button1->height() + 4);
    EXPECT_TRUE(rect("Panel3").contains(rect("Label34")));
    EXPECT_FALSE(rect("Panel1").intersects(rect("Panel3")));
    f.Close();
  });
}

// ---- windows opened from the test --------------------------------------------------------------------

TEST_F(PowerStageTest, Panel6OpensTheStartStopPanelWithTheCycleStopped) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    Cycles(0, 1);
    startform0743->VoltageSum = startform0743->CurrentAvg = 123;
    ClickRadio(f.RadioButton1);
    const std::size_t start = Log().size();
    InWindow(
        startform0743, [&] { Click(f.panel6); },
        [&] {
          EXPECT_FALSE(Umformertest74->Timer1On());
          EXPECT_FALSE(Umformertest74->Timer1->isActive());
          EXPECT_TRUE(startform0743->Timer11On());
          EXPECT_EQ(startform0743->VoltageSum, 0);
          EXPECT_EQ(startform0743->CurrentAvg, 0);
          EXPECT_TRUE(Umformertest74->RadioButton3->isChecked());
          startform0743->Close();
        });
    EXPECT_FALSE(startform0743->Timer11On());
    EXPECT_TRUE(f.Timer1On());
    // "Alles Null" was selected: "all off" went out at once, before the
    // panel opened, and T2-T4, chosen before it, not even with the whole
    // cycle after the panel.
    CycleWith(start, "0C 85 02");
    const auto sent = LogFrom(start);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().substr(0, 2), "2C");
    EXPECT_EQ(CountStartingWith(sent, "26"), 0);
    f.Close();
  });
}

TEST_F(PowerStageTest, TheStartStopPanelShowsTheSetPointThatStartSends) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    Cycles(0, 1);
    InWindow(
        startform0743, [&] { Click(Umformertest74->panel6); },
        [&] {
          Tstartform0743& p = *startform0743;
          // A fresh program run: the field and the slider show the 0 that goes out.
          EXPECT_EQ(p.SpinEdit2->value(), 0);
          EXPECT_EQ(p.SpinEdit2->text(), QStringLiteral("0"));
          EXPECT_EQ(p.TrackBar1->value(), 0);
          const std::size_t start = Log().size();
          Click(p.Panel5);  // START
          ASSERT_TRUE(WaitUntil([&] { return Has(LogFrom(start), "0C 6D 02"); }));
          const auto sent = LogFrom(start);
          ASSERT_FALSE(sent.empty());
          EXPECT_EQ(sent.front(), "24");
          EXPECT_TRUE(Has(sent, "01 00 00"));
          // A set-point typed by the user goes out as it shows.
          p.SpinEdit2->setFocus();
          p.SpinEdit2->selectAll();
          QTest::keyClicks(p.SpinEdit2, QStringLiteral("12000"));
          QTest::keyClick(p.SpinEdit2, Qt::Key_Return);
          const std::size_t typed = Log().size();
          ASSERT_TRUE(WaitUntil([&] { return Has(LogFrom(typed), "01 B0 04"); }));
          EXPECT_EQ(p.TrackBar1->value(), 12000);
          p.Close();
        });
    Umformertest74->Close();
  });
}

// "U Zk soll" with the DC link on: a typed set voltage is the number meant
// in the interface's language whatever the system's locale, taken as whole
// volts within 0..20, and goes out once it is confirmed (Enter, leaving the
// field, an arrow key), never digit by digit: typing 15 sends no 1 V first.
TEST_F(PowerStageTest, ATypedSetVoltageGoesOutOnceConfirmedAsTheNumberMeant) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  const QLocale saved;
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    Cycles(0, 1);
    f.SetTimer1(false);
    Click(f.Button1);  // "EIN"
    EXPECT_EQ(OneCycle(f).back(), "05 32 00");
    const auto volts = [](const std::vector<std::string>& cycle) {
      std::vector<int> out;
      for (const std::string& r : cycle)
        if (r.rfind("05 ", 0) == 0)
          out.push_back((std::stoi(r.substr(3, 2), nullptr, 16) + 256 * std::stoi(r.substr(6, 2), nullptr, 16)) / 10);
      return out;
    };
    const auto enter = [&] {
      Click(f.SpinEdit1);
      ASSERT_TRUE(QTest::qWaitFor([&] { return f.SpinEdit1->hasFocus(); }, 5000));
      QTest::keyClick(f.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    };
    constexpr int kReset = 7;  // no input gives it
    for (const typed::Setting& setting : typed::kSettings) {
      SCOPED_TRACE(typed::Name(setting));
      typed::Use(setting);
      for (const QString& text : typed::Inputs(20)) {
        SCOPED_TRACE("typed '" + text.toStdString() + "'");
        // A value the program puts into the field is not the user's: it is not sent.
        f.SpinEdit1->setValue(kReset);
        EXPECT_TRUE(volts(OneCycle(f)).empty());
        ASSERT_NO_FATAL_FAILURE(enter());
        QTest::keyClicks(f.SpinEdit1, text);
        if (text.isEmpty()) QTest::keyClick(f.SpinEdit1, Qt::Key_Delete);
        EXPECT_TRUE(volts(OneCycle(f)).empty()) << "sent before it was confirmed";
        QTest::keyClick(f.SpinEdit1, Qt::Key_Return);
        const std::vector<int> sent = volts(OneCycle(f));
        if (const std::optional<double> meant = typed::Meant(text, setting.language, kavex::Grouping::Accepted)) {
          EXPECT_EQ(sent, std::vector<int>{typed::Whole(*meant, 0, 20)});
          EXPECT_TRUE(f.SpinEdit1->Mark().isEmpty()) << f.SpinEdit1->Mark().toStdString();
        } else {
          EXPECT_TRUE(sent.empty());
          EXPECT_EQ(f.SpinEdit1->value(), kReset);
          EXPECT_FALSE(f.SpinEdit1->Mark().isEmpty()) << "no visible refusal";
        }
      }
    }
    typed::Use({0, "de_DE"});
    QLocale::setDefault(saved);
    TakeUserLocale();

    // 15 typed key by key: nothing goes out before the confirmation, then one
    // request, whichever way the user confirms.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Tab), int(Qt::Key_Up)}) {
      SCOPED_TRACE(key);
      f.SpinEdit1->setValue(kReset);
      OneCycle(f);
      ASSERT_NO_FATAL_FAILURE(enter());
      for (const char c : {'1', '5'}) {
        QTest::keyClick(f.SpinEdit1, c);
        EXPECT_TRUE(volts(OneCycle(f)).empty()) << "sent while typing";
      }
      QTest::keyClick(f.SpinEdit1, Qt::Key(key));
      std::vector<std::string> after = OneCycle(f);
      const std::vector<std::string> next = OneCycle(f);
      after.insert(after.end(), next.begin(), next.end());
      EXPECT_EQ(volts(after), std::vector<int>{key == Qt::Key_Up ? 16 : 15});
    }
    f.Close();
  });
}

TEST_F(PowerStageTest, CurvePanelOpensTheEditorAndEnterReopensThePort) {
  StartConverter("0743");
  WriteTestFile("Test0743.ps5", "PS0743");
  InWindow(Umformertest74, Formstart->Umformertest_0743, [&] {
    TUmformertest74& f = *Umformertest74;
    // The cycle rests while the curve editor is open.
    InWindow(
        Formkennlinien, [&] { Click(f.Panel1); }, [&] { EXPECT_FALSE(f.Timer1On()); });
    EXPECT_TRUE(f.Timer1On());
    // Enter in Edit1: the port opens again at 9600 8N1 on the typed device.
    f.Edit1->setText(QString::fromStdString(sim.path()));
    f.Edit1->setFocus();
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return !f.Memo1->toPlainText().isEmpty(); }));
    EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("Device ready: ") + QString::fromStdString(sim.path()));
    EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->BaudRate, 9600);
    f.Edit1->setText(QStringLiteral("/nonexistent/port"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil(
        [&] { return f.Memo1->toPlainText().contains(QStringLiteral("Fehler beim Init von/nonexistent/port")); }));
    f.Close();
  });
}

}  // namespace

}  // namespace powerstage_sim_test
}  // namespace
