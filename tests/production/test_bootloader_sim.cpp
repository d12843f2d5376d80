// The firmware loader against the simulated converter on a pty: the row
// download with its verify, read-back, the echo download, and their
// failures as the user sees them (boxes, log lines, files, the flash).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "production/bootloader1.h"
#include "production/firmwarefiles.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/file_messages.h"
#include "support/loader_files.h"
#include "support/program_fixture.h"

namespace {
namespace bootloader_sim_test {

using kavex::sim::BootLoaderModel;
using kavex::sim::ConverterModel;
using loaderfiles::AddRow;
using loaderfiles::HexOf;
using loaderfiles::Sections;
using loaderfiles::WordLines;
using loaderfiles::WriteFile;

namespace {

class LoaderTest : public SimulatedConverterTest<ProgramTest> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    startDir = QDir::currentPath();
    ASSERT_TRUE(dir.isValid());
    Form1->ProgramDir = dir.path();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Bootloaderfiles")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("firmware")));
    kavex::SetActiveConfigKey({0x4B, 0x58});
    kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));
    // A poll ends as soon as the acknowledgement comes; only a missing one
    // costs all ten polls. Generous, for a busy machine.
    bootloader->AckPollMs = 400;
    bootloader->ReadTimeoutMs = 2000;
  }
  void TearDown() override {
    CloseAndStop();
    QDir::setCurrent(startDir);
    LoaderFilesReadOnce = 0;
    SimulatedConverterTest::TearDown();
  }
  void Start(const std::string& type, int baud, bool bootLoader = false) {
    kavex::sim::SimOptions o;
    o.typeCode = type;
    o.baud = baud;
    o.bootLoader = bootLoader;
    path = QString::fromStdString(sim.start(o));
    kavex::Link().SetConverterType(QString::fromStdString(type));
    ASSERT_TRUE(OpenLinkPort(path, baud));
  }
  QString Firmware(const QString& name) const { return QDir(dir.path()).filePath(QStringLiteral("firmware/") + name); }
  QString LoaderFile(const char* name) const {
    return QDir(dir.path()).filePath(QStringLiteral("Bootloaderfiles/") + QString::fromLatin1(name));
  }
  // Opens the loader from the menu; `user` plays the user once the
  // loading sequence has run, then the window is closed (the port dialog
  // closes at once).
  void OpenLoader(const std::function<void()>& user = {}) {
    InWindow(bootloader, Formstart->Bootloader1, [&] {
      if (user) user();
      bootloader->Close();
    });
  }
  void Click(QPushButton* b) {
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  std::vector<std::uint32_t> Flash() {
    return sim.withModel([](ConverterModel& m) { return m.bootLoader().flash(); });
  }
  std::vector<std::string> Log() { return sim.requestLogHex(); }
  QStringList MemoLines() const { return bootloader->Memo1->toPlainText().split(QLatin1Char('\n')); }
  bool Shown(const QString& text) const { return MessageTexts().contains(text); }
  void Knob(const std::string& line) {
    ASSERT_TRUE(sim.withModel([&](ConverterModel& m) { return m.bootLoader().setFault(line); })) << line;
  }

  QTemporaryDir dir;
  QString startDir;
};

// Rows in file order, one of them the boot loader's own (as the file was
// built: with the boot loader's code, which the download never sends).
std::vector<std::pair<int, std::uint32_t>> SampleWords() {
  std::vector<std::pair<int, std::uint32_t>> w;
  AddRow(w, 0x0400, 0x120000);
  AddRow(w, 0x0000, 0x040000);
  for (int j = 0; j < 32; ++j) w.push_back({0x80 + j, BootLoaderModel::bootPattern(0x80 + j)});
  AddRow(w, 0x0380, 0x0A0B00);  // the first row after the boot loader's
  AddRow(w, 0xBFE0, 0xFEDC00);
  return w;
}

}  // namespace

