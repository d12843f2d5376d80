/*
 * A window drives a firmware download to the converter through one of two boot loaders, chosen by
 * the converter's type: the row loader and the echo loader. The row loader runs at 115200 baud:
 * rows from an Intel hex file are written one by one, and then the flash is read back and
 * compared. The echo loader runs at 38400 baud: three algorithm files and then the user and boot
 * section files are sent byte by byte, each byte checked against its echo. Every operation goes
 * through RunOperation, which holds the link exclusively and keeps a BusyScope that disables the
 * buttons and refuses closing. The parsed rows, the flash image and the written/total unit
 * counters are shared between loading, writing, verifying and the partial-flash report.
 */
#include "production/bootloader1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/eventpump.h"
#include "common/filemessage.h"
#include "common/recordfile.h"
#include "common/typecodes.h"
#include "link/comport.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "platform/msgbox.h"
#include "production/bootexchange.h"
#include "services/messages.h"
#include "services/pollers.h"
#include "services/services.h"

Tbootloader* bootloader = nullptr;
// FormClose sets this to 1 once a set of echo-loader files has been read. While it is 0,
// RunSequence makes the loader folder current before its file dialog.
std::uint8_t LoaderFilesReadOnce = 0;

using namespace kavex::loader;

namespace {

// The row loader's line speed; every row-loader exchange and the read-back set it again first.
constexpr int kRowBaud = 115200;
// The echo loader's line speed, set once at the start of writeBoot.
constexpr int kEchoBaud = 38400;
// Each try waits for 0xAA and possibly a late answer, so the login gives up only after all 51
// tries stay silent.
constexpr int kLoginTries = 51;
// The acknowledgement wait's poll count, each poll lasting AckPollMs; it is also LMDProgress41's
// maximum during the wait.
constexpr int kAckPolls = 10;
// The number of progress bars in the rows area, spaced 12 pixels apart.
constexpr int kProgressRowCount = 42;

const QColor kLogRed(Qt::red);
const QColor kGreen(0x00, 0xFF, 0x00);  // lime
const QColor kBlue(Qt::blue);

// These three algorithm files and the boot section file are read from the loader folder in this
// order, clear before erase before program; only the user file comes from the dialog.
const char* const kClearFile = "clr24_x1.hex";
const char* const kEraseFile = "era24_x1.hex";
const char* const kProgramFile = "prg24_x1.hex";
const char* const kBootSectionFile = "kx_usr.hex";

// Shows a catalogue message box with an exclamation icon by default and returns the button code
// the catalogue reports.
int Box(const QString& text, const QString& caption, int flags = kavex::MB_ICONEXCLAMATION) {
  return kavex::services::Msg().ShowMsg(text, caption, flags);
}

// A catalogue question with an empty caption; true for Yes.
bool Ask(const QString& text) { return Box(text, QString(), kavex::MB_YESNO) == kavex::IDYES; }

// The loader files and the verify read-backs live in this subfolder of the program folder.
QString LoaderFolder() { return kavex::services::ProgramDir() + QStringLiteral("/Bootloaderfiles"); }

// A failed download's box: its text, then what the flash holds now.
QString WithPartialFlash(const QString& text, const QString& partial) {
  // With an empty partial text the box text is unchanged; otherwise the partial-flash line follows
  // on a new line.
  return partial.isEmpty() ? text : text + QLatin1Char('\n') + partial;
}

}  // namespace

