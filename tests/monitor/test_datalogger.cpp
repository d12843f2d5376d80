// The data logger against the simulated converter: what a recording writes
// (header, info block, samples, error log), a row that does not answer, the
// rollover, the file names, a factor that is no number, a closed port, the
// set of an open recording, sharing the link with the start/stop panel, a
// late reply, gaps marked in the file and shown in the viewer, the pause
// while the firmware loader has the line, and the ways sampling stops or
// goes on.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "monitor/datalogfile.h"
#include "monitor/debugtool.h"
#include "monitor/start_stop.h"
#include "monitor/statuswords.h"
#include "monitor/unit8.h"
#include "monitor/unit9.h"
#include "monitor_sim_fixture.h"
#include "production/bootloader1.h"
#include "services/messages.h"
#include "services/pollers.h"
#include "services/services.h"
#include "support/core/line_deliveries.h"
#include "support/core/linkseam.h"
#include "support/file_messages.h"
#include "support/user_input.h"

namespace {
namespace datalogger_test {

namespace {

using kavex::dtl::TDataLogSample;
using kavex::varset::SetTexts;

constexpr std::uint16_t kStatus = 0x208, kError = 0x206, kSpeed = 0x270;
// Shifted by a byte, with an echo 0C before or behind, none of these words
// is another's.
constexpr std::uint16_t kFiveRowWords[5] = {0x4D43, 0x6F21, 0x5E32, 0x1A54, 0x2B65};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TDataLogSample SampleAt(const QByteArray& file, int n) {
  TDataLogSample s{};
  std::memcpy(&s, file.constData() + kavex::dtl::kFirstBlockOffset + n * 24, sizeof s);
  return s;
}

SetTexts ThreeRows(const QString& speedFactor = QStringLiteral("10")) {
  SetTexts t;
  t[0] = {QStringLiteral("Status"), QStringLiteral("4"), QStringLiteral("08"), QStringLiteral("1"), QString()};
  t[1] = {QStringLiteral("Fehler"), QStringLiteral("4"), QStringLiteral("06"), QStringLiteral("1"), QString()};
  t[2] = {QStringLiteral("Drehzahl"), QStringLiteral("4"), QStringLiteral("70"), speedFactor, QStringLiteral("rpm")};
  return t;
}

class LoggerTest : public MonitorSimTest {
 protected:
  void SetUp() override {
    MonitorSimTest::SetUp();
    // The German interface, as after "Start".
    Formstart->Setlanguage_Deutsch();
    oldCurrent = QDir::currentPath();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Ticks run when the test says so, on the test's clock.
    TForm8::TickIntervalMs = 10000000;
    TForm8::DisplayIntervalMs = 0;
    TForm8::TickCount = [this] { return clockMs; };
    TForm8::Now = [this] { return now; };
    // Each sample as it is judged, with the rows on screen then.
    TForm8::SampleJudged = [this](const TDataLogSample& s) {
      JudgedSample j{s, {}, {}};
      for (int r = 0; r < 5; ++r) {
        j.hex[std::size_t(r)] = Form8->Rows[std::size_t(r)].hex->text();
        j.color[std::size_t(r)] = Form8->Rows[std::size_t(r)].name->property("color").value<QColor>();
      }
      judged.push_back(j);
    };
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("Debug"));
    QDir(dir.path()).mkpath(QStringLiteral("logs"));
    Form1->ProgramDir = dir.path();
    base = dir.filePath(QStringLiteral("logs/run"));
    kavex::SetFixedText(WorkCurve.SpindleName, QStringLiteral("Spindle A"));
    std::memcpy(kavex::TestSeam(kavex::Link()).IdentBytes, "0873 V4.3 KX-12\0", 16);
  }
  void TearDown() override {
    if (Form8) {
      Form8->Stopdatalog();
      Form8->Hide();
    }
    TForm8::TickIntervalMs = 0;
    TForm8::DisplayIntervalMs = 100;
    TForm8::TickCount = {};
    TForm8::Now = {};
    TForm8::SampleJudged = {};
    kavex::StartStopPanel::TickIntervalMs = 100;
    QLocale::setDefault(QLocale::system());
    QDir::setCurrent(oldCurrent);
    MonitorSimTest::TearDown();
  }
  QString WriteSet(const QString& name, const SetTexts& texts) {
    kavex::varset::TVariableSetRecord r{};
    kavex::varset::StoreTexts(r, texts);
    const QString path = QDir(dir.filePath(QStringLiteral("Debug"))).filePath(name);
    EXPECT_TRUE(kavex::varset::Save(path, r));
    return path;
  }
  void SetRegister(std::uint16_t address, std::uint16_t value) {
    sim.withModel([=](kavex::sim::ConverterModel& m) { m.setRegister(address, value); });
  }
  void Silent(std::uint16_t address, bool silent) {
    sim.withModel([=](kavex::sim::ConverterModel& m) { m.setRegisterSilent(address, silent); });
  }
  // The 0873 with the three-row set as its default, the logger shown.
  void Open(const SetTexts& texts = ThreeRows()) {
    WriteSet(QStringLiteral("default0873.van"), texts);
    Connect("0873");
    Form8->Show();
  }
  // START with `file` as the answer of the file dialog (nothing: Cancel).
  void Start(std::optional<QString> file) {
    fileAnswers.push_back(file);
    QTest::mouseClick(Form8->SpeedButton1, Qt::LeftButton);
  }
  void Tick(std::uint32_t ms = 100) {
    clockMs += ms;
    Form8->Timer1Timer();
  }
  // The samples taken so far judged now (as a stop of the recording judges
  // them), their full blocks written.
  static void JudgeAll() { Form8->JudgeWaitingSamples(); }
  int Samples() const {
    const qint64 size = QFile(Form8->DataFileName).size();
    return int((size - kavex::dtl::kFirstBlockOffset) / 240 * 10) + Form8->SampleIndex;
  }

