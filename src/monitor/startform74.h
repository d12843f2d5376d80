#pragma once
// "Start/Stop Platform_74": the power-stage test's start/stop panel for the
// older types 0714, 0743 and 0767. It runs the spindle, sends the set-point
// and shows the words and read-outs like the start/stop panel, at fixed
// registers, with one-byte START and STOP and fixed German texts, and shows
// how far the actual speed is from the set-point instead of the slip.
#include <cstdint>

#include "monitor/startstoppanel.h"

class Tstartform0743 : public kavex::StartStopPanel {
  Q_OBJECT
 public:
  Tstartform0743();

  QLabel* Label3 = nullptr;  // "Schlupf": green, or red from 3000 rpm difference

  // How the power-stage test shows the panel: read-outs from a zero filter,
  // the tick on while it is shown, off again afterwards.
  void ShowForPowerStageTest();

  void FormActivate() override;
  void FormClose() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

 public slots:
  // The set speed confirmed (Enter, leaving the field, an arrow key): the
  // slider follows and the set-point goes out at the next tick.
  void SpinEdit2Change();
  // The slider moved: the field shows its speed and the set-point goes out.
  void TrackBar1Change();

 private:
  void TakeSetPoint();

 protected:
  bool SendCommand(std::uint8_t command) override;
  void ShowNoResponse() override;
  kavex::startstop::PollRegisters Registers() const override;
  bool ThreePhasePower() const override { return false; }
  QString ReadyText() const override;
  QString NotReadyText() const override;
  QString LinkErrorText() const override;
  QString StatusOkText() const override;
  QString FaultText() const override;
  void ShowSpeed(std::uint16_t raw) override;
};

extern Tstartform0743* startform0743;