// While an operation runs: buttons off, closing refused; at every end the
// status line and the receive progress are hidden (bulk reception ends with
// the dump that started it).
class BusyScope {
 public:
  // The scope is taken only when the window was not busy. A nested scope is a no-op, so only the
  // outer scope restores the buttons and clears busy_.
  explicit BusyScope(Tbootloader& w) : w_(w), taken_(!w.busy_) {
    if (!taken_) return;
    w_.busy_ = true;
    w_.SetButtonsEnabled(false);
  }
  // This runs on every return path of the operation, so the status label and the receive progress
  // never stay visible after it.
  ~BusyScope() {
    if (!taken_) return;
    w_.Label7->hide();
    w_.ProgressBar2->hide();
    w_.busy_ = false;
    w_.SetButtonsEnabled(true);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  // Lets RunOperation skip the body when another operation already holds the window.
  explicit operator bool() const { return taken_; }

 private:
  Tbootloader& w_;
  bool taken_;
};

Tbootloader::Tbootloader() : KavexForm(QStringLiteral("bootloader")) {
  SetCaption(QStringLiteral("Flash form"));
  KeyPreview = true;
  // Each button gets an object name, and auto-default is turned off so none of them becomes the
  // default button.
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  PassoverBtn8 = button("PassoverBtn8", QStringLiteral("Flash again"));
  LMDSpeedButton1 = button("LMDSpeedButton1", QStringLiteral("ESC"));
  LMDSpeedButton2 = button("LMDSpeedButton2", QStringLiteral("Enter Bootmodus!"));
  LMDSpeedButton3 = button("LMDSpeedButton3", QStringLiteral("Read Flash"));
  LMDSpeedButton4 = button("LMDSpeedButton4", QStringLiteral("Erase Flash"));
  LMDSpeedButton5 = button("LMDSpeedButton5", QStringLiteral("Reset and run "));
  LMDSpeedButton6 = button("LMDSpeedButton6", QStringLiteral("Verify"));
  LMDSpeedButton7 = button("LMDSpeedButton7", QStringLiteral("Clear Memo"));
  LMDSpeedButton8 = button("LMDSpeedButton8", QStringLiteral("Stop error messages"));
  // FormActivate hides the erase button again on both paths, so it stays hidden.
  LMDSpeedButton4->hide();

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setMinimumWidth(420);

  rowsArea_ = new QWidget(this);
  rowsArea_->setObjectName(QStringLiteral("RowsArea"));
  // The height is 8 + 12 * 42 + 40 = 552 pixels: room for 42 bars spaced 12 pixels apart, starting
  // 8 pixels down.
  rowsArea_->setFixedSize(330, 8 + 12 * kProgressRowCount + 40);
  ProgressBar1 = new QProgressBar(rowsArea_);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  // ProgressBar1 is never shown. Its geometry is the template from which FormCreate, read_headers
  // and FormActivate place the row bars.
  ProgressBar1->setGeometry(50, 8, 270, 10);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->hide();

  ProgressBar2 = new QProgressBar(this);
  ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
  ProgressBar2->hide();
  LMDProgress41 = new QProgressBar(this);
  LMDProgress41->setObjectName(QStringLiteral("LMDProgress41"));
  LMDProgress41->hide();
  Label7 = new QLabel(QStringLiteral("Reading................."), this);
  Label7->setObjectName(QStringLiteral("Label7"));
  QFont big = Label7->font();
  big.setPointSize(big.pointSize() + 6);
  Label7->setFont(big);
  Label7->hide();
  Label1 = new QLabel(QStringLiteral("Block 48"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->hide();
  Label2 = new QLabel(QStringLiteral("%"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->hide();
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {PassoverBtn8, LMDSpeedButton2, LMDSpeedButton3, LMDSpeedButton4, LMDSpeedButton5,
                         LMDSpeedButton6, LMDSpeedButton7, LMDSpeedButton8, LMDSpeedButton1})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(Label7);
  right->addWidget(ProgressBar2);
  right->addWidget(LMDProgress41);
  right->addWidget(Memo1, 1);
  auto* top = new QHBoxLayout(this);
  top->addWidget(rowsArea_);
  top->addLayout(right, 1);
  top->addLayout(buttons);

  OpenDialog2.filter = QStringLiteral("HexFiles (*.hex)");
  OpenDialog2.presetName = QStringLiteral("*.hex");
  SaveDialog1.save = true;
  SaveDialog1.presetName = QStringLiteral("*.hex");

  connect(PassoverBtn8, &QPushButton::clicked, this, &Tbootloader::PassoverBtn8Click);
  connect(LMDSpeedButton1, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton1Click);
  connect(LMDSpeedButton2, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton2Click);
  connect(LMDSpeedButton3, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton3Click);
  connect(LMDSpeedButton4, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton4Click);
  connect(LMDSpeedButton5, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton5Click);
  connect(LMDSpeedButton6, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton6Click);
  connect(LMDSpeedButton7, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton7Click);
  connect(LMDSpeedButton8, &QPushButton::clicked, this, &Tbootloader::LMDSpeedButton8Click);
  // Until a hex file or a read-back replaces it, the image is the erased one.
  FlashImage = ErasedImage();
  FormCreate();
}

// Builds the 42 row bars and their captions from ProgressBar1's geometry; bar i sits 12 * i pixels
// below the first. The captions use EchoRowCount as it stands now, and read_headers relabels them
// once the user file is known.
void Tbootloader::FormCreate() {
  const QRect t = ProgressBar1->geometry();
  for (int i = 0; i < kProgressRowCount; ++i) {
    auto* bar = new QProgressBar(rowsArea_);
    bar->setObjectName(QStringLiteral("ProgressRow%1").arg(i));
    bar->setTextVisible(false);
    bar->setGeometry(t.left(), t.top() + 12 * i, t.width(), t.height());
    bar->show();
    bar->raise();
    ProgressRows.append(bar);
    auto* label = new QLabel(RowCaption(i, EchoRowCount), rowsArea_);
    label->setObjectName(QStringLiteral("ProgressLabel%1").arg(i));
    QFont f = label->font();
    f.setPixelSize(11);
    f.setStretch(QFont::Condensed);  // "Block 42" within the 42 pixels of a caption
    label->setFont(f);
    label->setGeometry(5, t.top() + 12 * i, 42, t.height() + 2);
    label->show();
    ProgressLabels.append(label);
  }
  // This is the highest row index, so the first read_headers hides every bar beyond the ones the
  // user file needs.
  VisibleRows = 41;
  VerifyAfterWrite = 0;
}

// ---- small helpers ----------------------------------------------------------------

void Tbootloader::SetLogColor(const QColor& c) {
  // The colour goes into the memo's palette, and LogColor remembers the last one chosen.
  LogColor = c;
  QPalette p = Memo1->palette();
  p.setColor(QPalette::Text, c);
  Memo1->setPalette(p);
}

void Tbootloader::LogLine(const QString& line) { Memo1->appendPlainText(line); }

void Tbootloader::Log(const QColor& c, const QString& line) {
  SetLogColor(c);
  LogLine(line);
}

// Button 8 is left out of the loop and then always enabled, so the verify's error flood can be
// stopped while everything else is disabled.
void Tbootloader::SetButtonsEnabled(bool on) {
  for (QPushButton* b : {PassoverBtn8, LMDSpeedButton1, LMDSpeedButton2, LMDSpeedButton3, LMDSpeedButton4,
                         LMDSpeedButton5, LMDSpeedButton6, LMDSpeedButton7})
    b->setEnabled(on);
  // "Stop error messages" works during the verify's compare.
  LMDSpeedButton8->setEnabled(true);
}

void Tbootloader::SetLine(int baud) { kavex::loader::SetLine(baud); }

// The row loader is used when the type of the link's type code has the newer map; every other type
// uses the echo loader.
bool Tbootloader::RowPath() const { return kavex::types::TypeOf(kavex::Link().TypeCode()).NewerMap(); }

// Making the chosen file's folder current lets the next file dialog, which starts at
// QDir::currentPath, open there. On failure a box names the folder and nothing is read.
bool Tbootloader::EnterFolderOf(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (QDir::setCurrent(folder)) return true;
  Box(kavex::FileMessage(kavex::services::Msg().MsgBootFileError, folder), QString(), kavex::MB_OK);
  return false;
}

// Open and read errors use failCaption, and an oversized file uses refusedCaption. Each failure
// shows a box and returns false.
bool Tbootloader::ReadWhole(const QString& path, QByteArray& bytes, const QString& failCaption,
                            const QString& refusedCaption) {
  // Opened for reading only; a write-protected file reads as any other.
  // The box names the file; the system's reason goes on a second line.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    Box(QDir::toNativeSeparators(path) + QLatin1Char('\n') + f.errorString(), failCaption);
    return false;
  }
  // A file larger than any firmware is not read into memory at all.
  if (f.size() > kMaxFirmwareFileBytes) {
    Box(QDir::toNativeSeparators(path) + QLatin1Char('\n') + FileTooLargeText(f.size()), refusedCaption);
    Log(kLogRed, FileTooLargeText(f.size()));
    return false;
  }
  bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    Box(QDir::toNativeSeparators(path) + QLatin1Char('\n') + f.errorString(), failCaption);
    return false;
  }
  return true;
}

// Worked example: 13 bad lines give 10 boxes, one per line, and then one box for the 3 more. A
// missing end record only warns; the file stays accepted.
void Tbootloader::ShowHexProblems(const HexReadResult& r, const QString& path, const QString& caption, bool readBack) {
  // One box per bad line, but never a flood of them.
  constexpr std::size_t kMaxBoxes = 10;
  for (std::size_t i = 0; i < r.problems.size() && i < kMaxBoxes; ++i) Box(ProblemText(r.problems[i]), caption);
  if (r.problems.size() > kMaxBoxes)
    Box(QStringLiteral("%1 more lines with errors in the file!").arg(r.problems.size() - kMaxBoxes), caption);
  if (!r.accepted) {
    Box(QDir::toNativeSeparators(path) + QLatin1Char('\n') + r.refusal, caption);
    return;
  }
  if (r.endMissing) {
    if (readBack) Box(QStringLiteral("Verify end of file missing "), QStringLiteral("Verifiy maybe correct !"));
    else Box(QStringLiteral("User end of file missing "), QStringLiteral("Flash maybe correct !"));
  }
}

// With a bad checksum this still returns true but leaves HexChecksumOk at 0 and every row member
// unchanged; callers must check the flag. When readBack is set, the rows go to VerifyRows and Rows
// and RowCount stay as the reference.
bool Tbootloader::read_headers0875(const QString& path, bool readBack) {
  QByteArray text;
  const QString failCaption = readBack ? QStringLiteral("File open error, file not found - verify aborted !")
                                       : QStringLiteral("File open error, file not found - flash aborted !");
  const QString refusedCaption = readBack ? QStringLiteral("Verify aborted !") : QStringLiteral("Flash aborted !");
  if (!ReadWhole(path, text, failCaption, refusedCaption)) return false;
  HexReadResult r = ReadIntelHex(text);
  ShowHexProblems(r, path, refusedCaption, readBack);
  if (!r.accepted) return false;
  // Data the flash has no room for is not written: the log says how much.
  if (r.bytesBeyondFlash > 0) Log(kLogRed, BeyondFlashLine(r.bytesBeyondFlash));
  // This 0/1 flag is what RunSequence, writeBoot0875 and RunVerify test to refuse a bad file.
  HexChecksumOk = r.checksumOk ? 1 : 0;
  // A file with bad lines is never used: the rows of the last good file stay.
  if (!r.checksumOk) return true;
  FlashImage = std::move(r.image);
  RowAddresses = r.rowAddresses;
  AddressCount = int(RowAddresses.size());
  if (readBack) {
    VerifyRows = std::move(r.rows);
  } else {
    Rows = std::move(r.rows);
    RowCount = int(Rows.size());
  }
  return true;
}

// All five files are parsed into locals first, and the members are assigned only after every one
// has been accepted, so a refused file leaves the previously loaded set intact.
bool Tbootloader::read_headers(const QString& userPath) {
  const QString caption = QStringLiteral("File open error, file not found - flash aborted !");
  const QString refusedCaption = QStringLiteral("File refused - flash aborted !");
  const QDir folder(LoaderFolder());
  // Indexes 0, 1 and 2 hold the clear, erase and program algorithms, matching algoNames and
  // SendAlgorithm's which.
  TAlgorithmFile algos[3];
  TSectionFile boot, user;
  const char* const algoNames[3] = {kClearFile, kEraseFile, kProgramFile};
  // A file that was read but cannot be used: the box says why.
  auto refuse = [&](const QString& path, const QString& why) {
    Box(QDir::toNativeSeparators(path) + QStringLiteral("\n") + why, refusedCaption);
    return false;
  };
  QString why;
  for (int i = 0; i < 3; ++i) {
    const QString path = folder.filePath(QString::fromLatin1(algoNames[i]));
    QByteArray text;
    if (!ReadWhole(path, text, caption, refusedCaption)) return false;
    if (!ReadAlgorithmFile(text, algos[i], &why)) return refuse(path, why);
  }
  const QString bootPath = folder.filePath(QString::fromLatin1(kBootSectionFile));
  QByteArray text;
  if (!ReadWhole(bootPath, text, caption, refusedCaption)) return false;
  if (!ReadSectionFile(text, boot, &why)) return refuse(bootPath, why);
  if (!ReadWhole(userPath, text, caption, refusedCaption)) return false;
  if (!ReadSectionFile(text, user, &why)) return refuse(userPath, why);

  ClearAlgorithm = algos[0];
  EraseAlgorithm = algos[1];
  ProgramAlgorithm = algos[2];
  BootFile = std::move(boot);
  UserFile = std::move(user);

  // n is the highest row index the user file needs. Example: the last pass showed rows up to 41
  // and n is 10, so rows 11 to 41 are hidden and rows 0 to 10 are placed and relabelled.
  const int n = EchoRowCountFor(UserFile);
  EchoRowCount = n;
  for (int i = n + 1; i <= VisibleRows && i < kProgressRowCount; ++i) {
    ProgressRows[i]->hide();
    ProgressLabels[i]->hide();
  }
  const QRect t = ProgressBar1->geometry();
  for (int i = 0; i <= n; ++i) {
    ProgressRows[i]->setGeometry(t.left(), t.top() + 12 * i, t.width(), t.height());
    ProgressRows[i]->show();
    ProgressLabels[i]->setText(RowCaption(i, n));
    ProgressLabels[i]->show();
  }
  // HeadersRead makes FormClose mark the loader files as read and reset the bars.
  HeadersRead = 1;
  VisibleRows = n;
  return true;
}

// ---- activation and the loading sequence ----------------------------------------------

void Tbootloader::FormActivate() {
  // Activation again after the port dialog closed: the sequence runs on.
  if (busy_) return;
  // On the row path the search, read and reset buttons appear, and bar 0 alone is stretched to 36
  // pixels high as the progress for all rows. The echo path keeps the search button hidden and
  // leaves the row bars as read_headers set them.
  LMDSpeedButton3->hide();
  LMDSpeedButton4->hide();
  LMDSpeedButton5->hide();
  if (RowPath()) {
    LMDSpeedButton2->show();
    LMDSpeedButton3->show();
    LMDSpeedButton5->show();
    for (int i = 1; i < kProgressRowCount; ++i) ProgressRows[i]->hide();
    for (QLabel* l : ProgressLabels) l->hide();
    const QRect t = ProgressBar1->geometry();
    ProgressRows[0]->setGeometry(t.left(), 45, t.width(), 36);
    ProgressRows[0]->show();
  } else {
    LMDSpeedButton2->hide();
  }
  BootActivate();
}

// Starts the whole download dialogue as one operation; it does nothing while another operation
// runs.
void Tbootloader::BootActivate() {
  RunOperation([this] { RunSequence(); });
}

// busy_ is checked both here and, through BusyScope, inside the deferred command, because another
// operation may take the window before the command runs. The sequence scope is declared after
// BusyScope, so it ends first and the buttons come back only after the link is released.
void Tbootloader::RunOperation(const std::function<void()>& body) {
  if (busy_) return;
  // The loader holds the link for the whole operation; a poll cycle that
  // runs now ends first.
  kavex::Link().StartCommand([this, body] {
    BusyScope busy(*this);
    // Esc (which ends a read-back) is taken between two requests.
    kavex::SequenceScope sequence(kavex::Sharing::Exclusive);
    if (busy) body();
  });
}

// The order is: speed, pollers, port, confirmations, file choice, file reading, final
// confirmation, then writing. A No to any question ends the operation with nothing more sent.
void Tbootloader::RunSequence() {
  TMessageCatalogue& msg = kavex::services::Msg();
  const bool row = RowPath();
  if (row) SetLine(kRowBaud);
  // The live windows stop polling while the loader owns the line.
  kavex::services::StopPollers(kavex::services::PollerKind::ServiceConsole);
  // When offline with no fixed port, the user picks one before anything is sent.
  if (kavex::services::Offline() && kavex::Link().Search().fixedComPort == 0) kavex::services::ChoosePort();
  if (LoaderFilesReadOnce == 0) {
    QDir::setCurrent(LoaderFolder());  // a missing folder is no reason to stop
  }
  if (!Ask(msg.MsgBootConfirm)) return;
  // The keyed probe's result only changes the questions, the checksum check that follows and the
  // wording of the failure box; a silent loader still lets the download go on after the port
  // dialog.
  const bool answered = BootLoaderAnswers(true);
  if (answered) {
    if (!Ask(msg.MsgBootModeActive)) return;
  } else {
    if (!Ask(msg.MsgBootModeFailed)) return;
    kavex::services::ChoosePort();
  }
  OpenDialog2.folder = QDir::currentPath();
  const std::optional<QString> chosen = kavex::FileDialog(OpenDialog2);
  if (!chosen || chosen->isEmpty()) return;
  if (!EnterFolderOf(*chosen)) return;

  if (row) {
    if (!read_headers0875(*chosen)) return;
    // When the loader did not answer, a bad checksum is caught later by writeBoot0875 instead,
    // which shows its own box.
    if (answered && HexChecksumOk == 0) {
      Box(QStringLiteral("Checksum error in Hex File!"), QStringLiteral("Flash aborted !"));
      Log(kLogRed, QStringLiteral("Checksum error in Hex File!"));
      return;
    }
  } else {
    if (!read_headers(*chosen)) return;
  }
  if (!Ask(msg.MsgBootReady)) return;
  // The search's fixedComPort becomes 1, so the offline check above no longer opens the port
  // dialog on the next run.
  kavex::Link().SetSearch(kavex::Link().Search().WithFixedComPort(1));

  if (row) {
    // writeBoot0875 returns true even when the verify fails, so success also needs VerifyOk.
    const bool ok = writeBoot0875();
    if (ok && VerifyOk == 1) {
      SetLogColor(kGreen);
      Box(QStringLiteral("Firmware successfully written !"), QString(), kavex::MB_OK);
    } else {
      SetLogColor(kLogRed);
      Box(WithPartialFlash(
              answered
                  ? QStringLiteral("Error writing firmware see block structure, try erase flash and program again!")
                  : QStringLiteral("Error writing firmware see block structure -try again!"),
              PartialFlashText()),
          QString(), kavex::MB_OK);
    }
  } else {
    const bool ok = writeBoot();
    Box(ok ? QStringLiteral("Firmware successfully written !")
           : WithPartialFlash(QStringLiteral("Error writing firmware see block structure !"), PartialFlashText()),
        QString(), kavex::MB_OK);
  }
}

// Resets bars 0 to EchoRowCount, so the next run starts from empty bars.
void Tbootloader::FormClose() {
  if (HeadersRead) {
    LoaderFilesReadOnce = 1;
    for (int i = 0; i <= EchoRowCount && i < kProgressRowCount; ++i) ProgressRows[i]->setValue(0);
  }
}

// Closing is refused during an operation, because the operation still holds the link and the
// widgets.
void Tbootloader::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  KavexForm::closeEvent(event);
}

void Tbootloader::FormKeyDown(int& key, Qt::KeyboardModifiers mods) {
  Q_UNUSED(mods);
  // AbortRead is what ReceiveDump's loop checks, so Esc cuts a read-back short. Setting key to 0
  // stops the form from handling Esc as well.
  if (key == kavex::VK_ESCAPE) {
    AbortRead = 1;
    key = 0;  // Esc does not close the window
  }
}

// Clears the row bars and runs the whole sequence again from its first question.
void Tbootloader::PassoverBtn8Click() {
  if (busy_) return;
  for (int i = 0; i <= EchoRowCount && i < kProgressRowCount; ++i) ProgressRows[i]->setValue(0);
  BootActivate();
}

void Tbootloader::LMDSpeedButton1Click() {
  if (!busy_) Close();
}

void Tbootloader::LMDSpeedButton7Click() { Memo1->clear(); }

// RunVerify's compare loop stops at the next difference once this is set; RunVerify clears it when
// it starts.
void Tbootloader::LMDSpeedButton8Click() { StopErrorMessages = 1; }

// ---- what a download leaves in the flash ----------------------------------------------

void Tbootloader::StartUnits(bool rows, int total) {
  // unitsWritten_ counts rows or acknowledged blocks, and PartialFlashText compares it against
  // unitsTotal_.
  rowUnits_ = rows;
  unitsTotal_ = total;
  unitsWritten_ = 0;
  lineLost_ = false;
}

// The line counts as lost when the port failed or is closed. This is checked at the moment of
// stopping, so the report says whether a reconnect is needed.
void Tbootloader::NoteStopped() {
  const kavex::ConverterLink& link = kavex::Link();
  lineLost_ = link.PortFailed() || !link.PortOpen();
  const QString partial = PartialFlashText();
  if (!partial.isEmpty()) Log(kLogRed, partial);
}

// Example: 5 of 40 rows gives "Rows written: 5 of 40 - the flash now holds a partial firmware,
// flash again!". Nothing written, or everything written, gives an empty string.
QString Tbootloader::PartialFlashText() const {
  if (unitsWritten_ <= 0 || unitsWritten_ >= unitsTotal_) return QString();
  const QString written =
      (rowUnits_ ? QStringLiteral("Rows written: %1 of %2") : QStringLiteral("Blocks written: %1 of %2"))
          .arg(unitsWritten_)
          .arg(unitsTotal_);
  if (lineLost_)
    return QStringLiteral("Connection lost - ") + written +
           QStringLiteral(", the flash now holds a partial firmware: reconnect the converter and flash again!");
  return written + QStringLiteral(" - the flash now holds a partial firmware, flash again!");
}

// ---- row loader -------------------------------------------------------------------------

bool Tbootloader::writeBoot0875() {
  // A total of 0 makes any failure before the rows begin report no partial flash.
  StartUnits(true, 0);
  SetLine(kRowBaud);
  Label7->setText(QStringLiteral("writing to flash.....please wait!"));
  Label7->show();
  const auto done = [this](bool result) {
    Label7->hide();
    return result;
  };
  // This repeats the file check because RunSequence skips its own check when the loader did not
  // answer.
  if (HexChecksumOk == 0) {
    Box(QStringLiteral("Checksum error in Hex File!"), QStringLiteral("flash aborted !"));
    Log(kLogRed, QStringLiteral("Checksum error in Hex File!"));
    return done(false);
  }
  Log(kBlue, QStringLiteral("Detecting flash device "));
  // The identify request reuses bytes 1 and 2 of the previous request, which here is the keyed
  // probe sent by RunSequence.
  if (!IdentifyRowDevice()) {
    Box(QStringLiteral("Error logging in the flash device"),
        QStringLiteral("Flash device not found - flash aborted !"));
    Log(kLogRed, QStringLiteral("Flash device not found !"));
    return done(false);
  }
  Log(kGreen, QStringLiteral("Found DPIC30F6010A flash device !"));
  if (!EnterProgramMode()) {
    Box(QStringLiteral("Error entering flash mode"), QStringLiteral("Flash aborted !"));
    Log(kLogRed, QStringLiteral("Error entering flash mode  !"));
    return done(false);
  }
  Log(kGreen, QStringLiteral("Flash program mode entered correctly !"));

  QProgressBar* progress = ProgressRows[0];
  // The maximum is at least 1, because a bar whose minimum and maximum are both 0 shows a busy
  // indicator instead of progress.
  progress->setMaximum(std::max(1, RowCount));
  StartUnits(true, RowCount);
  for (int i = 0; i < RowCount; ++i) {
    kavex::LetUserAct();
    progress->setValue(i);
    // LetUserAct runs before each row so the window stays responsive. A protected row counts as
    // written, because only refusals stop the loop.
    const RowResult written = WriteRow(Rows[std::size_t(i)], RowBlockBuffer);
    if (written == RowResult::RowRefused) {
      Log(kLogRed, QStringLiteral("Error entering flash mode  !"));
      NoteStopped();
      Box(QStringLiteral("Timeout error writing flash -try again!"), QStringLiteral("Flash aborted !"));
      return done(false);
    }
    if (written == RowResult::BlockRefused) {
      Log(kLogRed, QStringLiteral("Error writing flash!"));
      NoteStopped();
      return done(false);
    }
    unitsWritten_ = i + 1;
  }
  progress->setValue(RowCount);
  // A failed finish returns false without a box; RunSequence then shows the failure box.
  if (!FinishRows()) return done(false);

  SetLogColor(kGreen);
  // With this flag set, RunVerify compares the rows just written without asking for a file, and
  // later Verify clicks do the same.
  VerifyAfterWrite = 1;
  RunVerify();
  if (VerifyOk == 1) {
    LogLine(QStringLiteral("Flash successfully programmed !"));
  } else {
    LogLine(QStringLiteral("Flash failed try erase flash and program again...!"));
    SetLogColor(kLogRed);
  }
  return done(true);
}

void Tbootloader::LMDSpeedButton2Click() {
  RunOperation([this] { SearchBootLoader(); });
}

// For about 200 ms the loader is probed with the keyed request, then for up to 5 s with the
// unkeyed one. The first answer ends the search with a success box.
void Tbootloader::SearchBootLoader() {
  SetLine(kRowBaud);
  QElapsedTimer t;
  t.start();
  do {
    if (BootLoaderAnswers(true)) {
      Box(QStringLiteral("Bootloader found!! "), QStringLiteral("Success !"));
      return;
    }
  } while (t.elapsed() <= 200);
  t.restart();
  do {
    if (BootLoaderAnswers(false)) {
      Box(QStringLiteral("Bootloader found!! "), QStringLiteral("Success !"));
      return;
    }
  } while (t.elapsed() <= 5000);
  Box(QStringLiteral("Error-Bootloader not found!! "), QStringLiteral("Error !"));
}

void Tbootloader::LMDSpeedButton5Click() {
  RunOperation([this] {
    SetLine(kRowBaud);
    // Only an answer within 100 ms counts; its bytes are not checked.
    if (ResetAndRun()) Box(QStringLiteral("Device is in reset and running!"), QStringLiteral("Success !"));
    else Box(QStringLiteral("Device is not responding-try again!"), QStringLiteral("Error !"));
  });
}

void Tbootloader::LMDSpeedButton4Click() {
  RunOperation([this] { eraseflash(); });
}

// The erase waits up to 4 s and needs both acknowledgement bytes.
void Tbootloader::eraseflash() {
  SetLine(kRowBaud);
  if (EraseFlash()) {
    Box(QStringLiteral("Flash erased!"), QStringLiteral("Success !"));
    Log(kGreen, QStringLiteral("Flash erased correctly  !"));
  } else {
    Box(QStringLiteral("Error erasing flash device"), QStringLiteral("Flash aborted !"));
    Log(kLogRed, QStringLiteral("Error erasing flash  !"));
  }
}

// ---- read-back and verify ---------------------------------------------------------------

bool Tbootloader::ReceiveDump() {
  AbortRead = 0;
  SetLine(kRowBaud);
  // The maximum is kDumpSize - 1, and the value is capped at it below.
  ProgressBar2->setMaximum(kDumpSize - 1);
  ProgressBar2->setValue(0);
  ProgressBar2->show();
  // Every byte that comes is the dump's, until it is complete or given up.
  const kavex::BulkReceiveScope bulk;
  // If the request cannot be sent, the bulk scope still ends reception on return.
  if (!kavex::loader::StartFlashDump()) return false;
  QElapsedTimer clock;
  clock.start();
  const auto over = [this] { return kavex::loader::FlashDumpComplete() || AbortRead != 0; };
  while (!over()) {
    const qint64 left = ReadTimeoutMs - clock.elapsed();
    if (left <= 0) break;
    // Short slices, so the progress moves and Esc is seen.
    kavex::Link().WaitFor(over, int(std::min<qint64>(left, 100)),
                          std::max(1, kDumpSize - kavex::loader::FlashDumpReceived()));
    ProgressBar2->setValue(std::min(kavex::loader::FlashDumpReceived(), kDumpSize - 1));
    // The port is gone (the user has been told): nothing more can come.
    if (!kavex::loader::PortAlive()) break;
    kavex::LetUserAct();
  }
  return kavex::loader::FlashDumpComplete();
}

void Tbootloader::LMDSpeedButton3Click() {
  RunOperation([this] { ReadFlash(); });
}

// The save dialog is asked again until a file opens or the user cancels. QSaveFile writes to a
// temporary file, so any failure below leaves the old file as it was.
void Tbootloader::ReadFlash() {
  SaveDialog1.folder = QDir::currentPath();
  QSaveFile file;
  for (;;) {
    const std::optional<QString> chosen = kavex::FileDialog(SaveDialog1);
    if (!chosen || chosen->isEmpty()) return;  // nothing sent
    file.setFileName(QFileInfo(*chosen).absoluteFilePath());
    // Unbuffered: a write that fails (a full disk) shows in write() itself,
    // and the old file stays.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) break;
  }
  const bool complete = ReceiveDump();
  ProgressBar2->hide();
  if (!complete) {
    file.cancelWriting();
    Box(QString::number(kavex::Link().RxCount()) + QStringLiteral("  Characters read, flash read not finished!"),
        QString());
    return;
  }
  // The dump's checksum is checked before anything is written, so a damaged dump never becomes a
  // file.
  if (!DumpChecksumOk(kavex::Link().BulkDump().data())) {
    file.cancelWriting();
    Box(QStringLiteral("  Checksum Error try again!!"), QString());
    return;
  }
  const QByteArray text = ReadBackHexText(kavex::Link().BulkDump().data());
  if (!kavex::WriteAll(file, text) || !file.commit()) {
    const QString why = file.errorString();
    file.cancelWriting();
    Box(QDir::toNativeSeparators(file.fileName()) + QStringLiteral("\n") + why, QStringLiteral("Error writing file !"));
    return;
  }
  Box(QString::number(kavex::Link().BulkCount()) + QStringLiteral("  Characters, flash completely read! Checksum ok!"),
      QString());
}

void Tbootloader::LMDSpeedButton6Click() {
  RunOperation([this] { RunVerify(); });
}

// VerifyOk starts at 1, and any failure or any difference sets it to 0. Without a file from the
// last write, a file can be chosen here; cancelling the dialog keeps the rows already loaded. The
// dump is saved as a hex file, parsed again from that text, and compared with Rows.
void Tbootloader::RunVerify() {
  StopErrorMessages = 0;
  SetLine(kRowBaud);
  Label7->setText(QStringLiteral("Verifying....please wait!"));
  Label7->show();
  VerifyOk = 1;
  const auto end = [this] {
    ProgressBar2->hide();
    Label7->hide();
  };
  const auto fail = [this, &end](const QString& text, const QString& caption) {
    VerifyOk = 0;
    if (!text.isEmpty()) Box(text, caption);
    end();
  };
  if (VerifyAfterWrite == 0) {
    OpenDialog2.folder = QDir::currentPath();
    const std::optional<QString> chosen = kavex::FileDialog(OpenDialog2);
    if (chosen && !chosen->isEmpty()) {
      // A failure with empty text shows no box, because the folder or file reading has already
      // shown its own.
      if (!EnterFolderOf(*chosen)) return fail(QString(), QString());
      SetLine(kRowBaud);
      if (!read_headers0875(*chosen)) return fail(QString(), QString());
      if (HexChecksumOk == 0) {
        Log(kLogRed, QStringLiteral("Checksum error in Hex File!"));
        return fail(QStringLiteral("Checksum error in Hex File!"), QStringLiteral("Verify aborted !"));
      }
    }
  }
  // Rows stays empty until a firmware file has been read, so no read-back is started without a
  // reference.
  if (RowCount == 0) {
    Log(kLogRed, QStringLiteral("Nothing to verify - choose a firmware file!"));
    return fail(QStringLiteral("Nothing to verify - choose a firmware file!"), QString());
  }
  // The read-back goes into the loader's folder of the program folder, not
  // beside the firmware file.
  const QString folder = LoaderFolder();
  QDir().mkpath(folder);
  // The name is derived from the current date and time, and UnusedFileName keeps it from clashing
  // with a read-back already in the folder.
  QSaveFile file(UnusedFileName(folder, ReadBackFileName(QDateTime::currentDateTime())));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    VerifyOk = 0;
    // The loader's texts stay as they are: the system's reason too.
    Box(QStringLiteral("Error creating File - Try again!\n") + QDir::toNativeSeparators(file.fileName()) +
            QStringLiteral(": ") + file.errorString(),
        QString(), kavex::MB_YESNO);
    return end();
  }
  const bool complete = ReceiveDump();
  ProgressBar2->hide();
  if (!complete) {
    file.cancelWriting();
    Log(kLogRed, QStringLiteral("Verify failed"));
    return fail(QString::number(kavex::Link().RxCount()) + QStringLiteral("read, Flash read/verify not finished!"),
                QString());
  }
  if (!DumpChecksumOk(kavex::Link().BulkDump().data())) {
    // The box is the whole report: the flash was not compared.
    file.cancelWriting();
    SetLogColor(kLogRed);
    return fail(QStringLiteral("  Checksum Error try again!!"), QString());
  }
  const QByteArray text = ReadBackHexText(kavex::Link().BulkDump().data());
  if (!kavex::WriteAll(file, text) || !file.commit()) {
    const QString why = file.errorString();
    file.cancelWriting();
    Log(kLogRed, QStringLiteral("Verify failed"));
    return fail(QDir::toNativeSeparators(file.fileName()) + QStringLiteral("\n") + why,
                QStringLiteral("Error writing file !"));
  }
  Log(kBlue, QStringLiteral("Flash read back into ") + QDir::toNativeSeparators(file.fileName()));
  // The read-back as the file holds it.
  HexReadResult back = ReadIntelHex(text);
  if (!back.accepted || !back.checksumOk) {
    Log(kLogRed, QStringLiteral("Checksum error in Hex File!"));
    return fail(QStringLiteral("Checksum error in Hex File!"), QStringLiteral("Verify aborted !"));
  }
  // The read-back replaces the image and row addresses, but Rows stays as the reference for the
  // comparison.
  FlashImage = std::move(back.image);
  RowAddresses = back.rowAddresses;
  AddressCount = int(RowAddresses.size());
  VerifyRows = std::move(back.rows);