TEST_F(LoaderTest, RowDownloadFlashesTheFileAndProvesItByTheReadBack) {
  Start("0875", 115200);
  const auto words = SampleWords();
  WriteFile(Firmware("app.hex"), HexOf(words));
  // A write-protected file is read as it is, and stays write-protected.
  const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(Firmware("app.hex"), readOnly));
  fileAnswers.push_back(Firmware("app.hex"));
  const std::vector<std::uint32_t> before = Flash();
  OpenLoader();
  const QFile::Permissions ownerGroupOther = readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  EXPECT_EQ(QFile::permissions(Firmware("app.hex")) & ownerGroupOther, readOnly);

  EXPECT_TRUE(Shown("Verify ok! ")) << MessageTexts().join(" | ").toStdString();
  EXPECT_TRUE(Shown("Firmware successfully written !"));
  EXPECT_EQ(bootloader->VerifyOk, 1);
  EXPECT_EQ(bootloader->LogColor, QColor(0, 255, 0));
  EXPECT_TRUE(MemoLines().contains("Flash successfully programmed !"));
  // The questions in order, with the catalogue's texts.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, Formstart->MsgBootConfirm);
  EXPECT_EQ(messages[1].text, Formstart->MsgBootModeActive);
  EXPECT_EQ(messages[2].text, Formstart->MsgBootReady);
  EXPECT_EQ(kavex::Link().Search().fixedComPort, 1);

  // The flash holds the file; the boot loader's rows are untouched.
  const std::vector<std::uint32_t> flash = Flash();
  std::map<int, std::uint32_t> expected;
  for (auto [i, v] : words)
    if (!kavex::loader::IsProtectedRow(i)) expected[i] = v;
  for (int i = 0; i < kavex::loader::kFlashWords; ++i) {
    const auto it = expected.find(i);
    ASSERT_EQ(flash[std::size_t(i)], it != expected.end() ? it->second : before[std::size_t(i)]) << "word " << i;
  }

  // On the wire: enter, identify, program mode, the rows in file order
  // (each with its block on one line), finish with the last row's address,
  // then the read request of the verify.
  std::vector<std::string> log = Log();
  for (std::string& l : log)
    if (l.size() > 8) l = l.substr(0, 8) + " +" + std::to_string((l.size() + 1) / 3 - 3);
  EXPECT_EQ(log, (std::vector<std::string>{"11 4B 58", "15 4B 58", "12 4B 58", "33 04 00 +130", "33 00 00 +130",
                                           "33 03 80 +130", "33 BF E0 +130", "44 BF E0", "10 4B 58"}));
  // The verify's read-back file lies in the loader's folder, not beside the
  // firmware, and the log says where.
  EXPECT_TRUE(QDir(dir.path() + "/firmware").entryList({"*_*_* *_*_*.hex"}, QDir::Files).isEmpty());
  const QString loaderFolder = dir.path() + "/Bootloaderfiles";
  const QStringList readBacks = QDir(loaderFolder).entryList({"*_*_* *_*_*.hex"}, QDir::Files);
  ASSERT_EQ(readBacks.size(), 1);
  const QString readBack = QDir(loaderFolder).filePath(readBacks[0]);
  EXPECT_TRUE(MemoLines().contains("Flash read back into " + QDir::toNativeSeparators(readBack)));
  QFile f(readBack);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().count('\n'), 12292);
}

TEST_F(LoaderTest, TheBootLoaderAreaOfAFileIsNeitherWrittenNorComparedButEveryOtherWordIs) {
  // A firmware file as the compiler makes it: the whole boot area filled
  // with code that differs from what the converter's boot loader holds.
  Start("0875", 115200);
  std::vector<std::pair<int, std::uint32_t>> words;
  AddRow(words, 0x0000, 0x040000);
  for (int row = kavex::loader::kProtectedFirstWord; row < kavex::loader::kProtectedEndWord; row += 32)
    AddRow(words, row, 0x000000);
  AddRow(words, 0x0380, 0x0A0B00);
  WriteFile(Firmware("app.hex"), HexOf(words));
  fileAnswers.push_back(Firmware("app.hex"));
  const std::string notCompared = "Boot loader area 0x0080..0x037f not compared (never written) !";
  OpenLoader([&] {
    EXPECT_TRUE(Shown("Verify ok! ")) << MessageTexts().join(" | ").toStdString();
    EXPECT_TRUE(Shown("Firmware successfully written !"));
    EXPECT_FALSE(Shown("Verify failed! "));
    EXPECT_TRUE(MemoLines().filter("Verify failed").isEmpty()) << MemoLines().join(" | ").toStdString();
    EXPECT_EQ(MemoLines().count(QString::fromStdString(notCompared)), 1);
    EXPECT_EQ(bootloader->LogColor, QColor(0, 255, 0));
    EXPECT_TRUE(sim.withModel([](ConverterModel& m) { return m.bootLoader().refusedRows().empty(); }));

    // One word changed just past the boot area: its red line, and none for the area.
    Knob("flashWord=0x381:0x123456");
    messages.clear();
    bootloader->Memo1->clear();
    Click(bootloader->LMDSpeedButton6);
    EXPECT_EQ(MessageTexts(), QStringList{"Verify failed! "});
    EXPECT_EQ(MemoLines().filter("Verify failed !At Address").size(), 2) << MemoLines().join(" | ").toStdString();
    EXPECT_TRUE(MemoLines().contains(
        "Verify failed !At Address: 0x0381 ist: 0x3456  soll: 0x0b01   Adresse im DSP*2, im HEX File*4 !!"));
    EXPECT_TRUE(MemoLines().contains(
        "Verify failed !At Address: 0x0381 ist: 0x0012  soll: 0x000a   Adresse im DSP*2, im HEX File*4 !!"));
    EXPECT_EQ(MemoLines().count(QString::fromStdString(notCompared)), 1);
    EXPECT_EQ(bootloader->LogColor, QColor(Qt::red));
    EXPECT_EQ(bootloader->VerifyOk, 0);

    // A dump with a wrong sum: its box is the whole report.
    Knob("flashWord=0x381:0x0A0B01");
    Knob("dumpFlipByte=300");
    messages.clear();
    bootloader->Memo1->clear();
    Click(bootloader->LMDSpeedButton6);
    EXPECT_EQ(MessageTexts(), QStringList{"  Checksum Error try again!!"});
    EXPECT_TRUE(bootloader->Memo1->toPlainText().isEmpty()) << MemoLines().join(" | ").toStdString();
    EXPECT_EQ(bootloader->LogColor, QColor(Qt::red));
    EXPECT_EQ(bootloader->VerifyOk, 0);
  });
  // The boot loader's own rows kept their code.
  const std::vector<std::uint32_t> flash = Flash();
  for (int i = kavex::loader::kProtectedFirstWord; i < kavex::loader::kProtectedEndWord; ++i)
    ASSERT_EQ(flash[std::size_t(i)], BootLoaderModel::bootPattern(i)) << "word " << i;
}

