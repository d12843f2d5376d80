// Every transfer of the program crossed with every fault the converter or
// the line can show: silence, a short reply, a wrong first byte, extra bytes,
// a refused header, refused data, a corrupted byte and the port vanishing,
// each at one request in the middle of the transfer. Every cell must end
// soundly:
//   - either the transfer succeeded and its result is right (some faults do
//     no harm, for example extra bytes after a complete reply),
//   - or the user is told, no success message appears, what the program
//     believes the converter holds is true (the image is unchanged or marked
//     as not matching the converter), and
//   - afterwards the controls work: the same transfer without the fault
//     succeeds (after a vanished port: the link is free and the buttons are
//     enabled).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/configkeys.h"
#include "common/curverecord.h"
#include "common/fixedtext.h"
#include "common/paramimage.h"
#include "curves/automaticwrite.h"
#include "curves/spindleautomatic.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "monitor/debug_0875.h"
#include "monitor/serviceconsole.h"
#include "monitor/statuswords.h"
#include "monitor/unit8.h"
#include "monitor/variableset.h"
#include "production/bootloader1.h"
#include "production/firmwarefiles.h"
#include "services/services.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/loader_files.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

namespace {
namespace fault_matrix_test {

namespace {

using kavex::sim::Bytes;
using kavex::sim::Fault;
using loaderfiles::SectionMemory;
using loaderfiles::Sections;
using loaderfiles::WordLines;
using loaderfiles::WriteFile;

// ---- the faults -------------------------------------------------------------

enum class Kind {
  Silence,
  ShortReply,
  WrongFirstByte,
  ExtraBytes,
  RefusedHeader,
  RefusedData,
  CorruptByte,
  PortVanishes
};
constexpr Kind kKinds[] = {Kind::Silence,       Kind::ShortReply,  Kind::WrongFirstByte, Kind::ExtraBytes,
                           Kind::RefusedHeader, Kind::RefusedData, Kind::CorruptByte,    Kind::PortVanishes};

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Silence: return "Silence";
    case Kind::ShortReply: return "ShortReply";
    case Kind::WrongFirstByte: return "WrongFirstByte";
    case Kind::ExtraBytes: return "ExtraBytes";
    case Kind::RefusedHeader: return "RefusedHeader";
    case Kind::RefusedData: return "RefusedData";
    case Kind::CorruptByte: return "CorruptByte";
    case Kind::PortVanishes: return "PortVanishes";
  }
  return "?";
}

void PrintTo(Kind k, std::ostream* os) { *os << KindName(k); }

// Where a transfer is hit: the request (1 = the first after the fault is
// set), how many bytes of the reply a short reply keeps, and which reply
// byte is corrupted (a byte the protocol can check: a block's data under
// its sum, or an echo).
struct Aim {
  int request = 2;
  int shortLength = 1;
  int corruptByte = 0;
  bool boot = false;  // the request counts the boot loader's answers
  // The boot loader's own knobs for a refused header and refused data
  // (empty: the transfer has no such answer, the cell runs without a fault).
  std::vector<std::string> bootRefusedHeader{};
  std::vector<std::string> bootRefusedData{};
};

Fault FaultOf(Kind k, const Aim& a) {
  Fault f{.when = a.boot ? Fault::When::NthBootReply : Fault::When::NthRequest, .match = a.request, .times = 1};
  switch (k) {
    case Kind::Silence: f.what = Fault::What::NoReply; break;
    case Kind::ShortReply: f.what = Fault::What::SilenceAfter, f.value = a.shortLength; break;
    case Kind::WrongFirstByte: f.what = Fault::What::WrongFirstByte, f.value = 0x55; break;
    case Kind::ExtraBytes: f.what = Fault::What::Append, f.bytes = {0x4A, 0x4E, 0x00}; break;
    case Kind::RefusedHeader: f.what = Fault::What::Refuse; break;
    case Kind::RefusedData: f.what = Fault::What::Refuse, f.onData = true; break;
    case Kind::CorruptByte: f.what = Fault::What::WrongByteAt, f.value = a.corruptByte; break;
    case Kind::PortVanishes: f.what = Fault::What::HangUp; break;
  }
  return f;
}

// ---- the fixture -------------------------------------------------------------

class FaultMatrix;

// One transfer as the user starts it.
struct Transfer {
  const char* name;
  Aim aim;
  bool demoMemory;                            // the converter starts with content (else zeros)
  std::function<void(FaultMatrix&)> prepare;  // before the fault is set
  std::function<void(FaultMatrix&)> run;      // the transfer
  // After the run: true when it reported success, false when it reported a
  // failure; every other outcome (both, neither, a wrong result after a
  // success) is a failed expectation inside.
  std::function<bool(FaultMatrix&)> judge;
  // The same transfer without the fault, when it is not `run` again: a
  // poller's next ticks, until one has read every row.
  std::function<void(FaultMatrix&)> again{};
};

class FaultMatrix : public SimulatedConverterTest<ProgramTest>,
                    public ::testing::WithParamInterface<std::tuple<int, Kind>> {
 public:
  // The transfers play the user through the fixture's doubles and the converter.
  using ProgramTest::fileAnswers;
  using ProgramTest::InWindow;
  using ProgramTest::messageAnswers;
  using ProgramTest::messages;
  using ProgramTest::MessageTexts;
  using SimulatedConverterTest::sim;

  QTemporaryDir dir;

  void Connect(bool demoMemory) {
    kavex::sim::SimOptions o;
    o.demoMemory = demoMemory;
    path = QString::fromStdString(sim.start(o));
    // The converter's port is the listed one: after a line the converter
    // stopped answering on, the next read or write finds it there again.
    sim.setPortsEnvironment();
    kavex::Link().EnumerateComPorts();
    ASSERT_TRUE(OpenLinkPort(path, 115200));
    kavex::Link().SetConverterType(QStringLiteral("0875"));
    kavex::TestSeam(kavex::Link()).Connected = 1;
    kavex::SetActiveConfigKey({kavex::kConfigKeyDefault[0], kavex::kConfigKeyDefault[1]});
    Form1->Offline = 0;
    kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(1));
  }
  void TearDown() override {
    for (kavex::ServiceConsole* c : {static_cast<kavex::ServiceConsole*>(Form7)})
      if (c && c->Visible()) c->Hide();
    kavex::ServiceConsole::TickIntervalMs = 100;
    if (Form8) {
      Form8->Stopdatalog();
      Form8->Hide();
    }
    TForm8::TickIntervalMs = 0;
    TForm8::DisplayIntervalMs = 100;
    TForm8::TickCount = {};
    kavex::services::AutomaticActive() = 0;
    CloseAndStop();
    ParamImage = TParameterImage{};
    if (kavex::HasLink()) kavex::Link().SetSearch(kavex::Link().Search().WithDataReadOnce(0));
    kavex::ConverterLink::SetLeastWaitMs(0);
    SimulatedConverterTest::TearDown();
  }

