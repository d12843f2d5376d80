#pragma once
// What the two start/stop panels share: the controls that show the status
// and error words, voltage, current, power and speed, the pending START,
// STOP and set-point, and the 100 ms poll tick that sends them and reads
// the converter's words. TStartStop and the power-stage test's panel
// Tstartform0743 differ in what the hooks below say.
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <array>
#include <cstdint>

#include "monitor/startstoplogic.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/gauge.h"
#include "platform/setvaluefield.h"
#include "services/pollers.h"

namespace kavex {

class StartStopPanel : public KavexForm {
  Q_OBJECT
 public:
  explicit StartStopPanel(const QString& name);

  // The interval of the poll tick (100 ms; tests shorten it).
  static int TickIntervalMs;

  QTimer* Timer11 = nullptr;
  TPanel* Panel5 = nullptr;
  TPanel* Panel4 = nullptr;
  TPanel* Panel6 = nullptr;
  TPanel* Panel2 = nullptr;
  QWidget* Panel1 = nullptr;
  std::array<QCheckBox*, 16> StatusBoxes{};  // CheckBox1..CheckBox16
  std::array<QCheckBox*, 16> ErrorBoxes{};   // CheckBox21..CheckBox36
  QPushButton* B3 = nullptr;
  QPushButton* B1 = nullptr;
  QPushButton* B2 = nullptr;
  TGauge* Gauge1 = nullptr;
  TGauge* Gauge2 = nullptr;
  TGauge* Gauge3 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label18 = nullptr;
  QLabel* Label23 = nullptr;
  QLabel* Label21 = nullptr;
  QLabel* Label20 = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* Label19 = nullptr;
  QLabel* Label22 = nullptr;
  SetValueField* SpinEdit2 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;

  bool StartPending = false;
  bool StopPending = false;
  bool SetPointPending = false;
  std::uint16_t SetPoint = 0;  // 10 rpm

  double VoltageSum = 0;
  double CurrentSum = 0;
  double VoltageAvg = 0;
  double CurrentAvg = 0;

  // Switches the poll tick on or off (a tick that runs finishes first).
  // While it is on, Esc and the close box of the panel are a user's stop.
  void SetTimer11(bool on);
  bool Timer11On() const { return poll_.On(); }
  // Ticks read whose words wait for their verdict before they show.
  bool ReadoutsWaiting() const { return !shown_.Empty(); }

 public slots:
  void Timer11Timer();
  void Panel5Click();
  void Panel4Click();

 protected:
  // Sends START ('$') or STOP ('%'); true when answered.
  virtual bool SendCommand(std::uint8_t command) = 0;
  // The no-answer box for START and STOP.
  virtual void ShowNoResponse() = 0;
  virtual startstop::PollRegisters Registers() const = 0;
  virtual bool ThreePhasePower() const = 0;
  // Indicator texts.
  virtual QString ReadyText() const = 0;
  virtual QString NotReadyText() const = 0;
  virtual QString LinkErrorText() const = 0;
  virtual QString StatusOkText() const = 0;
  virtual QString FaultText() const = 0;
  // After the actual speed was read (raw in 10 rpm).
  virtual void ShowSpeed(std::uint16_t raw);
  // After the slip was read (a panel whose registers have a slip).
  virtual void ShowSlip(std::uint16_t /*raw*/) {}
  // The step after the words were shown (the timed cycle).
  virtual void TickTail() {}
  // Puts the 32 bit captions in the current language.
  void SetBitCaptions();
  // A user's stop (STOP !, a close, Esc): latched, nothing pending left to
  // start, and the STOP sent now, in the turn that runs (a tick that waited
  // for the converter when the stop came goes on after it).
  void UserStop();
  // The user starts: the latch of an earlier stop is cleared.
  void UserStart();
  // The stop of a closing panel: the same, and the running tick ends after
  // the request it is at.
  void CloseStop();
  // A stop also ends what the panel runs by itself (the timed cycle).
  virtual void CancelOwnRun() {}
  // Builds the buttons, the status and error columns, the gauges with their
  // scales and the read-outs beside them, and binds the START and STOP panels.
  struct GaugeScale {
    int voltMax;
    const char* voltTop;
    int wattMax;
    const char* wattTop;
    const char* wattBottom;
  };
  void BuildReadouts(FormLayout& f, const GaugeScale& scale);
  // Panel6 shows the link error.
  void LinkError();

 private:
  QWidget* BuildBits();
  QWidget* BuildGauges(const GaugeScale& scale);
  void RunTick();
  // What a tick read, shown once its words are judged.
  struct PanelTick {
    kavex::services::TickWords words;
    kavex::services::TickWord status, error, voltage, reference, current, speed, slip;
    bool setPointFailed = false;
  };
  void ShowTick(PanelTick& t);
  void SendOrComplain(std::uint8_t command);
  // Sends the STOP now; inside the wait of another operation (a close that
  // came through a timer), as soon as that operation has ended.
  void SendStopNow();
  // The poll tick (Timer11).
  kavex::services::PollTick poll_;
  // The box of a START or STOP without answer.
  kavex::services::NoAnswerBox noAnswer_{[this] { ShowNoResponse(); }};
  // The ticks whose words wait for what follows them.
  kavex::services::TicksToShow<PanelTick> shown_{[this](PanelTick& t) { ShowTick(t); }};
};

}  // namespace kavex