TEST_F(LoaderTest, VerifyAndReadFlashShowWhatTheFlashHolds) {
  Start("0736", 115200, true);
  WriteFile(Firmware("app.hex"), HexOf(SampleWords()));
  fileAnswers.push_back(Firmware("app.hex"));
  const QString saved = Firmware("saved.hex");
  OpenLoader([&] {
    // The boot loader was running already: the unanswered branch flashes all the same.
    ASSERT_TRUE(Shown("Firmware successfully written !")) << MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(messages[1].text, Formstart->MsgBootModeFailed);
    // One instruction changed in the flash: verify names it.
    Knob("flashWord=0x401:0x120055");
    messages.clear();
    bootloader->Memo1->clear();
    Click(bootloader->LMDSpeedButton6);
    EXPECT_EQ(MessageTexts(), QStringList{"Verify failed! "});
    EXPECT_TRUE(MemoLines().contains(
        "Verify failed !At Address: 0x0401 ist: 0x0055  soll: 0x0001   Adresse im DSP*2, im HEX File*4 !!"));
    EXPECT_EQ(bootloader->LogColor, QColor(Qt::red));
    EXPECT_EQ(bootloader->VerifyOk, 0);
    EXPECT_FALSE(bootloader->Label7->isVisible());

    // Read Flash writes the whole flash as HEX, under the full path chosen.
    messages.clear();
    fileAnswers.push_back(saved);
    Click(bootloader->LMDSpeedButton3);
    EXPECT_EQ(MessageTexts(), QStringList{"147459  Characters, flash completely read! Checksum ok!"});

    // A wrong sum in the dump: nothing written; a cut dump: not finished.
    Knob("dumpFlipByte=300");
    messages.clear();
    fileAnswers.push_back(Firmware("bad.hex"));
    Click(bootloader->LMDSpeedButton3);
    EXPECT_EQ(MessageTexts(), QStringList{"  Checksum Error try again!!"});
    Knob("dumpFlipByte=-1");
    Knob("dumpCut=1");
    messages.clear();
    Click(bootloader->LMDSpeedButton6);
    EXPECT_EQ(MessageTexts(), QStringList{"147458read, Flash read/verify not finished!"});
    EXPECT_EQ(bootloader->VerifyOk, 0);
    EXPECT_FALSE(kavex::Link().BulkReceiveMode());
    EXPECT_FALSE(bootloader->ProgressBar2->isVisible());
  });
  EXPECT_FALSE(QFile::exists(Firmware("bad.hex")));
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const kavex::loader::HexReadResult r = kavex::loader::ReadIntelHex(f.readAll());
  ASSERT_TRUE(r.accepted && r.checksumOk);
  const std::vector<std::uint32_t> flash = Flash();
  EXPECT_EQ(r.image, flash);
  EXPECT_EQ(flash[0x401], 0x120055u);
}

TEST_F(LoaderTest, ABootLoaderThatDoesNotAnswerFailsInRedWithABox) {
  // The boot loader runs already (11 goes unanswered) but does not answer
  // the identify either.
  Start("0875", 115200, true);
  Knob("silentCommand=0x15");
  WriteFile(Firmware("app.hex"), HexOf(SampleWords()));
  fileAnswers.push_back(Firmware("app.hex"));
  OpenLoader();
  EXPECT_EQ(messages[1].text, Formstart->MsgBootModeFailed);
  EXPECT_EQ(std::count_if(modals.begin(), modals.end(), [](const ModalCall& m) { return m.form == "ComSelect"; }), 1);
  EXPECT_TRUE(Shown("Error logging in the flash device"));
  EXPECT_TRUE(Shown("Error writing firmware see block structure -try again!"));
  EXPECT_FALSE(Shown("Firmware successfully written !"));
  EXPECT_TRUE(MemoLines().contains("Flash device not found !"));
  EXPECT_EQ(bootloader->LogColor, QColor(Qt::red));
  EXPECT_EQ(Log(), (std::vector<std::string>{"11 4B 58", "15 4B 58"}));
}