  bool Shown(const QString& text) const { return MessageTexts().contains(text); }
  // The main window as it is on screen after "Start", for a click on it.
  static void MainWindowOnScreen() { ShowMainWindow(); }

  // What the main window believes of the converter's blocks is true.
  void ExpectKnownBlocksTrue() {
    const Bytes memory = sim.memory();
    for (int b = 0; b < kavex::kBlockCount; ++b) {
      if (!Formstart->ConverterBlockKnown[std::size_t(b)]) continue;
      EXPECT_EQ(std::memcmp(Formstart->ConverterCopy.data() + 32 * b, memory.data() + 32 * b, 32), 0)
          << "the program believes block " << b << " is in the converter, but it is not";
    }
  }
  bool BlocksEqualImage(const std::vector<int>& blocks) {
    const Bytes memory = sim.memory();
    for (int b : blocks)
      if (std::memcmp(kavex::ImageBlock(ParamImage, b).data(), memory.data() + 32 * b, 32) != 0) return false;
    return true;
  }
  bool ImageEqualsMemory() {
    std::vector<int> all;
    for (int b = 0; b < kavex::kBlockCount; ++b) all.push_back(b);
    return BlocksEqualImage(all);
  }
  bool ButtonsEnabled() const {
    for (QWidget* w : {static_cast<QWidget*>(Formstart->Panel1), static_cast<QWidget*>(Formstart->Panel2),
                       static_cast<QWidget*>(Formstart->Panel9), static_cast<QWidget*>(Formstart->Panel10)})
      if (!w->isEnabled()) return false;
    return true;
  }

