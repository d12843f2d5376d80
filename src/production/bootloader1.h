#pragma once
// The firmware loader: loads new firmware into the connected converter
// through its boot loader, reads the flash back and verifies it.
//
// Types 0875 and 0736 (dsPIC30F6010A): Intel HEX files, written row by row at
// 115,200 baud and proven by reading the whole flash back. Other types: word
// files, sent byte by byte with echo at 38,400 baud after three downloaded
// algorithms.
//
// The file formats, the row block, the dump and the compare are plain code
// in firmwarefiles.h; this window runs the dialogue with the user and the
// converter.
#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/filedialog.h"
#include "platform/form.h"
#include "production/bootexchange.h"
#include "production/firmwarefiles.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// Set once a window that had read the echo loader's headers has closed; from
// then on the loading sequence no longer changes into "Bootloaderfiles".
extern std::uint8_t LoaderFilesReadOnce;

class Tbootloader : public kavex::KavexForm {
  Q_OBJECT
 public:
  Tbootloader();

  // ---- controls -------------------------------------------------------
  QPushButton* PassoverBtn8 = nullptr;     // "Flash again"
  QPushButton* LMDSpeedButton1 = nullptr;  // "ESC"
  QPushButton* LMDSpeedButton2 = nullptr;  // "Enter Bootmodus!"
  QPushButton* LMDSpeedButton3 = nullptr;  // "Read Flash"
  QPushButton* LMDSpeedButton4 = nullptr;  // "Erase Flash" (never shown)
  QPushButton* LMDSpeedButton5 = nullptr;  // "Reset and run "
  QPushButton* LMDSpeedButton6 = nullptr;  // "Verify"
  QPushButton* LMDSpeedButton7 = nullptr;  // "Clear Memo"
  QPushButton* LMDSpeedButton8 = nullptr;  // "Stop error messages"
  QPlainTextEdit* Memo1 = nullptr;         // the log
  QProgressBar* ProgressBar1 = nullptr;    // template of the progress rows (hidden)
  QProgressBar* ProgressBar2 = nullptr;    // receive progress of read-back and verify
  QProgressBar* LMDProgress41 = nullptr;   // step progress of the echo download
  QLabel* Label7 = nullptr;                // status line
  QLabel* Label1 = nullptr;                // "Block 48" (hidden)
  QLabel* Label2 = nullptr;                // "%" (hidden)
  QLabel* Image1 = nullptr;                // background
  kavex::FileDialogRequest OpenDialog2;    // the firmware file
  kavex::FileDialogRequest SaveDialog1;    // the read-back file of "Read Flash"

  // The 42 progress rows and their captions, made at creation.
  QList<QProgressBar*> ProgressRows;
  QList<QLabel*> ProgressLabels;

  // ---- state ----------------------------------------------------------------
  int EchoRowCount = 0;  // last progress row of the echo download (N)
  int VisibleRows = 41;  // highest row shown by the previous header read
  std::uint8_t HeadersRead = 0;
  std::uint8_t StopErrorMessages = 0;
  std::uint8_t VerifyAfterWrite = 0;
  std::uint8_t VerifyOk = 0;
  std::uint8_t HexChecksumOk = 1;
  std::uint8_t AbortRead = 0;
  QColor LogColor;  // colour of the whole log

  // The image of the last HEX file read, its rows, and the read-back's rows.
  kavex::loader::TFlashImage FlashImage;
  std::vector<std::uint16_t> RowAddresses;
  int AddressCount = 0;
  std::vector<kavex::loader::TFlashRow> Rows;
  int RowCount = 0;
  std::vector<kavex::loader::TFlashRow> VerifyRows;

  // The echo loader's five word files, checked whole.
  kavex::loader::TAlgorithmFile ClearAlgorithm, EraseAlgorithm, ProgramAlgorithm;
  kavex::loader::TSectionFile UserFile, BootFile;

  // The row block sent by SendBootPage.
  std::uint8_t RowBlockBuffer[kavex::loader::kRowBlockSize] = {};