TEST_F(LoaderTest, AWrongKeyTakesTheUnansweredBranch) {
  Start("0875", 115200);
  kavex::SetActiveConfigKey({0x12, 0x34});
  WriteFile(Firmware("app.hex"), HexOf(SampleWords()));
  fileAnswers.push_back(Firmware("app.hex"));
  OpenLoader();
  EXPECT_EQ(messages[1].text, Formstart->MsgBootModeFailed);
  EXPECT_FALSE(sim.withModel([](ConverterModel& m) { return m.bootLoader().active(); }));
  EXPECT_TRUE(Shown("Error logging in the flash device"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"11 12 34", "15 12 34"}));
}

TEST_F(LoaderTest, RowFaultsStopTheDownloadWithTheirTexts) {
  struct Case {
    const char* knob;
    const char* box;  // "" for none
    const char* logLine;
    const char* partial;  // what the flash holds after the rows written; "" when none was
  };
  const std::vector<Case> cases = {
      {"silentCommand=0x12", "Error entering flash mode", "Error entering flash mode  !", ""},
      {"noAckRow=0x0000", "Timeout error writing flash -try again!", "Error entering flash mode  !",
       "Rows written: 1 of 5 - the flash now holds a partial firmware, flash again!"},
      {"nakBlockRow=0x0380", "", "Error writing flash!",
       "Rows written: 3 of 5 - the flash now holds a partial firmware, flash again!"},
  };
  Start("0875", 115200, true);
  WriteFile(Firmware("app.hex"), HexOf(SampleWords()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.knob);
    sim.withModel([](ConverterModel& m) { m.bootLoader().faults() = {}; });
    Knob(c.knob);
    messages.clear();
    fileAnswers.push_back(Firmware("app.hex"));
    OpenLoader();
    if (*c.box) {
      EXPECT_TRUE(Shown(c.box)) << MessageTexts().join(" | ").toStdString();
    }
    const QString partial = QString::fromLatin1(c.partial);
    const QString failed = QStringLiteral("Error writing firmware see block structure -try again!");
    EXPECT_TRUE(Shown(partial.isEmpty() ? failed : failed + "\n" + partial))
        << MessageTexts().join(" | ").toStdString();
    EXPECT_FALSE(Shown("Firmware successfully written !"));
    const QStringList memo = MemoLines();
    if (partial.isEmpty()) {
      EXPECT_EQ(memo.last(), c.logLine);
    } else {
      ASSERT_GE(memo.size(), 2);
      EXPECT_EQ(memo[memo.size() - 2], c.logLine);
      EXPECT_EQ(memo.last(), partial);
    }
    EXPECT_EQ(bootloader->LogColor, QColor(Qt::red));
  }
}

TEST_F(LoaderTest, ABadHexFileIsRefusedBeforeAnythingIsWritten) {
  Start("0875", 115200);
  QByteArray text = HexOf(SampleWords());
  text[20] = text[20] == '0' ? '1' : '0';  // one wrong digit in the first data record
  WriteFile(Firmware("bad.hex"), text);
  fileAnswers.push_back(Firmware("bad.hex"));
  OpenLoader();
  EXPECT_TRUE(Shown("Checksum Error in Userfile at adress:0"));
  EXPECT_TRUE(Shown("Checksum error in Hex File!"));
  EXPECT_TRUE(MemoLines().contains("Checksum error in Hex File!"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"11 4B 58"}));
  EXPECT_EQ(bootloader->RowCount, 0);
}

// A file larger than any firmware is refused before it is read into memory;
// data of a good file beyond the flash is named in the log.
TEST_F(LoaderTest, AFileTooLargeIsRefusedUnreadAndDataBeyondTheFlashIsLogged) {
  Start("0875", 115200);
  const QString huge = Firmware("huge.hex");
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(100 * 1024 * 1024));  // sparse: costs no disk
  }
  fileAnswers.push_back(huge);
  OpenLoader();
  EXPECT_TRUE(Shown(QDir::toNativeSeparators(huge) +
                    "\nThe file has 104857600 bytes, more than any firmware for this converter's flash (at most "
                    "4194304 bytes) - file not read!"))
      << MessageTexts().join(" | ").toStdString();
  EXPECT_EQ(Log(), (std::vector<std::string>{"11 4B 58"}));
  sim.stop();

  Start("0875", 115200, true);
  // One word past the end of the flash (HEX address 0x30000), before the end record.
  QByteArray text = HexOf(SampleWords());
  text.chop(QByteArray(":00000001FF\r\n").size());
  text += loaderfiles::HexRecord(4, 0, {0x00, 0x03}) + loaderfiles::HexRecord(0, 0, {0x56, 0x34, 0x12, 0x00}) +
          ":00000001FF\r\n";
  WriteFile(Firmware("long.hex"), text);
  fileAnswers.push_back(Firmware("long.hex"));
  messages.clear();
  OpenLoader();
  EXPECT_TRUE(Shown("Firmware successfully written !")) << MessageTexts().join(" | ").toStdString();
  EXPECT_TRUE(MemoLines().contains(
      "4 data bytes of the file lie beyond the flash (HEX address 0x30000 and up) and were ignored!"))
      << MemoLines().join(" | ").toStdString();
}