  // State a transfer compares with.
  TParameterImage imageBefore{};
  std::uint16_t probeValue = 0;
  std::uint32_t loggerClockMs = 1000;
  // The fault, for a transfer that sets it itself at the right moment.
  std::optional<Fault> armed;
  std::vector<std::string> armedKnobs;
  void Arm() {
    if (armed) sim.addFault(*armed);
    for (const std::string& k : armedKnobs)
      EXPECT_TRUE(sim.withModel([&](kavex::sim::ConverterModel& m) { return m.bootLoader().setFault(k); })) << k;
    armed.reset();
    armedKnobs.clear();
  }

  // The firmware loader.
  void StartBoot(const std::string& type, int baud) {
    sim.stop();
    kavex::sim::SimOptions o;
    o.typeCode = type;
    o.baud = baud;
    o.bootLoader = true;
    path = QString::fromStdString(sim.start(o));
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    ASSERT_TRUE(OpenLinkPort(path, baud));
    kavex::Link().SetConverterType(QString::fromStdString(type));
    ASSERT_TRUE(dir.isValid());
    Form1->ProgramDir = dir.path();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Bootloaderfiles")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("firmware")));
    kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
    // An acknowledgement comes 20 ms after its block; the ten polls for it
    // are as generous as in the loader's own tests, for a busy machine (a
    // missing one costs them all, 4 s).
    bootloader->AckPollMs = 400;
    bootloader->ReadTimeoutMs = 2000;
  }
  QString Firmware(const QString& name) const { return QDir(dir.path()).filePath(QStringLiteral("firmware/") + name); }
  QString LoaderFile(const char* name) const {
    return QDir(dir.path()).filePath(QStringLiteral("Bootloaderfiles/") + QString::fromLatin1(name));
  }
  // Opens the loader from the menu; `user` plays the user once the loading
  // sequence has run, then the window is closed.
  void OpenLoader(const std::function<void()>& user = {}) {
    InWindow(bootloader, Formstart->Bootloader1, [&] {
      if (user) user();
      bootloader->Close();
    });
  }
  // The download as the user starts it: the loader opens, the file is chosen.
  void Download(const QString& firmware) {
    Arm();
    fileAnswers.push_back(Firmware(firmware));
    OpenLoader();
  }
  std::vector<std::uint32_t> Flash() {
    return sim.withModel([](kavex::sim::ConverterModel& m) { return m.bootLoader().flash(); });
  }
};

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int b = first; b <= last; ++b) v.push_back(b);
  return v;
}
std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every block different from zero and from its neighbours.
TParameterImage ImageWithContent() {
  TParameterImage image{};
  kavex::SetImageMagic(image);
  for (int b = 0; b < kavex::kBlockCount; ++b) {
    auto block = kavex::ImageBlock(image, b);
    for (int i = 0; i < kavex::kBlockSize; ++i) block[std::size_t(i)] = std::uint8_t(b * 3 + i + 1);
  }
  for (int slot = 1; slot <= 16; ++slot) {
    kavex::SetFixedText(image.Curve(slot).SpindleName, QStringLiteral("Spindel %1").arg(slot));
    kavex::BerechnePrfSum(image.Curve(slot));  // a converter takes a curve only with its sums right
  }
  return image;
}

// ---- the main window's read and writes --------------------------------------------