  // Five rows (the status, error and speed rows and two more) holding
  // kFiveRowWords, recording, one sample taken.
  void RecordFiveRows() {
    SetTexts rows = ThreeRows();
    rows[3] = {QStringLiteral("RegA"), QStringLiteral("4"), QStringLiteral("72"), QStringLiteral("1"), QString()};
    rows[4] = {QStringLiteral("RegB"), QStringLiteral("4"), QStringLiteral("74"), QStringLiteral("1"), QString()};
    Open(rows);
    ASSERT_TRUE(Form8->isVisible()) << "the data logger never opened";
    const std::uint16_t addresses[5] = {kStatus, kError, kSpeed, 0x272, 0x274};
    for (int r = 0; r < 5; ++r) SetRegister(addresses[r], kFiveRowWords[r]);
    Start(base);
    Tick();
  }

  // The last sample taken, judged.
  TDataLogSample LastSample() {
    JudgeAll();
    return judged.empty() ? TDataLogSample{} : judged.back().sample;
  }
  // Each of the five rows holds its own word, or what the block held there
  // before (its own word of ten samples earlier, or nothing yet); a valid
  // sample its own word.
  static void ExpectOwnWords(const TDataLogSample& s, const std::uint16_t (&own)[5], int tick) {
    for (int r = 0; r < 5; ++r) {
      EXPECT_TRUE(s.Values[r] == own[r] || s.Values[r] == 0) << "tick " << tick << " row " << r << ": " << s.Values[r];
      if (s.Valid == 1) {
        EXPECT_EQ(s.Values[r], own[r]) << "tick " << tick << " row " << r;
      }
    }
  }

  struct JudgedSample {
    TDataLogSample sample;
    std::array<QString, 5> hex;
    std::array<QColor, 5> color;
  };
  std::vector<JudgedSample> judged;
  QTemporaryDir dir;
  QString base, oldCurrent;
  std::uint32_t clockMs = 1000;
  QDateTime now{QDate(2026, 12, 13), QTime(7, 46, 47)};
};

TEST_F(LoggerTest, RecordingWritesHeaderInfoSamplesAndErrorLog) {
  Open();
  Form8->Edit1->clear();
  QTest::keyClicks(Form8->Edit1, QStringLiteral("Lauf "));
  QTest::sendKeyEvent(QTest::Click, Form8->Edit1, Qt::Key_unknown, QStringLiteral("ü"), Qt::NoModifier);
  Start(base);
  EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral(
                                "Bitte die Datei für die Aufzeichnung wählen (oder Abbrechen für keine Speicherung)")});
  const QString stem = base + QStringLiteral("13_12_2026 07_46_47");
  EXPECT_EQ(Form8->DataFileName, stem + QStringLiteral(".dtl"));
  EXPECT_EQ(Form8->ErrorLogName, stem + QStringLiteral(".txt"));
  EXPECT_EQ(Form8->SpeedButton1->text(), QStringLiteral("STOP"));
  EXPECT_EQ(Form8->SLScope1->Title(), QStringLiteral("13.12.2026 07:46:47"));