TEST_F(LoaderTest, VerifyWithoutAFirmwareFileFailsBeforeTheDump) {
  Start("0875", 115200, true);
  OpenLoader([&] {
    messages.clear();
    Click(bootloader->LMDSpeedButton6);  // the file dialog is cancelled
    EXPECT_EQ(MessageTexts(), QStringList{"Nothing to verify - choose a firmware file!"});
    EXPECT_EQ(bootloader->VerifyOk, 0);
  });
  // The sequence ended at the file dialog; the verify sent nothing.
  EXPECT_EQ(Log(), (std::vector<std::string>{"11 4B 58"}));
}

TEST_F(LoaderTest, ButtonsFollowTheTypeAndNoEndsTheSequence) {
  Start("0918", 9600);
  messageAnswers = {kavex::IDNO};
  OpenLoader([&] {
    EXPECT_FALSE(bootloader->LMDSpeedButton2->isVisible());
    EXPECT_FALSE(bootloader->LMDSpeedButton3->isVisible());
    EXPECT_FALSE(bootloader->LMDSpeedButton4->isVisible());
    EXPECT_FALSE(bootloader->LMDSpeedButton5->isVisible());
    EXPECT_TRUE(bootloader->LMDSpeedButton6->isVisible());
  });
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgBootConfirm});
  EXPECT_TRUE(sim.waitForRequests(1, 200) == false);
  EXPECT_TRUE(Log().empty());

  sim.stop();
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  Start("0875", 115200);
  messages.clear();
  messageAnswers = {kavex::IDYES, kavex::IDNO};
  OpenLoader([&] {
    EXPECT_TRUE(bootloader->LMDSpeedButton2->isVisible());
    EXPECT_TRUE(bootloader->LMDSpeedButton3->isVisible());
    EXPECT_FALSE(bootloader->LMDSpeedButton4->isVisible());
    EXPECT_TRUE(bootloader->LMDSpeedButton5->isVisible());
  });
  EXPECT_EQ(Log(), (std::vector<std::string>{"11 4B 58"}));
  EXPECT_TRUE(fileDialogs.empty());
}

TEST_F(LoaderTest, EnterBootModeAndResetAndRun) {
  Start("0875", 115200);
  messageAnswers = {kavex::IDNO};
  OpenLoader([&] {
    messages.clear();
    Click(bootloader->LMDSpeedButton2);
    EXPECT_EQ(MessageTexts(), QStringList{"Bootloader found!! "});
    Click(bootloader->LMDSpeedButton2);  // the boot loader runs: found by the sync
    Click(bootloader->LMDSpeedButton5);
    EXPECT_EQ(MessageTexts(),
              (QStringList{"Bootloader found!! ", "Bootloader found!! ", "Device is in reset and running!"}));
  });
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.front(), "11 4B 58");
  EXPECT_EQ(log.back(), "14 4B 58");
  EXPECT_EQ(log[log.size() - 2], "55 55 55");
  EXPECT_FALSE(sim.withModel([](ConverterModel& m) { return m.bootLoader().active(); }));
}

class EchoLoaderTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    WriteGoodFiles();
  }
  void WriteGoodFiles() {
    WriteFile(LoaderFile("clr24_x1.hex"), WordLines({0, 1, 0x0800, 0, 0x1111, 0x2222}));
    WriteFile(LoaderFile("era24_x1.hex"), WordLines({0, 0, 0x0900, 0, 0x3333}));
    WriteFile(LoaderFile("prg24_x1.hex"), WordLines({0, 2, 0x0A00, 0, 0x4444, 0x5555, 0x6666}));
    WriteFile(LoaderFile("kx_usr.hex"), Sections({3, 2}, 0x7000, 0x300));
    WriteFile(Firmware("user.hex"), Sections({205, 4}, 0x1000, 0x100));
  }
  // Target memory expected from a section file's text.
  static std::map<std::uint32_t, std::uint16_t> Expect(const std::vector<int>& lengths, int address, int seed,
                                                       std::map<std::uint32_t, std::uint16_t> m = {}) {
    return loaderfiles::SectionMemory(lengths, address, seed, std::move(m));
  }
};