Transfer Read() {
  return {"Read",
          {.request = 3, .shortLength = 10, .corruptByte = 5},  // block 1: the basic group of slot 1, under its sum
          true,
          [](FaultMatrix& t) {
            ParamImage = TParameterImage{};
            t.imageBefore = ParamImage;
          },
          [](FaultMatrix&) {
            FaultMatrix::MainWindowOnScreen();
            user::Click(Formstart->Panel1);
          },
          [](FaultMatrix& t) {
            t.ExpectKnownBlocksTrue();
            if (t.messages.empty()) {
              EXPECT_EQ(DataPresent, 1);
              EXPECT_EQ(Formstart->DataInvalid, 0);
              EXPECT_TRUE(t.ImageEqualsMemory());
              EXPECT_TRUE(Formstart->ImageMatchesConverter());
              return true;
            }
            // Failed: the image is as it was, or marked as not what the converter holds.
            const bool unchanged = std::memcmp(&ParamImage, &t.imageBefore, sizeof ParamImage) == 0;
            EXPECT_TRUE(unchanged || Formstart->DataInvalid == 1);
            if (!unchanged) {
              EXPECT_EQ(DataPresent, 0);
            }
            return false;
          }};
}

Transfer MainWrite(const char* name, kavex::TPanel* TFormstart::*button, std::vector<int> blocks) {
  return {name,
          {.request = 3, .shortLength = 0, .corruptByte = 0},  // the second block
          false,
          [](FaultMatrix& t) {
            ParamImage = ImageWithContent();
            t.imageBefore = ParamImage;
            Formstart->Panel8->show();
            Formstart->Modified = 1;
          },
          [button](FaultMatrix&) {
            FaultMatrix::MainWindowOnScreen();
            user::Click(Formstart->*button);
          },
          [blocks](FaultMatrix& t) {
            t.ExpectKnownBlocksTrue();
            EXPECT_FALSE(t.messages.empty());
            if (t.messages.empty()) return false;
            EXPECT_EQ(t.messages[0].text, Formstart->MsgConfirmWrite);
            const bool ok = t.Shown(Formstart->MsgWriteOk);
            if (ok) {
              EXPECT_EQ(t.MessageTexts(), QStringList({Formstart->MsgConfirmWrite, Formstart->MsgWriteOk}));
              EXPECT_TRUE(t.BlocksEqualImage(blocks));
              return true;
            }
            EXPECT_GE(t.messages.size(), 2u);  // told why
            // The notice that the image is not in the converter stays.
            EXPECT_FALSE(Formstart->Panel8->isHidden());
            EXPECT_EQ(Formstart->Modified, 1);
            EXPECT_FALSE(Formstart->ImageMatchesConverter() && !t.ImageEqualsMemory());
            return false;
          }};
}

Transfer CurveWrite() {
  return {"CurveWrite",
          {.request = 3, .shortLength = 0, .corruptByte = 0},
          false,
          [](FaultMatrix& t) {
            ParamImage = ImageWithContent();
            t.imageBefore = ParamImage;
          },
          [](FaultMatrix&) { Formstart->SchreibeKennlinie(5); },
          [](FaultMatrix& t) {
            t.ExpectKnownBlocksTrue();
            const bool ok = t.Shown(Formstart->MsgWriteOk);
            if (ok) {
              EXPECT_EQ(t.MessageTexts(), QStringList{Formstart->MsgWriteOk});
              EXPECT_TRUE(t.BlocksEqualImage(Range(64, 79)));
              return true;
            }
            EXPECT_FALSE(t.messages.empty());
            EXPECT_FALSE(Formstart->CurveSlotMatchesConverter(5) && !t.BlocksEqualImage(Range(64, 79)));
            return false;
          }};
}

// ---- the automatic mode's row write ----------------------------------------------------

Transfer AutomaticWrite() {
  return {"AutomaticWrite",
          {.request = 2, .shortLength = 0, .corruptByte = 0},  // the header and the data after the open
          false,
          [](FaultMatrix& t) {
            kavex::services::AutomaticActive() = 1;
            for (int p = 0; p < 15; ++p) WorkCurve.Speed[p] = std::uint16_t(1000 + 100 * p);
            kavex::BerechnePrfSum(WorkCurve);
            bool automatic = false;
            kavex::Link().StartCommand([&] { automatic = FormSpindleAutomatic->CmdAutomaticMode(); });
            ASSERT_TRUE(automatic);
            t.messages.clear();
          },
          [](FaultMatrix&) { kavex::Link().StartCommand([] { FormSpindleAutomatic->writeDrehzahlpunkt(); }); },
          [](FaultMatrix& t) {
            std::uint8_t row[32];
            kavex::curves::BuildRowBlock(WorkCurve, 0, row);
            const bool stored = t.sim.withModel([](auto& m) { return m.automaticRow(0); }) == Bytes(row, row + 32);
            if (FormSpindleAutomatic->Spindle.ReplyOk == 1) {
              EXPECT_TRUE(t.messages.empty()) << t.MessageTexts().join(QLatin1Char('|')).toStdString();
              EXPECT_TRUE(stored);
              return true;
            }
            EXPECT_FALSE(t.messages.empty());
            return false;
          }};
}