  if (HasProtectedRows(Rows)) Log(kBlue, ProtectedRowsNotComparedLine());
  // Every difference is logged with a chance for the user to act. Once Stop is pressed, the loop
  // ends without the final box, and VerifyOk is already 0.
  for (const VerifyDifference& d : CompareRows(Rows, VerifyRows)) {
    VerifyOk = 0;
    Log(kLogRed, DifferenceLine(d));
    kavex::LetUserAct();
    if (StopErrorMessages) return end();
  }
  if (VerifyOk == 1) {
    Log(kGreen, QStringLiteral("Verify ok!"));
    Box(QStringLiteral("Verify ok! "), QStringLiteral("Success !"));
  } else {
    Log(kLogRed, QStringLiteral("Verify failed"));
    Box(QStringLiteral("Verify failed! "), QStringLiteral("Error !"));
  }
  end();
}

// ---- echo loader ---------------------------------------------------------------------------

Echo Tbootloader::SendEchoByte(std::uint8_t b) {
  // Only the last byte's early acknowledgement survives, and WaitAck consumes it.
  const EchoResult r = kavex::loader::SendEchoByte(b);
  earlyAck_ = r.early;
  return r.echo;
}

// The four header bytes: address low, high, count low, high. A byte fails
// only on a wrong echo; without an echo the download goes on.
bool Tbootloader::SendHeader(const QString& name, std::uint16_t address, std::uint16_t count, bool logEach,
                             bool logLast) {
  // Example: address 0x1234 and count 0x0010 are sent as 34 12 10 00.
  const std::uint8_t bytes[4] = {std::uint8_t(address & 0xFF), std::uint8_t(address >> 8), std::uint8_t(count & 0xFF),
                                 std::uint8_t(count >> 8)};
  const char* const parts[4] = {"Address %1 acknowledge (0)", "Address %1 acknowledge (1)", "Length %1 acknowledge (0)",
                                "Length %1 acknowledge (1)"};
  for (int i = 0; i < 4; ++i) {
    const Echo e = SendEchoByte(bytes[i]);
    const QString what = QString::fromLatin1(parts[i]).arg(name);
    if (e == Echo::Wrong) {
      Log(kLogRed, QStringLiteral("Failed ") + what + QStringLiteral(" !"));
      return false;
    }
    // logEach logs all four bytes, and logLast logs only the length's high byte. Silent bytes are
    // never logged.
    if (e == Echo::Ok && (logEach || (logLast && i == 3))) Log(kBlue, what + QStringLiteral(" ok !"));
  }
  return true;
}