  // Ten ticks; the error word goes 5, 5, 0, 5 and stays.
  const std::uint16_t errors[10] = {5, 5, 0, 5, 5, 5, 5, 5, 5, 5};
  SetRegister(kStatus, 0x0002);
  for (int i = 0; i < 10; ++i) {
    SetRegister(kError, errors[i]);
    SetRegister(kSpeed, static_cast<std::uint16_t>(100 + i));
    Tick();
  }
  // Ten more, the speed row silent in the third.
  for (int i = 0; i < 10; ++i) {
    SetRegister(kSpeed, static_cast<std::uint16_t>(200 + i));
    Silent(kSpeed, i == 2);
    Tick();
    if (i == 2) {
      JudgeAll();
      EXPECT_EQ(Form8->Rows[2].name->property("color").value<QColor>(), QColor(255, 0, 0));
      EXPECT_EQ(Form8->Rows[0].name->property("color").value<QColor>(), QColor(0, 255, 0));
    }
  }
  JudgeAll();
  const QByteArray file = ReadAll(Form8->DataFileName);
  ASSERT_EQ(file.size(), 5 * 240);
  EXPECT_EQ(file.left(480), ReadAll(dir.filePath(QStringLiteral("Debug/default0873.van"))));
  const QByteArray info = file.mid(480, 240);
  EXPECT_EQ(info.left(18), QByteArray("13.12.2026 07:46:4"));
  EXPECT_EQ(info.mid(18, 32), QByteArray("Spindle A") + QByteArray(23, ' '));
  EXPECT_EQ(info.at(50), 0);
  EXPECT_EQ(info.mid(51, 63), QByteArray("Lauf \xFC") + QByteArray(57, ' '));
  EXPECT_EQ(info.mid(114, 16), QByteArray("0873 V4.3 KX-12\0", 16));
  EXPECT_EQ(info.mid(130), QByteArray(110, ' '));
  for (int n = 0; n < 20; ++n) {
    const TDataLogSample s = SampleAt(file, n);
    EXPECT_EQ(s.Values[0], 2) << n;
    EXPECT_EQ(s.StatusWord, 2) << n;
    EXPECT_EQ(s.DeltaMs, 100) << n;  // the first counts from START
    EXPECT_EQ(s.Mark, 0) << n;
    for (int r = 3; r < 8; ++r) EXPECT_EQ(s.Values[r], 0) << n;
    if (n < 10) {
      EXPECT_EQ(s.Values[1], errors[n]) << n;
      EXPECT_EQ(s.ErrorWord, errors[n]) << n;
    }
    const bool fault = n == 12;
    EXPECT_EQ(s.Valid, fault ? 0 : 1) << n;
    // The silent row keeps the value of ten samples before.
    EXPECT_EQ(s.Values[2], fault ? 102 : (n < 10 ? 100 + n : 200 + n - 10)) << n;
  }
  EXPECT_EQ(Form8->Rows[2].value->text(), QStringLiteral("2090"));
  EXPECT_EQ(Form8->ErrorBoxes[0]->isChecked(), true);
  EXPECT_EQ(Form8->ErrorBoxes[1]->isChecked(), false);
  EXPECT_EQ(Form8->StatusBoxes[1]->isChecked(), true);
  // Every valid tick added a point: 19 on the speed channel.
  EXPECT_EQ(Form8->SLScope1->PointCount(2), 19);
  EXPECT_DOUBLE_EQ(Form8->SLScope1->Point(2, 0).y(), 1000.0);

  const QByteArray line =
      "13.12.2026 07:46:47: \xDC"
      "berlast (Verz. abgelaufen) \xDC"
      "bertemperatur Spindel \r\n";
  EXPECT_EQ(ReadAll(Form8->ErrorLogName), line + line);
}

TEST_F(LoggerTest, RollsOverAt3401RecordsIntoANewFileOfTheSameRecording) {
  Open();
  Start(base);
  const QString first = Form8->DataFileName;
  const QString log = Form8->ErrorLogName;
  {
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray((3400 - 3) * 240, '\0'));
  }
  now = now.addSecs(61);
  for (int i = 0; i < 10; ++i) Tick();
  JudgeAll();
  EXPECT_EQ(QFile(first).size(), 3401 * 240);
  const QString second = base + QStringLiteral("13_12_2026 07_47_48.dtl");
  EXPECT_EQ(Form8->DataFileName, second);
  EXPECT_EQ(Form8->ErrorLogName, log);
  const QByteArray head = ReadAll(second);
  ASSERT_EQ(head.size(), 720);
  EXPECT_EQ(head.left(480), ReadAll(first).left(480));
  EXPECT_EQ(head.mid(480, 18), QByteArray("13.12.2026 07:47:4"));
  EXPECT_EQ(head.mid(498), ReadAll(first).mid(498, 222));  // the rest of the info block stays
  for (int i = 0; i < 10; ++i) Tick();
  JudgeAll();
  EXPECT_EQ(QFile(second).size(), 4 * 240);
}

TEST_F(LoggerTest, NamesHoldNoSlashAndASecondRecordingInTheSameSecondGetsItsOwnFiles) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Open();
  Start(base);
  const QString first = Form8->DataFileName;
  EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(base).absolutePath());
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("run12_13_2026 "))) << first.toStdString();
  for (int i = 0; i < 10; ++i) Tick();
  // Reset, and a new recording in the same second with the same base name.
  messageAnswers.push_back(kavex::IDOK);
  QTest::mouseClick(Form8->Button1, Qt::LeftButton);
  EXPECT_EQ(Form8->SpeedButton1->text(), QStringLiteral("START"));
  EXPECT_FALSE(Form8->SpeedButton1->isChecked());
  Start(base);
  const QString second = Form8->DataFileName;
  EXPECT_EQ(second, first.chopped(4) + QStringLiteral("_2.dtl"));
  EXPECT_EQ(QFile(first).size(), 4 * 240);
  EXPECT_EQ(QFile(second).size(), 3 * 240);
}

TEST_F(LoggerTest, AGapOf70000MsIsStoredAs4464) {
  Open();
  Start(base);
  Tick(70000);
  for (int i = 0; i < 9; ++i) Tick();
  JudgeAll();
  EXPECT_EQ(SampleAt(ReadAll(Form8->DataFileName), 0).DeltaMs, 4464);
  EXPECT_EQ(Form8->Panel11->text(), QStringLiteral("100"));
}