// ---- the console's variable reads -------------------------------------------------------

constexpr std::uint16_t kProbeRegister = 0x2010;

// The variable set of the console and logger cells as the 0875's default set:
// status, error, and a probe register that holds 0x1111.
//
// Every wait of these cells is given at least a second: on a busy machine a
// word that the converter answers at once can come after the program's 100
// ms and would then be taken for the answer to the next row's request. A
// converter that stays silent still ends the wait.
void ProbeSetAsDefault(FaultMatrix& t) {
  kavex::ConverterLink::SetLeastWaitMs(1000);
  ASSERT_TRUE(t.dir.isValid());
  QDir(t.dir.path()).mkpath(QStringLiteral("Debug"));
  Form1->ProgramDir = t.dir.path();
  kavex::varset::SetTexts s;
  s[0] = {QStringLiteral("Status"), QStringLiteral("8"), QStringLiteral("60"), QStringLiteral("1"), QString()};
  s[1] = {QStringLiteral("Fehler"), QStringLiteral("8"), QStringLiteral("5C"), QStringLiteral("1"), QString()};
  s[2] = {QStringLiteral("Probe"), QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("1"), QString()};
  kavex::varset::TVariableSetRecord r{};
  kavex::varset::StoreTexts(r, s);
  ASSERT_TRUE(kavex::varset::Save(QDir(t.dir.path()).filePath(QStringLiteral("Debug/default0875.van")), r));
  t.sim.withModel([](kavex::sim::ConverterModel& m) { m.setRegister(kProbeRegister, 0x1111); });
}

// A row shown green shows what the converter holds; a row that was not read
// is red and keeps its last value. True when every row was read.
template <class Rows>
bool ProbeRowsRead(FaultMatrix& t, const Rows& rows);

// Ticks a poller until a tick has read every row, for at most ten seconds:
// on a busy machine an answer may come after its request's time, and the
// next tick reads the row again. True when every row was read.
template <class Rows>
bool TickUntilRowsRead(FaultMatrix& t, const std::function<void()>& tick, const Rows& rows) {
  QElapsedTimer clock;
  clock.start();
  do {
    tick();
    if (ProbeRowsRead(t, rows)) return true;
  } while (clock.elapsed() < 10000);
  return false;
}

template <class Rows>
bool ProbeRowsRead(FaultMatrix& t, const Rows& rows) {
  bool allGreen = true;
  for (int r = 0; r < 3; ++r) {
    const auto& row = rows[std::size_t(r)];
    const QColor c = row.name->property("color").template value<QColor>();
    if (c == kavex::monitor::Green()) {
      if (r == 2) {
        EXPECT_EQ(row.hex->text(), QStringLiteral("%1").arg(t.probeValue, 4, 16, QLatin1Char('0')).toUpper());
      }
    } else {
      EXPECT_EQ(c, kavex::monitor::Red()) << "row " << r;
      allGreen = false;
    }
  }
  return allGreen;
}

// One tick of a poller, and its words shown once what followed them has
// judged them (the quiet after the tick).
void ConsoleTick() {
  Form7->Timer1Timer();
  EXPECT_TRUE(QTest::qWaitFor([] { return !Form7->ReadoutsWaiting(); }, 5000)) << "the tick's words never showed";
}
void LoggerTick() {
  Form8->Timer1Timer();
  EXPECT_TRUE(QTest::qWaitFor([] { return Form8->SamplesWaiting() == 0; }, 5000)) << "the sample was never judged";
}

