#pragma once
// The test run: runs the spindle of the current curve slot up to the speed of
// its last speed point and down again and plots the motor current against
// the speed the converter reports, over the reference lines of the curve.
#include <QString>
#include <cstdint>
#include <memory>

#include "curves/spindlecommands.h"
#include "curves/spindlestatuspanel.h"
#include "platform/controls.h"
#include "platform/form.h"

class QChartView;

namespace kavex::curves {
class TestRunPlot;
}

class TTestrun : public kavex::KavexForm {
  Q_OBJECT
 public:
  TTestrun();
  ~TTestrun() override;

  QChartView* Chart1 = nullptr;
  kavex::TPanel* LMDSpeedButton1 = nullptr;  // "Start Test Run"
  kavex::TPanel* LMDSpeedButton2 = nullptr;  // "Test Run" (title)
  kavex::TPanel* LMDSpeedButton3 = nullptr;  // "Stop !!"
  kavex::TPanel* LMDSpeedButton4 = nullptr;  // error-word summary
  kavex::TPanel* Panel2 = nullptr;           // readiness
  kavex::curves::StatusPanel Status;

  // The spindle routines with ReplyOk, AbortFlag, StatusWord, ErrorWord.
  kavex::curves::SpindleCommands Spindle;
  kavex::curves::TestRunPlot& Plot() { return *plot_; }

  // The not-ready message of the activation, in the two languages.
  QString NotReadyText[2];
  QString NotReadyCaption[2];

 public slots:
  void FormActivate() override;
  void LMDSpeedButton2Click();
  void LMDSpeedButton3Click();
  // Closing (the close box, Esc) during a run stops the spindle first; the
  // window closes as soon as the run has ended.
  bool FormCloseQuery() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

  bool Running() const { return running_; }

 private:
  bool running_ = false;
  bool closeWanted_ = false;
  // Follows the status display after "Stop" until the spindle stands.
  kavex::curves::StatusFollower* follower_ = nullptr;
  void ShowErrorSummary(std::uint16_t errorWord);
  std::unique_ptr<kavex::curves::TestRunPlot> plot_;
};

extern TTestrun* Testrun;