TEST_F(LoggerTest, AFactorThatIsNoNumberRecordsRawValuesAndSamplingGoesOn) {
  Open(ThreeRows(QStringLiteral("x1")));
  Start(base);
  SetRegister(kSpeed, 77);
  for (int i = 0; i < 10; ++i) Tick();
  JudgeAll();
  EXPECT_EQ(SampleAt(ReadAll(Form8->DataFileName), 9).Values[2], 77);
  EXPECT_EQ(Form8->Rows[2].dec->text(), QStringLiteral("77"));
  EXPECT_TRUE(Form8->Rows[2].value->text().isEmpty());
  EXPECT_TRUE(Form8->Rows[2].factor->styleSheet().contains(QStringLiteral("#ff0000")));
  EXPECT_TRUE(Form8->Sampling());
  EXPECT_EQ(Form8->SLScope1->PointCount(2), 0);
  EXPECT_EQ(Form8->SLScope1->PointCount(0), 10);
  // Either decimal separator reads.
  Form8->Rows[2].factor->setText(QStringLiteral("0.5"));
  Tick();
  JudgeAll();
  EXPECT_EQ(Form8->Rows[2].value->text(), QStringLiteral("38,5"));
}

// A factor typed in the interface language's own grouping ("20.000" in the
// German interface) may mean 20,000 or 20: the row refuses it where the user
// sees it and records on; the same text from the set file is the decimal 20,
// and so is the other separator typed.
TEST_F(LoggerTest, ATypedFactorInTheLanguagesGroupingIsRefusedWhereTheSetFilesReads) {
  Open(ThreeRows(QStringLiteral("20.000")));
  Start(base);
  SetRegister(kSpeed, 77);
  Tick();
  JudgeAll();
  const kavex::DataLogForm::Row& row = Form8->Rows[2];
  EXPECT_EQ(row.value->text(), QStringLiteral("1540"));
  EXPECT_FALSE(row.factor->property("bad").toBool());
  const auto type = [&](const QString& text) {
    QApplication::setActiveWindow(Form8);
    QTest::mouseClick(row.factor, Qt::LeftButton);
    QTest::keyClick(row.factor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(row.factor, text);
    Tick();
    JudgeAll();
  };
  type(QStringLiteral("20.000"));
  EXPECT_TRUE(row.factor->property("bad").toBool());
  EXPECT_TRUE(row.value->text().isEmpty());
  EXPECT_EQ(row.dec->text(), QStringLiteral("77"));
  EXPECT_TRUE(Form8->Sampling());
  type(QStringLiteral("20,000"));
  EXPECT_FALSE(row.factor->property("bad").toBool());
  EXPECT_EQ(row.value->text(), QStringLiteral("1540"));
}

TEST_F(LoggerTest, AClosedPortStopsTheLoggerWithOneMessage) {
  Open();
  Start(std::nullopt);  // no storage
  messages.clear();
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  Tick();
  Tick();
  EXPECT_EQ(Form8->SampleIndex, 0);
  EXPECT_FALSE(Form8->Sampling());
  EXPECT_EQ(Form8->SpeedButton1->text(), QStringLiteral("START"));
  EXPECT_EQ(MessageTexts(), QStringList{kavex::services::Msg().MsgSystemOffline});
}

TEST_F(LoggerTest, TheSetOfAnOpenRecordingStaysAndAMenuLoadGoesOnInANewFile) {
  Open();
  Start(base);
  const QString first = Form8->DataFileName;
  for (int i = 0; i < 3; ++i) Tick();
  // Activation during the recording keeps the rows.
  SetTexts other = ThreeRows();
  other[2].name = QStringLiteral("Strom");
  other[2].adr = QStringLiteral("29");
  WriteSet(QStringLiteral("default0873.van"), other);
  Form8->Hide();
  Form8->Show();
  EXPECT_EQ(Form8->Rows[2].name->text(), QStringLiteral("Drehzahl"));
  // A load from the menu: a new file with the new set, the same error log.
  now = now.addSecs(5);
  const QString log = Form8->ErrorLogName;
  fileAnswers.push_back(WriteSet(QStringLiteral("other.van"), other));
  Form8->KonfigLaden1->trigger();
  EXPECT_EQ(Form8->Rows[2].name->text(), QStringLiteral("Strom"));
  EXPECT_NE(Form8->DataFileName, first);
  EXPECT_EQ(ReadAll(Form8->DataFileName).left(480), ReadAll(dir.filePath(QStringLiteral("Debug/other.van"))));
  EXPECT_EQ(Form8->ErrorLogName, log);
  EXPECT_EQ(QFile(first).size(), 3 * 240);  // the unfinished block of the old set is not written
  EXPECT_TRUE(Form8->Sampling());
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form8->Timer1->isActive());
  // After a Reset the activation takes the default set again.
  messageAnswers.push_back(kavex::IDOK);
  QTest::mouseClick(Form8->Button1, Qt::LeftButton);
  WriteSet(QStringLiteral("default0873.van"), ThreeRows());
  Form8->Hide();
  Form8->Show();
  EXPECT_EQ(Form8->Rows[2].name->text(), QStringLiteral("Drehzahl"));
}