Transfer ConsoleRead() {
  return {"ConsoleRead",
          // The fourth word of a tick (row 3), its echo byte corrupted.
          {.request = 4, .shortLength = 2, .corruptByte = 0},
          true,
          [](FaultMatrix& t) {
            kavex::ServiceConsole::TickIntervalMs = 10000000;  // ticks when the test says
            ProbeSetAsDefault(t);
            if (::testing::Test::HasFatalFailure()) return;
            Form7->Show();
            Form7->activateWindow();
            QApplication::setActiveWindow(Form7);
            t.probeValue = 0x1111;
            ASSERT_TRUE(TickUntilRowsRead(t, ConsoleTick, Form7->Rows));
            t.probeValue = 0x2222;
            t.sim.withModel([&](kavex::sim::ConverterModel& m) { m.setRegister(kProbeRegister, t.probeValue); });
            t.messages.clear();
          },
          [](FaultMatrix&) { ConsoleTick(); },
          [](FaultMatrix& t) { return ProbeRowsRead(t, Form7->Rows); },
          [](FaultMatrix& t) { TickUntilRowsRead(t, ConsoleTick, Form7->Rows); }};
}

// ---- the data logger's variable reads -----------------------------------------------------

Transfer LoggerRead() {
  return {"LoggerRead",
          // The third word of a tick (row 2), its echo byte corrupted.
          {.request = 3, .shortLength = 2, .corruptByte = 0},
          true,
          [](FaultMatrix& t) {
            TForm8::TickIntervalMs = 10000000;  // ticks when the test says
            TForm8::DisplayIntervalMs = 0;
            TForm8::TickCount = [&t] { return t.loggerClockMs += 100; };
            ProbeSetAsDefault(t);
            if (::testing::Test::HasFatalFailure()) return;
            QDir(t.dir.path()).mkpath(QStringLiteral("logs"));
            Form8->Show();
            t.fileAnswers.push_back(QDir(t.dir.path()).filePath(QStringLiteral("logs/run")));
            user::Click(Form8->SpeedButton1);
            ASSERT_TRUE(Form8->Sampling());
            t.probeValue = 0x1111;
            ASSERT_TRUE(TickUntilRowsRead(t, LoggerTick, Form8->Rows));
            t.probeValue = 0x2222;
            t.sim.withModel([&](kavex::sim::ConverterModel& m) { m.setRegister(kProbeRegister, t.probeValue); });
            t.messages.clear();
          },
          [](FaultMatrix&) { LoggerTick(); },
          [](FaultMatrix& t) {
            // The data file holds whole records only.
            const qint64 size = QFileInfo(Form8->DataFileName).size();
            EXPECT_EQ(size % 240, 0) << Form8->DataFileName.toStdString();
            return ProbeRowsRead(t, Form8->Rows);
          },
          [](FaultMatrix& t) { TickUntilRowsRead(t, LoggerTick, Form8->Rows); }};
}

// ---- the firmware loader ------------------------------------------------------------------

// Three rows of the application (word index -> instruction).
std::map<int, std::uint32_t> FirmwareWords() {
  std::map<int, std::uint32_t> w;
  for (int row : {0x0400, 0x0000, 0x0380})
    for (int j = 0; j < 32; ++j) w[row + j] = std::uint32_t(0x010000 * (row / 32 % 200) + 0x0100 * j + 0x21) & 0xFFFFFF;
  return w;
}

QByteArray FirmwareHex() {
  std::vector<std::pair<int, std::uint32_t>> words;
  for (int row : {0x0400, 0x0000, 0x0380})
    for (int j = 0; j < 32; ++j) words.push_back({row + j, FirmwareWords()[row + j]});
  return loaderfiles::HexOf(words);
}

bool LogRed() { return bootloader->LogColor == QColor(Qt::red); }