bool Tbootloader::SendWords(const std::vector<std::uint16_t>& words, std::size_t from, int count,
                            const QString& failName, int row) {
  // A negative row uses LMDProgress41, which is how the algorithms are drawn; a row past the last
  // bar uses the last bar.
  QProgressBar* bar = row >= 0 ? ProgressRows[std::min(row, kProgressRowCount - 1)] : nullptr;
  for (int w = 0; w < count; ++w) {
    kavex::LetUserAct();
    if (bar) bar->setValue(w);
    else LMDProgress41->setValue(w);
    const std::uint16_t word = words[from + std::size_t(w)];
    for (int half = 0; half < 2; ++half) {
      // The low byte goes first, so 0xABCD is sent as CD then AB. Unlike the header, a silent echo
      // fails here.
      const std::uint8_t b = half == 0 ? std::uint8_t(word & 0xFF) : std::uint8_t(word >> 8);
      if (SendEchoByte(b) != Echo::Ok) {
        Log(kLogRed, QStringLiteral("Failed %1 acknowledge (%2) !No:%3").arg(failName).arg(half).arg(w));
        return false;
      }
    }
  }
  if (bar) bar->setValue(count);
  return true;
}

// Polls for the acknowledgement: up to ten polls, each ending early when a
// byte came. zeroOnly: only 0x00 counts; failOnOther: another byte fails at once.
bool Tbootloader::WaitAck(bool zeroOnly, bool failOnOther) {
  LMDProgress41->setMaximum(kAckPolls);
  LMDProgress41->show();
  // The byte already in the reply frame is what the failure's error code shows when no
  // acknowledgement comes.
  ackByte_ = kavex::Link().LastReply()[0];  // what the reply frame holds when nothing comes
  const auto judge = [&](std::uint8_t got) -> std::optional<bool> {
    ackByte_ = got;
    const Ack ack = JudgeAck(got, zeroOnly, failOnOther);
    if (ack == Ack::None) return std::nullopt;  // polled on
    return ack == Ack::Accepted;
  };
  // An acknowledgement that arrived together with the last echo is judged before any poll, since
  // the exchange already emptied the reply count.
  if (earlyAck_) {
    const std::uint8_t got = *earlyAck_;
    earlyAck_.reset();
    if (const auto verdict = judge(got)) return *verdict;
  }
  for (int poll = 1; poll <= kAckPolls; ++poll) {
    LMDProgress41->setValue(poll);
    if (const std::optional<std::uint8_t> got = PollAck(AckPollMs))
      if (const auto verdict = judge(*got)) return *verdict;
  }
  // After ten polls without a verdict the acknowledgement counts as missing.
  return false;
}