TEST_F(LoggerTest, ReplayDataStopsSamplingAndYesAtCloseKeepsIt) {
  Open();
  Start(std::nullopt);
  messageAnswers.push_back(kavex::IDYES);
  Form8->close();
  EXPECT_FALSE(Form8->Visible());
  EXPECT_TRUE(Form8->Sampling());
  Tick();
  EXPECT_EQ(Form8->SampleIndex, 1);
  Formstart->ReplayData1->trigger();
  EXPECT_FALSE(Form8->Sampling());
  EXPECT_EQ(Form8->SpeedButton1->text(), QStringLiteral("START"));
  EXPECT_FALSE(Form8->SpeedButton1->isChecked());
  // One press starts again; "No" at close stops.
  Form8->Show();
  QTest::mouseClick(Form8->SpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(Form8->Sampling());
  messageAnswers.push_back(kavex::IDNO);
  Form8->close();
  EXPECT_FALSE(Form8->Sampling());
  EXPECT_EQ(messages.back().text,
            QStringLiteral("Aufzeichnung nach dem Schließen fortsetzen \"Ja\" oder mit \"Nein\" beenden ?"));
}

TEST_F(LoggerTest, ARecordingOpensInTheViewerWithTheSameValues) {
  Open();
  Start(base);
  for (int i = 0; i < 20; ++i) {
    SetRegister(kSpeed, static_cast<std::uint16_t>(300 + 7 * i));
    Tick(50 + i);
  }
  JudgeAll();
  const QString file = Form8->DataFileName;
  onModal = [&](kavex::KavexForm*) {
    fileAnswers.push_back(file);
    Form9->KonfigLaden1->trigger();
  };
  messageAnswers.push_back(kavex::IDNO);  // closing the viewer: keep the plot
  Formstart->ReplayData1->trigger();
  EXPECT_EQ(messages.back().text, QStringLiteral("reset Diagram ?"));
  EXPECT_FALSE(Form8->Sampling());
  ASSERT_EQ(Form9->ViewerSampleCount, 20);
  ASSERT_EQ(Form9->SLScope1->PointCount(2), 20);
  double t = 0;
  for (int n = 0; n < 20; ++n) {
    t += (50 + n) / 1000.0;
    EXPECT_EQ(Form9->ViewerSamples[std::size_t(n)].Sample.Values[2], 300 + 7 * n) << n;
    EXPECT_NEAR(Form9->ViewerSamples[std::size_t(n)].Time, t, 1e-9) << n;
    EXPECT_DOUBLE_EQ(Form9->SLScope1->Point(2, n).y(), 10.0 * (300 + 7 * n)) << n;
  }
  EXPECT_EQ(Form9->Rows[2].name->text(), QStringLiteral("Drehzahl"));
  EXPECT_EQ(Form9->LMDSpeedButton3->text(), QStringLiteral("0873 V4.3 KX-12"));
}

// A stretch of late replies: the converter answers word requests after
// 60 to 300 ms, some within the read's time, some just at its end, most
// after it, while the next row is due. Every row records and shows only its
// own register's value (the late reply is dropped, never taken for the next
// row's), a sample with a row that got no reply of its own is not valid,
// and the recording goes on valid once the replies are prompt again.
TEST_F(LoggerTest, ALateReplyIsNeverTakenForAnotherRowAndADoubtfulSampleIsNotValid) {
  SetTexts rows = ThreeRows();
  rows[3] = {QStringLiteral("RegA"), QStringLiteral("4"), QStringLiteral("72"), QStringLiteral("1"), QString()};
  rows[4] = {QStringLiteral("RegB"), QStringLiteral("4"), QStringLiteral("74"), QStringLiteral("1"), QString()};
  Open(rows);
  const std::uint16_t own[5] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
  const std::uint16_t addresses[5] = {kStatus, kError, kSpeed, 0x272, 0x274};
  for (int r = 0; r < 5; ++r) SetRegister(addresses[r], own[r]);
  Start(base);
  Tick();
  const int dropped = kavex::TestSeam(kavex::Link()).LateBytesDropped();
  const int delays[] = {150, 60, 250, 95, 100, 105, 300, 200, 120, 80, 280, 110, 170, 90, 220};
  int n = 0;
  for (int delay : delays) {
    kavex::sim::Fault late;
    late.when = kavex::sim::Fault::When::NthRequest;
    late.match = ++n;
    late.what = kavex::sim::Fault::What::Delay;
    late.value = delay;
    late.times = 1;
    sim.addFault(late);
  }
  int invalid = 0;
  for (int tick = 0; tick < 14; ++tick) {
    Tick();
    const TDataLogSample s = LastSample();
    ExpectOwnWords(s, own, tick);
    for (int r = 0; r < 5; ++r) {
      const QString shown = Form8->Rows[std::size_t(r)].hex->text();
      EXPECT_TRUE(shown.isEmpty() || shown == QStringLiteral("%1").arg(own[r], 4, 16, QLatin1Char('0')).toUpper())
          << "tick " << tick << " row " << r << ": " << shown.toStdString();
    }
    EXPECT_TRUE(s.StatusWord == own[0] || s.StatusWord == 0) << "tick " << tick;
    EXPECT_TRUE(s.ErrorWord == own[1] || s.ErrorWord == 0) << "tick " << tick;
    if (s.Valid == 0) ++invalid;
  }
  EXPECT_GT(invalid, 0) << "no reply came late";
  EXPECT_GE(kavex::TestSeam(kavex::Link()).LateBytesDropped(), dropped + 3);
  // Prompt again: every sample valid with every row's own value.
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
    const TDataLogSample s = LastSample();
    EXPECT_EQ(s.Valid, 1);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(s.Values[r], own[r]) << r;
  }
}