Transfer RowDownload() {
  return {"RowDownload",
          // The boot loader's answers: identify, program mode, then a row's.
          {.request = 4,
           .shortLength = 1,
           .corruptByte = 1,
           .boot = true,
           .bootRefusedHeader = {"noAckRow=0x0000"},
           .bootRefusedData = {"nakBlockRow=0x0000"}},
          false,
          [](FaultMatrix& t) {
            t.StartBoot("0875", 115200);
            WriteFile(t.Firmware(QStringLiteral("app.hex")), FirmwareHex());
          },
          [](FaultMatrix& t) { t.Download(QStringLiteral("app.hex")); },
          [](FaultMatrix& t) {
            const bool ok = t.Shown(QStringLiteral("Firmware successfully written !"));
            if (ok) {
              // Told it is written: the flash holds the file.
              const std::vector<std::uint32_t> flash = t.Flash();
              for (auto [i, v] : FirmwareWords()) EXPECT_EQ(flash[std::size_t(i)], v) << "word " << i;
              EXPECT_FALSE(LogRed());
              return true;
            }
            EXPECT_TRUE(LogRed());  // the log says why, in red
            return false;
          }};
}

Transfer EchoDownload() {
  return {"EchoDownload",
          // The boot loader's answers: the login, then the algorithms' echoes.
          {.request = 3,
           .shortLength = 0,
           .corruptByte = 0,
           .boot = true,
           .bootRefusedHeader = {"wrongEchoUnit=3", "wrongEchoByte=1"},
           .bootRefusedData = {"blockAckBlock=4", "blockAckByte=7"}},
          false,
          [](FaultMatrix& t) {
            t.StartBoot("0918", 9600);
            WriteFile(t.LoaderFile("clr24_x1.hex"), WordLines({0, 1, 0x0800, 0, 0x1111, 0x2222}));
            WriteFile(t.LoaderFile("era24_x1.hex"), WordLines({0, 0, 0x0900, 0, 0x3333}));
            WriteFile(t.LoaderFile("prg24_x1.hex"), WordLines({0, 2, 0x0A00, 0, 0x4444, 0x5555, 0x6666}));
            WriteFile(t.LoaderFile("kx_usr.hex"), Sections({3, 2}, 0x7000, 0x300));
            WriteFile(t.Firmware(QStringLiteral("user.hex")), Sections({205, 4}, 0x1000, 0x100));
          },
          [](FaultMatrix& t) { t.Download(QStringLiteral("user.hex")); },
          [](FaultMatrix& t) {
            const bool ok = t.Shown(QStringLiteral("Firmware successfully written !"));
            if (ok) {
              const auto memory =
                  t.sim.withModel([](kavex::sim::ConverterModel& m) { return m.bootLoader().echoMemory(); });
              EXPECT_EQ(memory, SectionMemory({3, 2}, 0x7000, 0x300, SectionMemory({205, 4}, 0x1000, 0x100)));
              EXPECT_FALSE(LogRed());
              return true;
            }
            // The box says what the flash holds when blocks were written.
            const QString failed = QStringLiteral("Error writing firmware see block structure !");
            EXPECT_TRUE(t.Shown(failed) || !t.MessageTexts()
                                                .filter(QRegularExpression("^" + QRegularExpression::escape(failed) +
                                                                           "\nBlocks written: \\d+ of 5 - "))
                                                .isEmpty())
                << t.MessageTexts().join("|").toStdString();
            EXPECT_TRUE(LogRed());
            return false;
          }};
}