TEST_F(EchoLoaderTest, EchoDownloadFlashesAt38400) {
  Start("0918", 9600);
  fileAnswers.push_back(Firmware("user.hex"));
  OpenLoader();
  ASSERT_TRUE(Shown("Firmware successfully written !"))
      << MessageTexts().join(" | ").toStdString() << MemoLines().join(" | ").toStdString();
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->BaudRate, 9600);  // given back when the loader closed
  const auto memory = sim.withModel([](ConverterModel& m) { return m.bootLoader().echoMemory(); });
  EXPECT_EQ(memory, Expect({3, 2}, 0x7000, 0x300, Expect({205, 4}, 0x1000, 0x100)));
  const auto algorithms = sim.withModel([](ConverterModel& m) { return m.bootLoader().algorithms(); });
  ASSERT_EQ(algorithms.size(), 3u);
  EXPECT_EQ(algorithms[2].loadAddress, 0x0A00);
  EXPECT_EQ(algorithms[2].words, (std::vector<std::uint16_t>{0x4444, 0x5555, 0x6666}));
  EXPECT_TRUE(sim.withModel([](ConverterModel& m) { return m.bootLoader().echoFinished(); }));
  // Units on the wire: login, three algorithms, the user's blocks (200 + 5
  // words, then 4), the boot loader's two sections, each after a handshake, the end.
  std::vector<std::string> log = Log();
  for (std::string& l : log)
    if (l.size() > 11) l = l.substr(0, 11) + " ...";
  EXPECT_EQ(log, (std::vector<std::string>{"11 4B 58", "0D", "00 08 01 00 ...", "00 09 00 00 ...", "00 0A 02 00 ...",
                                           "00 10 C7 00 ...", "01 00", "C8 10 04 00 ...", "01 00", "CD 11 03 00 ...",
                                           "01 00", "00 70 02 00 ...", "01 00", "03 71 01 00 ...", "00 00"}));
  // Three blocks of the first section's rows, then the boot rows: N = 2
  // (second user section of 4 words): rows 0..N-2 blocks, N-1 and N boot.
  EXPECT_EQ(bootloader->EchoRowCount, 2);
  EXPECT_EQ(bootloader->ProgressLabels[1]->text(), "Boot 1 ");
  EXPECT_TRUE(MemoLines().contains("Address Bootloadar acknowledge (0) ok !"));
  EXPECT_TRUE(MemoLines().contains("Block Nr.2 ok !"));
}

TEST_F(EchoLoaderTest, AnAcknowledgementThatComesWithTheLastEchoCounts) {
  // A quick boot loader (or a busy PC): the acknowledgement is read in one go
  // with the echo of the last word byte.
  Start("0918", 9600);
  Knob("ackWithEcho=1");
  fileAnswers.push_back(Firmware("user.hex"));
  OpenLoader();
  ASSERT_TRUE(Shown("Firmware successfully written !")) << MemoLines().join(" | ").toStdString();
  EXPECT_TRUE(MemoLines().contains("CLalgo success !"));
  EXPECT_TRUE(MemoLines().contains("ERalgo success !"));
  EXPECT_TRUE(MemoLines().contains("Block Nr.2 ok !"));
  EXPECT_TRUE(sim.withModel([](ConverterModel& m) { return m.bootLoader().echoFinished(); }));
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  sim.stop();

  // A wrong acknowledgement of a boot-loader block, come with its echo, still fails it.
  Start("0918", 9600, true);
  Knob("ackWithEcho=1");
  Knob("blockAckBlock=4");
  Knob("blockAckByte=7");
  messages.clear();
  fileAnswers.push_back(Firmware("user.hex"));
  OpenLoader();
  const QString partial =
      QStringLiteral("Blocks written: 3 of 5 - the flash now holds a partial firmware, flash again!");
  EXPECT_TRUE(Shown("Error writing firmware see block structure !\n" + partial));
  const QStringList memo = MemoLines();
  EXPECT_EQ(memo.mid(memo.size() - 2), QStringList({"Bootloader failed at Block Nr.1 ! Error Code:7", partial}))
      << MemoLines().join(" | ").toStdString();
}

TEST_F(EchoLoaderTest, EchoFaultsEndTheDownloadWithTheirLogLine) {
  struct Case {
    std::vector<std::string> knobs;
    const char* logLine;
    const char* partial;  // the line after it when blocks were written; "" when none was
  };
  const std::vector<Case> cases = {
      {{"wrongEchoUnit=2", "wrongEchoByte=4"}, "Failed CLalgo acknowledge (0) !No:0", ""},
      {{"wrongEchoUnit=3", "wrongEchoByte=1"}, "Failed Address eralgo acknowledge (1) !", ""},
      {{"noEraseAck=1"}, "ERalgo failed !", ""},
      {{"wrongEchoUnit=6", "wrongEchoByte=0"},
       "Error init handshake (0) !",
       "Blocks written: 1 of 5 - the flash now holds a partial firmware, flash again!"},
      {{"blockAckBlock=4", "blockAckByte=7"},
       "Bootloader failed at Block Nr.1 ! Error Code:7",
       "Blocks written: 3 of 5 - the flash now holds a partial firmware, flash again!"},
      {{"loginAfter=60"}, "Flash device not found !", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine);
    Start("0918", 9600, true);
    for (const std::string& k : c.knobs) Knob(k);
    messages.clear();
    fileAnswers.push_back(Firmware("user.hex"));
    OpenLoader();
    const QString partial = QString::fromLatin1(c.partial);
    const QString failed = QStringLiteral("Error writing firmware see block structure !");
    EXPECT_TRUE(Shown(partial.isEmpty() ? failed : failed + "\n" + partial))
        << MessageTexts().join(" | ").toStdString();
    const QStringList memo = MemoLines();
    EXPECT_EQ(memo[memo.size() - (partial.isEmpty() ? 1 : 2)], c.logLine) << memo.join(" | ").toStdString();
    if (!partial.isEmpty()) {
      EXPECT_EQ(memo.last(), partial);
    }
    EXPECT_EQ(bootloader->LogColor, QColor(Qt::red));
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
  }
}

