#pragma once
// The start/stop panel "Start/Stop Platform": runs the spindle by hand, sets
// its speed within the active curve's range, runs a timed on/off cycle and
// shows the converter's words and read-outs every tick.
#include <cstdint>

#include "monitor/startstoplogic.h"
#include "monitor/startstoppanel.h"

class TStartStop : public kavex::StartStopPanel {
  Q_OBJECT
 public:
  TStartStop();

  QLabel* Label1 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label3 = nullptr;
  // On time, off time (s) and number of on phases of the cycle: typed or
  // stepped, 1..32000.
  QSpinBox* SpinEdit1 = nullptr;
  QSpinBox* SpinEdit3 = nullptr;
  QSpinBox* SpinEdit4 = nullptr;
  QPushButton* ButtonOnTime = nullptr;
  QPushButton* ButtonOffTime = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button1 = nullptr;

  // The timed on/off cycle (CycleActive, OnTicks, OffTicks, CyclesLeft).
  kavex::startstop::OnOffCycle Cycle;
  // The set-point range of the active curve, in rpm.
  kavex::startstop::SpeedRange Range;

  void FormActivate() override;
  void FormClose() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

 public slots:
  void TrackBar1Change();
  // The set speed typed or stepped was confirmed (Enter, leaving the field,
  // an arrow key): the slider and SetPoint follow it, and the set-point goes
  // out at the next tick.
  void SpinEdit2Confirmed();
  void Button4Click();
  void Button1Click();

 protected:
  bool SendCommand(std::uint8_t command) override;
  void ShowNoResponse() override;
  kavex::startstop::PollRegisters Registers() const override;
  bool ThreePhasePower() const override { return true; }
  QString ReadyText() const override;
  QString NotReadyText() const override;
  QString LinkErrorText() const override;
  QString StatusOkText() const override;
  QString FaultText() const override;
  void ShowSlip(std::uint16_t raw) override;
  void TickTail() override;
  void CancelOwnRun() override;

 private:
  // Font blue and the "<Enter>" hint while a typed set speed waits.
  void Typing(bool typing);
  // The focus is in one of the cycle's spin edits.
  bool InCycleEdit() const;
  bool focusedOnce_ = false;
};

extern TStartStop* StartStop;