Transfer FlashReadBack() {
  return {"FlashReadBack",
          // The dump is the boot loader's one answer to the read request:
          // cut short, or one byte of it corrupted (under its sum).
          {.request = 1, .shortLength = 100000, .corruptByte = 5000, .boot = true},
          false,
          [](FaultMatrix& t) {
            t.StartBoot("0875", 115200);
            // An older read-back of the same name, which a failed read must leave whole.
            WriteFile(t.Firmware(QStringLiteral("flash.hex")), QByteArray("old read-back\r\n"));
          },
          [](FaultMatrix& t) {
            t.messageAnswers = {kavex::IDYES, kavex::IDNO};  // the loading sequence ends at its second question
            t.OpenLoader([&t] {
              t.messages.clear();
              t.Arm();
              t.fileAnswers.push_back(t.Firmware(QStringLiteral("flash.hex")));
              QTest::mouseClick(bootloader->LMDSpeedButton3, Qt::LeftButton);
            });
          },
          [](FaultMatrix& t) {
            QFile f(t.Firmware(QStringLiteral("flash.hex")));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            if (t.messages.size() == 1 &&
                t.messages[0].text.endsWith(QStringLiteral("  Characters, flash completely read! Checksum ok!"))) {
              // The file holds the whole flash.
              const kavex::loader::HexReadResult r = kavex::loader::ReadIntelHex(text);
              EXPECT_TRUE(r.accepted && r.checksumOk && !r.endMissing);
              EXPECT_EQ(r.image, t.Flash());
              return true;
            }
            EXPECT_FALSE(t.messages.empty());
            EXPECT_EQ(text, QByteArray("old read-back\r\n")) << "a failed read-back must leave the file as it was";
            return false;
          }};
}

const std::vector<Transfer>& Transfers() {
  static const std::vector<Transfer> all = {
      Read(),
      MainWrite("WriteProject_F5", &TFormstart::Panel2, Concat(Range(0, 255), Range(260, 265))),
      MainWrite("WriteIo_F6", &TFormstart::Panel10, Range(260, 265)),
      MainWrite("WriteAll_F7", &TFormstart::Panel9, Range(0, 306)),
      CurveWrite(),
      AutomaticWrite(),
      ConsoleRead(),
      LoggerRead(),
      RowDownload(),
      EchoDownload(),
      FlashReadBack(),
  };
  return all;
}

TEST_P(FaultMatrix, EndsSoundly) {
  const Transfer& tr = Transfers()[std::size_t(std::get<0>(GetParam()))];
  const Kind kind = std::get<1>(GetParam());
  Formstart->LoadMessages(0);
  Connect(tr.demoMemory);
  tr.prepare(*this);
  if (HasFatalFailure()) return;
  messages.clear();
  sim.clearRequestLog();
  if (tr.aim.boot && (kind == Kind::RefusedHeader || kind == Kind::RefusedData))
    armedKnobs = kind == Kind::RefusedHeader ? tr.aim.bootRefusedHeader : tr.aim.bootRefusedData;
  else armed = FaultOf(kind, tr.aim);
  if (!tr.aim.boot) Arm();  // the loader's transfers set it once the loader runs
  tr.run(*this);

  SCOPED_TRACE(MessageTexts().join(QLatin1Char('|')).toStdString());
  const bool succeeded = tr.judge(*this);
  // Which way the cell ended, for the test report.
  RecordProperty("outcome", succeeded ? "success" : "failure reported");
  EXPECT_FALSE(kavex::Link().TurnHeld());
  EXPECT_FALSE(kavex::Link().LinkBusy());
  EXPECT_TRUE(ButtonsEnabled());
  EXPECT_FALSE(kavex::Link().BulkReceiveMode());
  if (HasFailure()) return;

  if (kind == Kind::PortVanishes) return;  // the line is gone: nothing more to run
  // The same transfer without the fault goes through.
  sim.clearFaults();
  sim.withModel([](kavex::sim::ConverterModel& m) { m.bootLoader().faults() = {}; });
  Pump(600);  // a converter that took a header forgets it
  messages.clear();
  if (tr.aim.boot) {
    tr.prepare(*this);
    if (HasFatalFailure()) return;
    messages.clear();
  }
  if (tr.again) tr.again(*this);
  else tr.run(*this);
  SCOPED_TRACE("again, without the fault");
  EXPECT_TRUE(tr.judge(*this));
}

std::vector<std::tuple<int, Kind>> Cells() {
  std::vector<std::tuple<int, Kind>> cells;
  for (int t = 0; t < int(Transfers().size()); ++t)
    for (Kind k : kKinds) cells.emplace_back(t, k);
  return cells;
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrix, ::testing::ValuesIn(Cells()), [](const auto& info) {
  return std::string(Transfers()[std::size_t(std::get<0>(info.param))].name) + "_" + KindName(std::get<1>(info.param));
});

}  // namespace

}  // namespace fault_matrix_test
}  // namespace