// A stray byte before or behind a row's answer (noise on the line) makes the
// answer one byte longer than the converter's: which three bytes are its
// answer is not known. The row shows the word it had, no word made of the
// wrong bytes is recorded, and the sample is not valid; the next tick reads
// the row again.
TEST_F(LoggerTest, AStrayByteBesideARowsAnswerLeavesItsWordAndTheSampleIsNotValid) {
  Open();
  ASSERT_TRUE(Form8->isVisible()) << "the data logger never opened";
  Start(base);
  // Its answer 0C 4D 4D: behind a stray 55, its first three bytes would
  // read as 0x4D0C.
  SetRegister(kSpeed, 0x4D4D);
  Tick();
  const auto last = [this] { return LastSample(); };
  ASSERT_EQ(last().Valid, 1);
  ASSERT_EQ(last().Values[2], 0x4D4D);
  for (const auto what : {kavex::sim::Fault::What::Prepend, kavex::sim::Fault::What::Append}) {
    SCOPED_TRACE(what == kavex::sim::Fault::What::Prepend ? "before" : "behind");
    // The third request of the next tick reads the speed row.
    sim.addFault({.when = kavex::sim::Fault::When::NthRequest,
                  .match = 3,
                  .what = what,
                  .bytes = kavex::sim::Bytes{0x55},
                  .times = 1});
    Tick();
    EXPECT_EQ(last().Valid, 0);
    EXPECT_NE(last().Values[2], 0x4D0C);
    EXPECT_EQ(Form8->Rows[2].hex->text(), QStringLiteral("4D4D"));
    Tick();
    EXPECT_EQ(last().Valid, 1);
    EXPECT_EQ(last().Values[2], 0x4D4D);
  }
}

// A recording on a line that cuts every answer in two (the rest 1 to 20 ms
// later) and adds a stray byte before every seventh: a row whose answer got
// the stray gives no word and leaves its sample not valid; no row records or
// shows a word made of another answer's bytes (the stray never shifts the
// rows after it), and a valid sample holds every row's own word.
TEST_F(LoggerTest, OnALineThatCutsAnswersAndAddsNoiseEverySampleHoldsOnlyEachRowsOwnWord) {
  ASSERT_NO_FATAL_FAILURE(RecordFiveRows());
  const std::uint16_t(&own)[5] = kFiveRowWords;
  sim.withModel([](kavex::sim::ConverterModel& m) {
    m.setDelivery({.pieces = kavex::sim::LineDelivery::Pieces::Split,
                   .gapMinMs = 1,
                   .gapMaxMs = 20,
                   .stray = kavex::sim::LineDelivery::Stray::Before,
                   .strayByte = 0x0C,
                   .strayEvery = 7});
  });
  int valid = 0, invalid = 0;
  for (int tick = 0; tick < 12; ++tick) {
    Tick();
    const TDataLogSample s = LastSample();
    ExpectOwnWords(s, own, tick);
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(Form8->Rows[std::size_t(r)].hex->text(),
                QStringLiteral("%1").arg(own[r], 4, 16, QLatin1Char('0')).toUpper())
          << "tick " << tick << " row " << r;
    }
    (s.Valid == 1 ? valid : invalid)++;
  }
  // Five answers a sample, every seventh with a stray: some samples are hit,
  // some are not.
  EXPECT_GT(invalid, 0);
  EXPECT_GT(valid, 0);
}

// A gap the logger could not avoid shows in the file (the sample after it
// carries its time and a mark) and in the viewer (a shaded stretch of the
// plot, and the read-out says so).
TEST_F(LoggerTest, AGapIsMarkedInTheFileAndShownInTheViewer) {
  Open();
  Start(base);
  Tick();
  Tick();
  Tick(700);  // the link was held by an operation that does not share it
  Tick();
  {
    // A window needs the line to itself: no sample meanwhile.
    const kavex::services::RecordingPause pause;
    EXPECT_TRUE(pause.PausedARecording());
    const std::size_t before = Log().size();
    Tick(1500);
    Tick(1500);
    Pump(20);
    EXPECT_EQ(Log().size(), before);
    EXPECT_TRUE(Form8->Sampling());
    EXPECT_EQ(Form8->SpeedButton1->text(), QStringLiteral("STOP"));
  }
  for (int i = 0; i < 6; ++i) Tick();
  JudgeAll();
  const QByteArray file = ReadAll(Form8->DataFileName);
  ASSERT_EQ(file.size(), 4 * 240);
  for (int n = 0; n < 10; ++n) {
    const TDataLogSample s = SampleAt(file, n);
    EXPECT_EQ(s.Valid, 1) << n;
    EXPECT_EQ(s.Mark, n == 2 ? kavex::dtl::kMarkGap : n == 4 ? kavex::dtl::kMarkPaused : 0) << n;
    EXPECT_EQ(s.DeltaMs, n == 2 ? 700 : n == 4 ? 3100 : 100) << n;
  }
  EXPECT_EQ(Form8->SLScope1->SpanCount(), 2);

  const QString path = Form8->DataFileName;
  messageAnswers.push_back(kavex::IDYES);  // closing the viewer: clear the plot
  const bool shown = InWindow(Form9, Formstart->ReplayData1, [&] {
    fileAnswers.push_back(path);
    Form9->KonfigLaden1->trigger();
    ASSERT_EQ(Form9->ViewerSampleCount, 10);
    ASSERT_EQ(Form9->SLScope1->SpanCount(), 2);
    EXPECT_NEAR(Form9->SLScope1->Span(0).first, 0.2, 1e-9);
    EXPECT_NEAR(Form9->SLScope1->Span(0).second, 0.9, 1e-9);
    EXPECT_NEAR(Form9->SLScope1->Span(1).first, 1.0, 1e-9);
    EXPECT_NEAR(Form9->SLScope1->Span(1).second, 4.1, 1e-9);
    Form9->SLScope1->SetCursorX(0, 4.12);
    EXPECT_EQ(Form9->LabelGap->text(), QStringLiteral("Recording paused for 3,10 sec before this sample"));
    Form9->SLScope1->SetCursorX(0, 0.95);
    EXPECT_EQ(Form9->LabelGap->text(), QStringLiteral("Gap of 0,70 sec before this sample"));
    Form9->SLScope1->SetCursorX(0, 4.25);
    EXPECT_TRUE(Form9->LabelGap->text().isEmpty());
  });
  ASSERT_TRUE(shown);
  EXPECT_EQ(Form9->SLScope1->SpanCount(), 0);
}

