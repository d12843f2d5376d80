#pragma once
// Power-stage test of the older types 0714, 0743 and 0767: loads the type's
// test parameter set, switches the DC link, drives transistor pairs, runs
// the converter's power-stage self-test and shows the DC-link voltage, the
// total current and the slip every 200 ms.
//
// Buttons only leave commands pending; the next cycle sends them. A click
// that needs the link or opens a window while a cycle waits for the
// converter runs when that cycle has ended.
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/controls.h"
#include "platform/deferredwork.h"
#include "platform/form.h"
#include "platform/setvaluefield.h"
#include "production/powerstage.h"
#include "services/pollers.h"
#include "services/progress.h"

class TUmformertest74 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TUmformertest74();
  // Cycles read whose words wait for their verdict before they show.
  bool ReadoutsWaiting() const { return !shown_.Empty(); }

  // The interval of the cycle (200 ms; tests shorten it).
  static int CycleIntervalMs;

  // The test state, kept while the program runs.
  kavex::powerstage::TestState State;

  kavex::SetValueField* SpinEdit1 = nullptr;   // "U Zk soll", 0..20 V
  kavex::TPanel* Button6 = nullptr;            // DC-link read-out; a click switches on
  kavex::TPanel* Button1 = nullptr;            // "EIN"
  kavex::TPanel* Button12 = nullptr;           // "Aus"
  kavex::TPanel* Panel2 = nullptr;             // total current
  kavex::TPanel* Panel11 = nullptr;            // slip
  QGroupBox* Panel7 = nullptr;                 // the pairs
  QRadioButton* RadioButton1 = nullptr;        // "T2-T4"
  QRadioButton* RadioButton2 = nullptr;        // "T3-T4"
  QRadioButton* RadioButton3 = nullptr;        // "Alles Null"
  QRadioButton* RadioButton4 = nullptr;        // "T3-T5"
  QRadioButton* RadioButton5 = nullptr;        // "T1-T5"
  QRadioButton* RadioButton6 = nullptr;        // "T1-T6"
  QRadioButton* RadioButton7 = nullptr;        // "T2-T6"
  kavex::TPanel* panel6 = nullptr;             // link indicator; opens the start/stop panel
  // Self-test results T1..T6.
  kavex::TPanel* Panel8 = nullptr;
  kavex::TPanel* Panel9 = nullptr;
  kavex::TPanel* Panel10 = nullptr;
  kavex::TPanel* Panel12 = nullptr;
  kavex::TPanel* Panel13 = nullptr;
  kavex::TPanel* Panel14 = nullptr;
  std::array<kavex::TPanel*, 6> ResultPanels{};
  kavex::TPanel* Button11 = nullptr;  // "Start Test"
  // The current curve; clicks open the curve editor.
  QLabel* Label26 = nullptr;
  kavex::TPanel* Panel1 = nullptr;
  kavex::TPanel* Panel3 = nullptr;
  QLabel* Label34 = nullptr;
  QLabel* Label35 = nullptr;
  QLabel* Label36 = nullptr;
  // Progress of reads and writes (driven by the main window).
  QProgressBar* ProgressBar01 = nullptr;
  QLabel* Label07 = nullptr;
  QLabel* Label01 = nullptr;
  // Port entry.
  QLabel* Label37 = nullptr;
  QLabel* Label38 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  kavex::TPanel* WriteButton = nullptr;  // "Schreibe Testdaten"
  // Shown while the type's test parameter file is not loaded ("Schreibe
  // Testdaten" is locked then).
  QLabel* TestFileNotice = nullptr;
  kavex::TPanel* LMDSpeedButton1 = nullptr;  // "Try to Re-Login"
  kavex::TPanel* Passoverbtn2 = nullptr;     // "ESC"
  QTimer* Timer1 = nullptr;
  QTimer* Timer11 = nullptr;

  // Whether the cycle runs (Timer1 switched on).
  bool Timer1On() const { return poll_.On(); }
  void SetTimer1(bool on);

 public slots:
  void FormActivate() override;
  void FormClose() override;
  void Timer1Timer();
  void Timer11Timer();
  void Button1Click();
  void SpinEdit1Change();
  void Button12Click();
  void RadioButtonClick(int pairIndex);
  void RadioButton3Click();
  void Button11Click();
  void panel6Click();
  void CurveClick();
  void LMDSpeedButton1Click();
  void WriteButtonClick();
  void Passoverbtn2Click();
  void Edit1KeyPress();

 protected:
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls in groups, top to bottom, then the timers and the handlers.
  void BuildDcLink(kavex::FormLayout& f);
  void BuildPairs(kavex::FormLayout& f);
  void BuildSelfTest(kavex::FormLayout& f);
  void BuildCurveAndProgress(kavex::FormLayout& f);
  void BuildCommands(kavex::FormLayout& f);
  void CreateTimers();
  void ConnectHandlers();
  // The caption that says the window is connected (a lost line replaces it).
  QString connectedCaption_;
  // The main window's reads and writes of everything, and its current curve.
  std::unique_ptr<kavex::services::ProgressListener> mainWindowView_;
  void RunCycle();
  // The steps of one cycle; they end at the request a close has cut.
  void CycleSteps();
  // What a cycle read, shown once its words are judged.
  struct CycleWords {
    kavex::services::TickWords words;
    kavex::services::TickWord dcLink, totalCurrent, slip;
  };
  void ShowCycleWords(CycleWords& t);
  // Closing (ESC, Esc, the close box) ends with final cycles: "all off" at
  // once, then each a whole cycle with everything off, so the read-outs show
  // the final states ("ESC" runs one of its own before the close's one).
  void FinalCyclesInTurn();
  void RunFinalCycles();
  // "Aus", "ESC", Esc and the close box: a user's stop. Everything pending is
  // dropped and "all off" goes out now, in the turn that runs (a cycle that
  // waited for the converter goes on after it, or ends when the window
  // closes); inside the wait of another operation, as soon as it has ended.
  void SwitchOffNow();
  // "All off" now, in the same way ("Alles Null" sends it so and leaves the
  // DC link as it is).
  void PairsOffNow();
  void Fail();
  void SetPanel6(bool ok);
  void QueryCurveValidity();
  void WriteTestData();
  // Runs f now, or after the cycle when one runs.
  void Run(const std::function<void()>& f);

  // The cycle's tick (Timer1).
  kavex::services::PollTick poll_;
  bool cycleRunning_ = false;
  // The window closed during a cycle: the cycle ends after its request.
  bool cycleCut_ = false;
  // Final cycles still to run after a close.
  int finalCycles_ = 0;
  QRadioButton* checked_ = nullptr;
  kavex::DeferredWork deferred_;
  // The cycles whose words wait for what follows them.
  kavex::services::TicksToShow<CycleWords> shown_{[this](CycleWords& t) { ShowCycleWords(t); }};
};

extern TUmformertest74* Umformertest74;