bool Tbootloader::SendAlgorithm(const TAlgorithmFile& a, int which) {
  // which selects the algorithm: 0 is clear, 1 is erase, 2 is program, matching the order in
  // read_headers.
  static const char* const headerNames[3] = {"clalgo", "eralgo", "pralgo"};
  static const char* const wordNames[3] = {"CLalgo", "ERalgo", "PRalgo"};
  const QString name = QString::fromLatin1(headerNames[which]);
  const QString words = QString::fromLatin1(wordNames[which]);
  // Only the clear algorithm logs just the last header byte; erase and program log every header
  // byte.
  if (!SendHeader(name, a.LoadAddress, a.LastIndex, which != 0, which == 0)) return false;
  LMDProgress41->setMaximum(std::max<int>(1, a.LastIndex));
  LMDProgress41->show();
  if (!SendWords(a.Words, 0, int(a.Words.size()), words, -1)) return false;
  // The program algorithm gets no acknowledgement wait; the download goes straight on to the
  // sections.
  if (which == 2) {
    Log(kBlue, QStringLiteral("PRalgo success !"));
    return true;
  }
  Log(kBlue, QStringLiteral("Waiting for %1 acknowledge !").arg(words));
  // Only 0x00 acknowledges an algorithm, and other bytes are ignored until the polls run out.
  if (!WaitAck(true, false)) {
    Log(kLogRed, QStringLiteral("%1 failed !").arg(words));
    return false;
  }
  Log(kBlue, QStringLiteral("%1 success !").arg(words));
  return true;
}