// The firmware loader has the line to itself: the recording pauses while
// its window is open, the loader's log says so, and the recording goes on
// with the pause marked in the next sample.
TEST_F(LoggerTest, TheFirmwareLoaderPausesTheRecordingWhichGoesOnMarked) {
  Open();
  Start(base);
  Tick();
  messageAnswers.push_back(kavex::IDNO);  // no download
  bool shown = false;
  onModal = [&](kavex::KavexForm* w) {
    if (w != bootloader) return;
    shown = true;
    EXPECT_TRUE(bootloader->Memo1->toPlainText().contains(QStringLiteral("Datalogger paused")));
    EXPECT_TRUE(Form8->Paused());
    const std::size_t before = Log().size();
    Tick(1000);
    EXPECT_EQ(Log().size(), before);
    w->Close();
  };
  Formstart->Bootloader1->trigger();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(Form8->Paused());
  EXPECT_TRUE(Form8->Sampling());
  Tick();
  EXPECT_EQ(Form8->SampleIndex, 2);
  EXPECT_EQ(Form8->SampleBlock.Samples[1].Mark, kavex::dtl::kMarkPaused);
  EXPECT_EQ(Form8->SampleBlock.Samples[1].DeltaMs, 1100);
}

TEST_F(LoggerTest, StartWithoutASetAsksForOneAndCancelLeavesTheButtonReleased) {
  Connect("0873");  // no default set in Debug
  Form8->Show();
  EXPECT_EQ(MessageTexts(),
            QStringList{FileMessageText(QStringLiteral("Fehler beim Einlesen der Datei !!"),
                                        dir.filePath(QStringLiteral("Debug/default0873.van")), NoSuchFile())});
  fileAnswers.push_back(std::nullopt);
  QTest::mouseClick(Form8->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(messages.back().text, QStringLiteral("Keine Variablen geladen, bitte jetzt laden, um zu starten"));
  EXPECT_FALSE(Form8->SpeedButton1->isChecked());
  EXPECT_EQ(Form8->SpeedButton1->text(), QStringLiteral("START"));
  EXPECT_FALSE(Form8->Sampling());
}

TEST_F(LoggerTest, BesideTheStartStopPanelBothKeepTheirRhythmWithoutEmptySamples) {
  // The logger reads the speed only; the panel's status reads are its own.
  SetTexts speed;
  speed[0] = ThreeRows()[2];
  Open(speed);
  TForm8::TickIntervalMs = 0;
  TForm8::TickCount = {};
  Start(base);
  StartStop->Show();
  const std::size_t logBefore = Log().size();
  auto panelReads = [&] {
    const auto log = LogFrom(logBefore);
    return std::count(log.begin(), log.end(), std::string("0C 08 02"));
  };
  for (int i = 0; i < 3000 && (panelReads() < 5 || Samples() < 50); ++i) Pump(10);
  StartStop->Hide();
  StartStop->SetTimer11(false);
  Form8->Stopdatalog();
  EXPECT_GE(panelReads(), 5);
  ASSERT_GE(Samples(), 50);
  const QByteArray file = ReadAll(Form8->DataFileName);
  for (int n = 0; n < (file.size() - 720) / 24; ++n) ASSERT_EQ(SampleAt(file, n).Valid, 1) << n;
}

// The converter answers every read later than its time while a recording
// samples in the background: before each request the link waits out the
// late answer of the last, and the window's poll and the recording hand the
// link to each other without a pause between them. The START the user
// clicks in the start/stop panel or the service console still goes out,
// and one that the converter leaves unanswered is reported in a box.
struct StartWindowCase {
  const char* name;
  bool console;
};
void PrintTo(const StartWindowCase& c, std::ostream* os) { *os << c.name; }

class LoggerBesideStartTest : public LoggerTest, public ::testing::WithParamInterface<StartWindowCase> {
 protected:
  void TearDown() override {
    for (kavex::KavexForm* w : {static_cast<kavex::KavexForm*>(StartStop), static_cast<kavex::KavexForm*>(Formdebug)})
      if (w && w->isVisible()) w->Close();
    LoggerTest::TearDown();
  }
  static bool PumpUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) Pump(10);
    return done();
  }
  int StartsSince(std::size_t from) const {
    const auto log = LogFrom(from);
    return int(std::count_if(log.begin(), log.end(), [](const std::string& r) { return r.rfind("24 ", 0) == 0; }));
  }
};