TEST_F(EchoLoaderTest, AHeaderByteWithoutEchoLetsTheDownloadGoOnAndAWordByteWithoutEchoFailsIt) {
  // Unit 5 is the first user block: its header's byte 0 goes unanswered, the
  // loader waits its four seconds and goes on without the line for that byte.
  Start("0918", 9600);
  Knob("silentEchoUnit=5");
  Knob("silentEchoByte=0");
  fileAnswers.push_back(Firmware("user.hex"));
  OpenLoader();
  ASSERT_TRUE(Shown("Firmware successfully written !")) << MemoLines().join(" | ").toStdString();
  // Every user block logs both address bytes, except the first byte of the first.
  EXPECT_EQ(MemoLines().count("Address User acknowledge (0) ok !") + 1,
            MemoLines().count("Address User acknowledge (1) ok !"));
  EXPECT_GE(MemoLines().count("Address User acknowledge (1) ok !"), 2);
  kavex::TestSeam(kavex::Link()).ComPort->Close();
  sim.stop();

  // Byte 4 of the same unit is the low byte of word 0.
  Start("0918", 9600, true);
  Knob("silentEchoUnit=5");
  Knob("silentEchoByte=4");
  messages.clear();
  fileAnswers.push_back(Firmware("user.hex"));
  OpenLoader();
  EXPECT_TRUE(Shown("Error writing firmware see block structure !")) << MessageTexts().join(" | ").toStdString();
  EXPECT_EQ(MemoLines().last(), "Failed User acknowledge (0) !No:0") << MemoLines().join(" | ").toStdString();
}

TEST_F(EchoLoaderTest, AWordFileThatCannotBeUsedStopsBeforeTheLoginAndTheBoxSaysWhy) {
  const QByteArray goodUser = Sections({205, 4}, 0x1000, 0x100);
  QByteArray badLine = goodUser;
  badLine.replace(badLine.indexOf("\r\n", badLine.indexOf("\r\n") + 1) + 2, 4, "12G4");  // line 3
  const QString refused = QStringLiteral("File refused - flash aborted !");
  const QString notFound = QStringLiteral("File open error, file not found - flash aborted !");
  struct Case {
    const char* what;
    QString path;  // the file written (or removed, when `bytes` is empty)
    QByteArray bytes;
    QString caption;
    QString reason;  // the box's second line
  };
  const std::vector<Case> cases = {
      {"algorithm words missing", LoaderFile("era24_x1.hex"), WordLines({0, 5, 0x0900, 0, 0x3333}), refused,
       "the file ends early (line 6 missing)"},
      {"a section of 8,000 words", Firmware("user.hex"), Sections({8000}, 0x1000, 0x100), refused,
       "section 1 has 8000 words: more than 39 blocks of 200"},
      {"41 sections", Firmware("user.hex"), Sections(std::vector<int>(41, 1), 0x1000, 0x100), refused,
       "more than 40 sections"},
      {"a bad line", Firmware("user.hex"), badLine, refused, "line 3 is not a word of four hexadecimal digits"},
      {"no closing length", Firmware("user.hex"), goodUser.left(goodUser.lastIndexOf("0000\r\n")), refused,
       "the file ends early (line 217 missing)"},
      {"the boot sections missing", LoaderFile("kx_usr.hex"), QByteArray(), notFound, QString()},
  };
  // A file of the same name beside the firmware is never used.
  WriteFile(Firmware("era24_x1.hex"), WordLines({0, 0, 0x0900, 0, 0x3333}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("0918", 9600);
    WriteGoodFiles();
    if (c.bytes.isEmpty()) ASSERT_TRUE(QFile::remove(c.path));
    else WriteFile(c.path, c.bytes);
    messages.clear();
    fileAnswers.push_back(Firmware("user.hex"));
    OpenLoader();
    ASSERT_FALSE(messages.empty());
    const QStringList lines = messages.back().text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QDir::toNativeSeparators(c.path));
    if (!c.reason.isEmpty()) {
      EXPECT_EQ(lines.value(1), c.reason);
    }
    EXPECT_EQ(messages.back().caption, c.caption);
    EXPECT_EQ(Log(), (std::vector<std::string>{"11 4B 58"}));
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
  }
}

