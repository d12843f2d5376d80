#pragma once
// The data logger "Data": samples up to eight converter words as fast as the
// link allows, shows them in rows with the status and error bits, plots the
// first six on the scope and records everything to data-log files (*.dtl)
// with a ".txt" error log and a one-time ".ps5" snapshot. It stays open
// beside the main window and can go on recording while hidden.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "monitor/datalogfile.h"
#include "monitor/datalogform.h"
#include "services/pollers.h"

class TForm8 : public kavex::DataLogForm, public kavex::services::Poller {
  Q_OBJECT
 public:
  TForm8();
  ~TForm8() override;

  // Sampling, stopped by windows that need the line (as the user's "STOP").
  bool PollerShown() const override { return isVisible(); }
  void StopPolling() override { Stopdatalog(); }
  // Paused while a window has the line to itself; the sample after the
  // pause is marked.
  bool Recording() const override { return Sampling(); }
  void PauseRecording(bool pause) override;

  // The interval Timer1 is re-armed with (0: at once; tests stop it).
  static int TickIntervalMs;
  // Shortest time between two refreshes of the read-outs (0: every sample).
  static int DisplayIntervalMs;
  // The tick count in ms and the clock of the names (tests set their own).
  static std::function<std::uint32_t()> TickCount;
  static std::function<QDateTime()> Now;
  // Called with each sample once what followed its words has judged it,
  // after the read-outs show it (tests watch the verdicts so).
  static std::function<void(const kavex::dtl::TDataLogSample&)> SampleJudged;

  // ---- controls --------------------------------------------------------------
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;                  // refreshes the read-outs
  kavex::TPanel* SpeedButton1 = nullptr;     // START/STOP
  kavex::TPanel* SpeedButton3 = nullptr;     // "Add mark"
  QPushButton* Button1 = nullptr;            // "Reset"
  QLineEdit* Edit1 = nullptr;                // comment
  kavex::TPanel* LMDSpeedButton2 = nullptr;  // converter identification
  kavex::TPanel* LMDSpeedButton1 = nullptr;  // spindle name
  QLabel* Label3 = nullptr;
  kavex::TPanel* Panel11 = nullptr;  // cycle time
  QCheckBox* cbxAutoScale = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QAction* KonfigLaden1 = nullptr;
  QAction* KonfigSpeichern1 = nullptr;
  QAction* SetComPort1 = nullptr;

  // ---- logger state ------------------------------------------------------------
  int SampleIndex = 0;
  kavex::dtl::TDataLogBlock SampleBlock{};
  double RunTime = 0;
  double DeltaSeconds = 0;
  std::uint32_t TickRef = 0;
  bool LoggerStopped = true;
  bool NewFileRequested = true;
  bool VariablesLoaded = false;
  std::array<double, 6> ChannelValue{};
  std::uint16_t LastLoggedError = 0;
  QString DefaultVariableFile = QStringLiteral("datalog3.van");
  QString DataFileName, DataFileBase;
  QString TitleText;
  kavex::dtl::TDataLogInfoBlock InfoBlock{};
  QString ErrorLogName;
  bool SnapshotDone = false;
  // Blocks that could not be written in this recording.
  int FailedBlocks = 0;

  // Stops sampling: caption "START", the button released, Timer1 off. The
  // data file and the error log stay as they are.
  void Stopdatalog();
  // Closes the error log (program end).
  void CloseLogFile();
  // Shows the latest sample's read-outs now.
  void ShowReadouts();
  // Samples whose words wait for what follows them are judged now (a look
  // sized to the line), and the full blocks they held are written.
  void JudgeWaitingSamples();
  // Samples taken whose verdict is not known yet.
  int SamplesWaiting() const { return int(waiting_.size()); }
  bool Sampling() const { return !LoggerStopped; }
  // Sampling waits for the end of a pause (kavex::services::RecordingPause).
  bool Paused() const { return paused_; }

  void Fillstatus(std::uint16_t word);
  void Fillfehler(std::uint16_t word);
  void Getvariablen();
  void NewDatafile();

 public slots:
  void FormActivate() override;
  void FormClose() override;
  void SpeedButton1Click();
  void Button1Click();
  void Timer1Timer();
  void KonfigLaden1Click();
  void KonfigSpeichern1Click();
  void SetComPort1Click();

 private:
  void Build();
  void Sample();
  void Rearm();
  void Start();
  bool LoadSetFromMenu();
  void AppendSampleBlock(kavex::dtl::TDataLogBlock& block);
  // A sample taken, waiting for the verdict on its words: they stand
  // provisionally in its block (not valid) until then.
  struct WaitingSample {
    kavex::services::TickWords words;
    std::array<kavex::services::TickWord, kavex::varset::kRows> read{};
    kavex::varset::VariableAddresses rows{};
    bool newer = false;
    std::uint64_t block = 0;  // the block that holds it (blockNo_ then)
    int index = 0;            // its place there
    double runTime = 0;       // its place on the scope's time axis
    std::uint32_t cycleMs = 0;
  };
  // Judges the samples whose verdict is known now, in order, and writes the
  // full blocks that wait for no sample any more.
  void JudgeKnownSamples();
  void FinishSample(WaitingSample& w);
  kavex::dtl::TDataLogSample* SampleOf(const WaitingSample& w);
  void WriteJudgedBlocks();
  void ContinueInNewFile(bool rollover);
  void OpenErrorLog(const QString& name);
  void ReportLater(const QString& text);
  void LogError(std::uint16_t word);
  std::uint32_t Ticks() const;
  bool RecordingOpen() const { return !NewFileRequested; }

  // The sampling tick (Timer1): on while sampling.
  kavex::services::PollTick poll_;
  std::unique_ptr<QFile> errorLog_;
  kavex::varset::TVariableSetRecord fileSet_{};  // the header of the current data file
  bool busy_ = false;                            // a set is being loaded or parsed
  bool rearmPosted_ = false;
  bool paused_ = false;           // a window has the line to itself
  std::uint8_t pendingMark_ = 0;  // the mark of the next sample
  bool failureReported_ = false;
  int resets_ = 0;  // counts Resets, so a Reset during a tick drops its sample
  // Samples waiting for their verdict, oldest first, and full blocks waiting
  // for theirs (numbered as they filled).
  std::deque<std::unique_ptr<WaitingSample>> waiting_;
  std::deque<std::pair<std::uint64_t, kavex::dtl::TDataLogBlock>> fullBlocks_;
  std::uint64_t blockNo_ = 0;
  // Judges the waiting samples once no byte of the last answer can come any
  // more, when no tick has come before.
  QTimer judgeLater_;
  // The latest sample, for the read-outs.
  struct Shown {
    std::array<int, 8> state{};  // unused, no reply, answered
    std::array<std::uint16_t, 8> value{};
    bool status = false, error = false;
    std::uint16_t statusWord = 0, errorWord = 0;
    std::uint32_t cycleMs = 0;
    bool dirty = false;
  } shown_;
  QElapsedTimer sinceShown_;
};

extern TForm8* Form8;
