#pragma once
// The log viewer "Dataviewer": loads a data-log file (*.dtl), plots the
// scaled values of its first six rows over time, shows its variable set,
// spindle name, comment and converter identification, and the values and
// status and error bits of the sample under a cursor or the mouse. It sends
// nothing to the converter.
#include <QProgressBar>
#include <array>
#include <optional>
#include <vector>

#include "monitor/datalogfile.h"
#include "monitor/datalogform.h"

class TForm9 : public kavex::DataLogForm {
  Q_OBJECT
 public:
  TForm9();

  // Shortest time between two refreshes of the read-outs and the progress
  // bar while a file is plotted.
  static int PlotRefreshMs;

  kavex::TPanel* LMDSpeedButton3 = nullptr;  // converter identification
  kavex::TPanel* LMDSpeedButton1 = nullptr;  // spindle name
  kavex::TPanel* LMDSpeedButton2 = nullptr;  // "Reset Diagram"
  QLineEdit* Edit1 = nullptr;                // comment
  kavex::TPanel* Panel2 = nullptr;           // x position
  QLabel* Label14 = nullptr;                 // time of the selected sample
  QLabel* LabelGap = nullptr;                // the gap before the selected sample, if any
  kavex::TPanel* LMD3DEffectButton2 = nullptr;
  QProgressBar* LMDProgressFill1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QAction* KonfigLaden1 = nullptr;
  QAction* Beenden1 = nullptr;

  // ---- viewer state ----------------------------------------------------------------
  std::vector<kavex::dtl::TViewerSample> ViewerSamples;  // sample n is ViewerSamples[n - 1]
  int ViewerSampleCount = 0;
  int SelectedSample = 0;
  double CursorX = 0;
  bool ViewerLoaded = false;
  kavex::dtl::TDataLogInfoBlock ViewerInfo{};

  void Plotvalue(int n);
  void Plotdata();
  void Fillstatus(std::uint16_t word);
  void Fillfehler(std::uint16_t word);
  void Getvariablen();

 public slots:
  void FormCreate();
  void FormClose() override;
  void KonfigLaden1Click();
  void Beenden1Click();
  void LMDSpeedButton2Click();
  void ChannelBoxClick(int channel);
  void SLScope1CursorsPositionChange(int cursor, double x);
  void SLScope1MouseMove(const QPoint& pos);

 private:
  void Build();
  void ReadoutAt(double x);
  void ShowSample(const kavex::dtl::TViewerSample& s);
  bool AskReset();
  void TakeFactors();
  void AddPoints(const kavex::dtl::TViewerSample& s);
  std::array<std::optional<double>, 6> plotFactors_{};
  bool newerMap_ = false;  // the file comes from a converter of the newer address map
};

extern TForm9* Form9;