TEST_F(LoaderTest, EscEndsTheReadBackAndTheWindowStaysShutWhileItRuns) {
  Start("0875", 115200, true);
  Knob("dumpCut=1");  // the dump never completes
  bootloader->ReadTimeoutMs = 30000;
  messageAnswers = {kavex::IDYES, kavex::IDNO};  // the sequence ends at its second question
  bool buttonsOff = false, stillShown = false;
  OpenLoader([&] {
    messages.clear();
    QTimer::singleShot(100, bootloader, [&] {
      buttonsOff = !bootloader->LMDSpeedButton1->isEnabled() && !bootloader->LMDSpeedButton6->isEnabled();
      bootloader->close();  // the close box does nothing now
      stillShown = bootloader->isVisible();
      QTest::keyClick(bootloader->focusWidget() ? bootloader->focusWidget() : bootloader, Qt::Key_Escape);
    });
    fileAnswers.push_back(Firmware("flash.hex"));
    QElapsedTimer t;
    t.start();
    Click(bootloader->LMDSpeedButton3);
    EXPECT_LT(t.elapsed(), 10000);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.endsWith("  Characters read, flash read not finished!"));
    EXPECT_TRUE(bootloader->isVisible());
    EXPECT_TRUE(bootloader->LMDSpeedButton1->isEnabled());
  });
  EXPECT_TRUE(buttonsOff);
  EXPECT_TRUE(stillShown);
  EXPECT_FALSE(QFile::exists(Firmware("flash.hex")));
  EXPECT_FALSE(kavex::Link().BulkReceiveMode());
}

// The adapter unplugged while the dump is awaited: the wait ends with the
// port, not at its time-out, and the buttons work again.
TEST_F(LoaderTest, ALostPortEndsTheReadBackAtOnce) {
  for (const bool verify : {false, true}) {
    SCOPED_TRACE(verify ? "Verify" : "Read Flash");
    Start("0875", 115200, true);
    Knob("dumpCut=1");  // all but the last byte: the dump waits for it
    bootloader->ReadTimeoutMs = 30000;
    WriteFile(Firmware("app.hex"), HexOf(SampleWords()));
    messageAnswers = {kavex::IDYES, kavex::IDNO};  // the loading sequence ends at its second question
    qint64 took = -1;
    OpenLoader([&] {
      messages.clear();
      fileAnswers.push_back(verify ? Firmware("app.hex") : Firmware("flash.hex"));
      QTimer::singleShot(200, bootloader, [&] { sim.hangUp(); });
      QElapsedTimer t;
      t.start();
      Click(verify ? bootloader->LMDSpeedButton6 : bootloader->LMDSpeedButton3);
      took = t.elapsed();
      EXPECT_TRUE(bootloader->LMDSpeedButton1->isEnabled());
      EXPECT_TRUE(bootloader->LMDSpeedButton3->isEnabled());
      EXPECT_TRUE(
          MessageTexts()
              .filter(verify ? "read, Flash read/verify not finished!" : "  Characters read, flash read not finished!")
              .size() == 1)
          << MessageTexts().join(" | ").toStdString();
    });
    EXPECT_GE(took, 200);
    EXPECT_LT(took, 10000) << "the dump wait outlived its port";
    EXPECT_FALSE(kavex::Link().BulkReceiveMode());
    EXPECT_FALSE(QFile::exists(Firmware("flash.hex")));
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
  }
}

TEST_F(LoaderTest, StopErrorMessagesEndsTheCompareAndAFolderThatCannotTakeTheReadBackEndsTheVerify) {
  Start("0875", 115200, true);
  WriteFile(Firmware("app.hex"), HexOf(SampleWords()));
  fileAnswers.push_back(Firmware("app.hex"));
  OpenLoader([&] {
    ASSERT_TRUE(Shown("Firmware successfully written !"));
    for (int w : {0x0401, 0x0402, 0x0403}) Knob("flashWord=" + std::to_string(w) + ":0");
    messages.clear();
    bootloader->Memo1->clear();
    // Pressed while the dump comes in.
    QTimer::singleShot(0, bootloader, [&] { QTest::mouseClick(bootloader->LMDSpeedButton8, Qt::LeftButton); });
    Click(bootloader->LMDSpeedButton6);
    EXPECT_EQ(MemoLines().filter("Verify failed !At Address").size(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(bootloader->VerifyOk, 0);

    // The loader's folder cannot be made (a file of its name is in the way):
    // the read-back file cannot be made.
    const QString loaderFolder = QDir(dir.path()).filePath("Bootloaderfiles");
    QDir(loaderFolder).removeRecursively();
    WriteFile(loaderFolder, QByteArray("not a folder"));
    sim.clearRequestLog();
    messageAnswers = {kavex::IDNO};
    Click(bootloader->LMDSpeedButton6);
    // The question names the read-back file and why it could not be made.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Error creating File - Try again!\n")) << messages[0].text.toStdString();
    EXPECT_TRUE(QRegularExpression("\\.hex: \\S.*$").match(messages[0].text).hasMatch())
        << messages[0].text.toStdString();
    EXPECT_EQ(bootloader->VerifyOk, 0);
    EXPECT_TRUE(Log().empty());
  });
}

}  // namespace bootloader_sim_test
}  // namespace