// Each section is sent in blocks of kEchoBlockWords words plus one shorter remainder. Example: a
// length of 2 * kEchoBlockWords + 5 gives two full blocks and a block of 5. Sections past
// kEchoMaxSections are not sent.
bool Tbootloader::SendSections(const TSectionFile& f, bool boot) {
  Log(kBlue, QStringLiteral("SectionNo:0"));
  for (std::size_t s = 0; s < f.Sections.size() && s < std::size_t(kEchoMaxSections); ++s) {
    const TLoaderSection& sec = f.Sections[s];
    const int full = sec.Length / kEchoBlockWords;
    const int rest = sec.Length % kEchoBlockWords;
    // The section is refused before any of its bytes go out.
    if (full > kEchoMaxFullBlocks) {
      Log(kLogRed, QStringLiteral("Block no. exceeds max value of 39 ->flash aborted !"));
      return false;
    }
    std::uint16_t address = sec.Address;
    for (int b = 0; b < full + (rest ? 1 : 0); ++b) {
      const bool remainder = b == full;
      const int count = remainder ? rest : kEchoBlockWords;
      // User blocks are numbered from 1 and drawn on rows counted from 0. All blocks of boot
      // section s share row EchoRowCount + s - 1.
      const int number = boot ? EchoRowCount + int(s) - 1 : b + 1;
      const int row = boot ? EchoRowCount + int(s) - 1 : b;
      Log(kBlue, QStringLiteral("BlockNo:") + QString::number(number));
      // Every block gets the handshake 01 00 first, except the first block of the first user
      // section, which follows the program algorithm directly.
      if (boot || b > 0 || s > 0) {
        for (int i = 0; i < 2; ++i) {
          if (SendEchoByte(i == 0 ? 0x01 : 0x00) != Echo::Ok) {
            Log(kLogRed, QStringLiteral("Error init handshake (%1) !").arg(i));
            return false;
          }
          Log(kBlue, QStringLiteral("Handshake ok !"));
        }
      }
      const QString headerName =
          boot ? (remainder ? QStringLiteral("Bootloadar") : QStringLiteral("bootloader")) : QStringLiteral("User");
      // The header carries the block's last word index, count - 1, not its count.
      if (!SendHeader(headerName, address, std::uint16_t(count - 1), true, false)) return false;
      if (remainder) {
        LMDProgress41->setMaximum(count);
        LMDProgress41->show();
      } else {
        LMDProgress41->hide();
      }
      QProgressBar* bar = ProgressRows[std::clamp(row, 0, kProgressRowCount - 1)];
      bar->setMaximum(kEchoBlockWords);
      if (!SendWords(sec.Words, std::size_t(b) * kEchoBlockWords, count,
                     boot ? QStringLiteral("Bootloader") : QStringLiteral("User"), row))
        return false;
      Log(kBlue, boot ? QStringLiteral("Waiting for Bootloader acknowledge !")
                      : QStringLiteral("Waiting for User acknowledge !"));
      // A user block accepts any acknowledgement byte. A boot block needs 0x00, and any other byte
      // fails at once.
      if (!WaitAck(boot, boot)) {
        QString line =
            (boot ? QStringLiteral("Bootloader failed at Block Nr.") : QStringLiteral("Program failed at Block Nr.")) +
            QString::number(number) + QStringLiteral(" !");
        if (remainder) line += QStringLiteral(" Error Code:") + QString::number(ackByte_);
        Log(kLogRed, line);
        return false;
      }
      const QString okLine = boot && !remainder ? QStringLiteral("Bootloader Nr.") : QStringLiteral("Block Nr.");
      Log(kBlue, okLine + QString::number(number) + QStringLiteral(" ok !"));
      ++unitsWritten_;
      // The address advances by a full block each time and wraps at 16 bits.
      address = std::uint16_t(address + kEchoBlockWords);
    }
  }
  return true;
}