  // Waits of the dialogue; tests shorten them.
  int AckPollMs = 1000;       // one of the ten polls for an acknowledgement
  int ReadTimeoutMs = 60000;  // the whole flash dump

  // True while an operation runs (the buttons and closing are disabled).
  bool Busy() const { return busy_; }

  // ---- operations -----------------------------------------------------------------
  // The loading sequence (runs at every activation).
  void BootActivate();
  // Row download (0875, 0736): true when the finish request was answered;
  // the verify's result is in VerifyOk.
  bool writeBoot0875();
  // Echo download: true when everything including the end marker was sent.
  bool writeBoot();
  void eraseflash();
  // Reads the HEX file at `path` into the image and the rows (read-back:
  // into VerifyRows); false when it was refused or could not be read.
  bool read_headers0875(const QString& path, bool readBack = false);
  // Reads and checks the five word files; false (with a box) at the first bad one.
  bool read_headers(const QString& userPath);

 public slots:
  void FormCreate();
  void FormActivate() override;
  void FormClose() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  void PassoverBtn8Click();
  void LMDSpeedButton1Click();
  void LMDSpeedButton2Click();
  void LMDSpeedButton3Click();
  void LMDSpeedButton4Click();
  void LMDSpeedButton5Click();
  void LMDSpeedButton6Click();
  void LMDSpeedButton7Click();
  void LMDSpeedButton8Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class BusyScope;
  // Runs a user operation holding the link, with the buttons off.
  void RunOperation(const std::function<void()>& body);
  void SearchBootLoader();
  void ReadFlash();
  void SetLogColor(const QColor& c);
  void LogLine(const QString& line);
  void Log(const QColor& c, const QString& line);
  void SetButtonsEnabled(bool on);
  void SetLine(int baud);
  bool RowPath() const;
  // The folder of the chosen file becomes the current one; false (with the
  // box) when it cannot.
  bool EnterFolderOf(const QString& path);
  // Reads a whole file; false (with the box naming it) when it cannot, or
  // when it is larger than any firmware (refused before it is read).
  bool ReadWhole(const QString& path, QByteArray& bytes, const QString& failCaption, const QString& refusedCaption);
  // Shows the problems of a HEX read of the file at `path`; captions by operation.
  void ShowHexProblems(const kavex::loader::HexReadResult& r, const QString& path, const QString& caption,
                       bool readBack);
  // What a download that stopped leaves in the flash, for the log and the
  // final box; empty when it stopped before writing anything.
  QString PartialFlashText() const;
  // A download begins with `total` units (rows, or echo blocks); it stopped:
  // whether the line went, and the log line of what the flash holds.
  void StartUnits(bool rows, int total);
  void NoteStopped();
  // Units of the running download written, and in all.
  int unitsWritten_ = 0;
  int unitsTotal_ = 0;
  bool rowUnits_ = true;
  bool lineLost_ = false;
  // The sequence itself (inside the busy scope).
  void RunSequence();
  // Verify's body; every end returns here.
  void RunVerify();
  // Receives the flash dump into the link's bulk buffer (BulkDump). True when complete.
  bool ReceiveDump();
  // Echo download helpers.
  kavex::loader::Echo SendEchoByte(std::uint8_t b);
  // A byte that came in one read with the echo of the last byte sent: the
  // acknowledgement of a unit, when the target answers quickly.
  std::optional<std::uint8_t> earlyAck_;
  // The acknowledgement byte of the last WaitAck (reply byte 0 when none came).
  std::uint8_t ackByte_ = 0;
  bool SendHeader(const QString& name, std::uint16_t address, std::uint16_t count, bool logEach, bool logLast);
  bool SendWords(const std::vector<std::uint16_t>& words, std::size_t from, int count, const QString& failName,
                 int row);
  bool SendAlgorithm(const kavex::loader::TAlgorithmFile& a, int which);
  bool WaitAck(bool zeroOnly, bool failOnOther);
  bool SendSections(const kavex::loader::TSectionFile& f, bool boot);
  bool busy_ = false;
  QWidget* rowsArea_ = nullptr;
};

extern Tbootloader* bootloader;
