#pragma once
// The automatic spindle window ("Automatic Spindle Manager"): measures a new
// curve for the spindle of the current slot on a running 0875. Opening it
// shows the instructions, saves the slot's curve to two backup files and
// offers the curve or a sample file as template; leaving it keeps the new
// curve (file and converter) or restores the previous one from the backup.
//
// It carries its own spindle routines (the current always read at 0xBB6)
// and the automatic-mode writes of curve rows, the options block and
// voltage points.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "curves/automaticmeasure.h"
#include "curves/spindlecommands.h"
#include "curves/spindlestatuspanel.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/form.h"

class QChartView;
class QLineSeries;

namespace kavex::curves {
class TestRunPlot;
}

// The fixed backup of the slot's curve, in the curve folder.
inline constexpr const char* CurrentBackupFile = "current.skp";
// The time-stamped backup of this opening, which a restore reads.
extern QString BackupFileName;

// "dd_MM_yyyy HH_mm_ss_current.skp" for `when`, whatever the locale.
QString MakeBackupFileName(const QDateTime& when);

class TFormSpindleAutomatic : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormSpindleAutomatic();
  ~TFormSpindleAutomatic() override;

  // ---- controls ----------------------------------------------------------
  QLineEdit* Edit1 = nullptr;   // "Spindlename:"
  QLineEdit* Edit7 = nullptr;   // "Min rpm:"
  QLineEdit* Edit8 = nullptr;   // "Max rpm:"
  QLineEdit* Edit5 = nullptr;   // "Current limit:"
  QLineEdit* Edit3 = nullptr;   // "Nominal current:"
  QLineEdit* Edit4 = nullptr;   // "Current Overload:"
  QLineEdit* Edit6 = nullptr;   // "Spindle voltage:"
  QLineEdit* Edit2 = nullptr;   // "----->at speed?"
  QLineEdit* Edit9 = nullptr;   // "No load voltage:"
  QLineEdit* Edit10 = nullptr;  // "Ramp up:"
  QLineEdit* Edit11 = nullptr;  // "Ramp down:"
  QLabel* Label1 = nullptr;     // "poles:"
  QRadioButton* Pol_2 = nullptr;
  QRadioButton* Pol_4 = nullptr;
  QRadioButton* Pol_6 = nullptr;  // "8"
  QButtonGroup* PolesGroup = nullptr;
  QCheckBox* CheckBox1p = nullptr;  // "PTC"
  QCheckBox* CheckBox2p = nullptr;  // "Speed sensor"
  QCheckBox* CheckBox4p = nullptr;  // "DC Motor", shown only
  QChartView* Chart1 = nullptr;
  // "Current [A]", "Voltage full scale [V]", "Voltage free wheel [V]",
  // "Vector low", "Vector high", "Current down [A]".
  QLineSeries* Series1 = nullptr;
  QLineSeries* Series2 = nullptr;
  QLineSeries* Series3 = nullptr;
  QLineSeries* Series4 = nullptr;
  QLineSeries* Series5 = nullptr;
  QLineSeries* Series6 = nullptr;
  kavex::TPanel* Panel1 = nullptr;           // "Start Automatic"
  kavex::TPanel* LMDSpeedButton1 = nullptr;  // "Stop spindle"
  kavex::TPanel* LMDSpeedButton2 = nullptr;  // "Test Run"
  kavex::TPanel* LMDSpeedButton3 = nullptr;  // "Quit and Save Diagram"
  kavex::TPanel* Panel2 = nullptr;           // readiness
  kavex::curves::StatusPanel Status;         // Panel3
  kavex::FileDialogRequest OpenDialog1;
  kavex::FileDialogRequest SaveDialog1;
  QMenu* File1 = nullptr;
  QAction* Quit1 = nullptr;
  QAction* Howto1 = nullptr;

  // ---- state ---------------------------------------------------------------
  // ReplyOk, AbortFlag, StatusWord, ErrorWord and the spindle routines.
  kavex::curves::SpindleCommands Spindle;
  std::uint8_t DiagramFinished = 0;
  std::uint8_t CloseHandled = 0;
  std::uint8_t QuitDone = 0;
  // The curve file path last used by the window (at most 128 characters).
  QString PathBuffer;
  kavex::curves::TestRunPlot& Plot() { return *plot_; }
  // True while a measurement runs (or waits for the link to start).
  // True while the window's test run runs (or waits for the link to start).
  bool TestRunning() const { return testRunning_; }
  bool Running() const { return measuring_ || testRunning_; }

  // The entries as typed.
  kavex::curves::AutomaticEntries Entries() const;
  // Fills the entries and the chart from WorkCurve.
  void Fillform();

  // ---- automatic-mode writes ----------------------------------------------------
  // Automatic mode: true when the converter echoed the key.
  bool CmdAutomaticMode();
  // The three transactions (outcome in Spindle.ReplyOk).
  void writebuffer(std::uint16_t address, std::span<const std::uint8_t> block);
  void writebuffer_Optionen(std::span<const std::uint8_t> block);
  void writebuffer_V_L(int point, std::span<const std::uint8_t> block);
  // The row writers: the row of WorkCurve to its address.
  void writeDrehzahlpunkt();
  void writeVektorleer();
  void writeOptions();
  void write_V_L_Zero_spannung(int point);
  void WriteRow(int row);

 public slots:
  void FormActivate() override;
  // Closing (the close box, Esc) while a measurement or test run runs stops
  // the spindle first; the window closes, with its keep-or-restore
  // question, once the sequence has ended and the link is free.
  bool FormCloseQuery() override;
  void FormClose() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  void Panel1Click();
  void LMDSpeedButton1Click();
  void LMDSpeedButton2Click();
  void LMDSpeedButton3Click();
  void Quit1Click();
  void Howto1Click();

 private:
  // Follows the status display after "Stop" until the spindle stands.
  kavex::curves::StatusFollower* follower_ = nullptr;
  class Io;
  void BuildControls();
  void Prepare();
  void ShowReady(bool ready);
  bool ReadyQuery();
  // Writes the curve to `path` (relative to the current folder), asking
  // whether to retry while it fails. False when the user gave up.
  bool WriteWithRetry(const QString& path, const TCurveRecord& curve);
  // The keep-or-restore decision; false when a restore could not read the backup.
  bool Leave();
  bool Restore();
  // The slot to the converter; a write that fails or cannot be made has
  // said so, and the main window then shows that the image holds data the
  // converter does not.
  void WriteSlotToConverter();
  void HideInstructions();
  // Runs `body` in a command turn as a sequence of this window (`running`
  // set meanwhile, Esc and the close box stop it); not behind a closed
  // window, nor after a stop pressed while it waited for the link.
  void RunSequence(bool& running, const std::function<void()>& body);
  void SequenceEnded();

  std::unique_ptr<kavex::curves::TestRunPlot> plot_;
  bool open_ = false;        // between the first activation of an opening and its close
  bool activating_ = false;  // FormActivate runs (its instruction window re-activates)
  bool measuring_ = false;
  bool testRunning_ = false;
  bool closeWanted_ = false;    // closed while a sequence ran: closes when it has ended
  bool hidMainWindow_ = false;  // shown again when the window closes
  // What this opening prepared: a refused type or a failed sample prepares
  // nothing to keep or restore.
  bool prepared_ = false;
  bool skipLeave_ = false;
  bool backupWritten_ = false;
  QString backupPath_;  // the time-stamped backup, absolute
};

extern TFormSpindleAutomatic* FormSpindleAutomatic;