// The order is: login, algorithms, user sections, boot sections, two closing zero bytes. A failure
// at any step stops everything after it.
bool Tbootloader::writeBoot() {
  StartUnits(false, 0);
  Log(kBlue, QStringLiteral("Detecting flash device "));
  SetLine(kEchoBaud);
  bool found = false;
  for (int i = 0; i < kLoginTries && !found; ++i) found = EchoLoginTry();
  if (!found) {
    Box(QStringLiteral("Error logging in the flash device"),
        QStringLiteral("Flash device not found - flash aborted !"));
    Log(kLogRed, QStringLiteral("Flash device not found !"));
    return false;
  }
  // Dropping the login reply keeps the first echo in byte 0 of the reply frame.
  kavex::Link().DropReply();  // the next byte is again reply byte 0
  Log(kGreen, QStringLiteral("Found flash device !"));
  if (!SendAlgorithm(ClearAlgorithm, 0) || !SendAlgorithm(EraseAlgorithm, 1) || !SendAlgorithm(ProgramAlgorithm, 2))
    return false;
  // The total is set only after the algorithms, because they do not count as written units;
  // unitsWritten_ grows by one per acknowledged block.
  StartUnits(false, EchoBlockCount(UserFile) + EchoBlockCount(BootFile));
  if (!SendSections(UserFile, false) || !SendSections(BootFile, true)) {
    NoteStopped();
    return false;
  }
  for (int i = 0; i < 2; ++i) SendEchoByte(0x00);  // the end; its echoes are not looked at
  LMDProgress41->hide();
  return true;
}