TEST_P(LoggerBesideStartTest, AStartOnALateConverterGoesOutOrIsReported) {
  Open();
  TForm8::TickIntervalMs = 0;
  TForm8::TickCount = {};
  Start(base);
  ASSERT_TRUE(Form8->Sampling());
  kavex::KavexForm* window = GetParam().console ? static_cast<kavex::KavexForm*>(Formdebug) : StartStop;
  QWidget* start = GetParam().console ? static_cast<QWidget*>(Formdebug->Panel5) : StartStop->Panel5;
  window->Show();
  ASSERT_TRUE(window->isVisible()) << "the window never opened";
  sim.addFault(
      {.when = kavex::sim::Fault::When::Command, .match = 0x0C, .what = kavex::sim::Fault::What::Delay, .value = 130});
  const std::size_t late = Log().size();
  ASSERT_TRUE(PumpUntil([&] { return LogFrom(late).size() >= 6; }, 20000)) << "nothing polls";
  const int samples = Samples();
  messages.clear();

  std::size_t mark = Log().size();
  user::ClickQueued(start);
  EXPECT_TRUE(PumpUntil([&] { return StartsSince(mark) > 0; }, 20000)) << "the START never went out";
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();

  // A START left unanswered: the box says so.
  sim.addFault({.when = kavex::sim::Fault::When::Command, .match = 0x24, .what = kavex::sim::Fault::What::NoReply});
  mark = Log().size();
  user::ClickQueued(start);
  EXPECT_TRUE(PumpUntil([&] { return StartsSince(mark) > 0 && !messages.empty(); }, 20000))
      << "starts: " << StartsSince(mark) << ", boxes: " << messages.size();
  EXPECT_EQ(MessageTexts(), QStringList{kavex::services::Msg().MsgNoResponse});
  // The recording went on beside.
  EXPECT_GT(Samples(), samples);
}

// A recording under each way a line hands the answers over, a stray byte on
// every seventh answer where the line adds them, judged as the recording
// goes and the last sample by the quiet after it when it stops: a sample a
// stray byte came with is never valid, one that none came with nor with the
// sample after it (a byte there may have been left over from it) is valid,
// a valid sample holds every row's own word, one that is not keeps what its
// place held, and the rows on screen show only their own words and turn red
// for a sample that is not valid.
class LoggerLineTest : public LoggerTest, public ::testing::WithParamInterface<NamedDelivery> {};

TEST_P(LoggerLineTest, ASampleIsValidOnlyWhenItsAnswersCameWholeAndNothingLeftOverShowed) {
  ASSERT_NO_FATAL_FAILURE(RecordFiveRows());
  const std::uint16_t(&own)[5] = kFiveRowWords;
  ASSERT_EQ(LastSample().Valid, 1);
  judged.clear();
  NamedDelivery line = GetParam();
  line.delivery.strayEvery = 7;
  sim.withModel([&line](kavex::sim::ConverterModel& m) { m.setDelivery(line.delivery); });
  constexpr int kTicks = 12;
  for (int tick = 0; tick < kTicks; ++tick) {
    Tick();
    for (int r = 0; r < 5; ++r)
      EXPECT_EQ(Form8->Rows[std::size_t(r)].hex->text(),
                QStringLiteral("%1").arg(own[r], 4, 16, QLatin1Char('0')).toUpper())
          << "tick " << tick << " row " << r;
  }
  Form8->Stopdatalog();
  ASSERT_EQ(judged.size(), std::size_t(kTicks));
  const TicksHit hit = TicksHitBy(line, 5, kTicks);
  for (int tick = 0; tick < kTicks; ++tick) {
    const JudgedSample& j = judged[std::size_t(tick)];
    const TDataLogSample& s = j.sample;
    switch (ExpectedVerdict(hit, tick)) {
      case TickVerdict::Good: EXPECT_EQ(s.Valid, 1) << "tick " << tick; break;
      case TickVerdict::Doubtful: EXPECT_EQ(s.Valid, 0) << "tick " << tick; break;
      case TickVerdict::Either: break;
    }
    ExpectOwnWords(s, own, tick);
    EXPECT_TRUE(s.StatusWord == own[0] || s.StatusWord == 0) << "tick " << tick;
    EXPECT_TRUE(s.ErrorWord == own[1] || s.ErrorWord == 0) << "tick " << tick;
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(j.hex[std::size_t(r)], QStringLiteral("%1").arg(own[r], 4, 16, QLatin1Char('0')).toUpper())
          << "tick " << tick << " row " << r;
      EXPECT_EQ(j.color[std::size_t(r)], s.Valid ? QColor(0, 255, 0) : kavex::monitor::Red())
          << "tick " << tick << " row " << r;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, LoggerLineTest, ::testing::ValuesIn(LineDeliveries()),
                         [](const ::testing::TestParamInfo<NamedDelivery>& info) {
                           return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, LoggerBesideStartTest,
                         ::testing::Values(StartWindowCase{"StartStopPanel", false},
                                           StartWindowCase{"ServiceConsole", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace datalogger_test
}  // namespace
