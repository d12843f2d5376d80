#include "monitor/start_stop.h"

#include <QApplication>

#include "common/localformat.h"
#include "common/statuswords.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "monitor/activecurve.h"
#include "monitor/console_texts.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

TStartStop* StartStop = nullptr;

namespace {
constexpr int kSpinMax = 180000;
constexpr int kSpeedStep = 100;
}  // namespace

TStartStop::TStartStop() : StartStopPanel(QStringLiteral("StartStop")) {
  SetCaption(QStringLiteral("Start/Stop Platform"));
  KeyPreview = true;
  kavex::FormLayout f(this, 6);
  BuildReadouts(f, {380, "380V", 10000, "10 KW", "0 KW"});
  f.Add<QLabel>("Label2");
  SpinEdit2 = f.Add<kavex::SetValueField>("SpinEdit2");
  SpinEdit2->setRange(0, kSpinMax);
  SpinEdit2->setSingleStep(kSpeedStep);
  SpinEdit2->setValue(500);
  Label3 = f.Add<QLabel>("Label3", QStringLiteral("<Enter>"));
  Label3->hide();
  f.NewRow();
  Label1 = f.Add<QLabel>("Label1", QStringLiteral("MinDrz"));
  TrackBar1 = f.Add<QSlider>("TrackBar1", QString(), 4);
  TrackBar1->setOrientation(Qt::Horizontal);
  TrackBar1->setRange(0, 60000);
  TrackBar1->setValue(500);
  TrackBar1->setTickInterval(100);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  Label6 = f.Add<QLabel>("Label6", QStringLiteral("MaxDrz"));
  f.NewRow();
  f.Add<QLabel>("Label5");
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("0"));
  f.Add<QLabel>("Label4");
  Edit2 = f.Add<QLineEdit>("Edit2", QStringLiteral("0"));
  f.NewRow();
  ButtonOnTime = f.Add<QPushButton>("ButtonOnTime", QStringLiteral("On Time ?"));
  SpinEdit1 = f.Add<kavex::NumberSpinBox>("SpinEdit1");
  ButtonOffTime = f.Add<QPushButton>("ButtonOffTime", QStringLiteral("Off Time ?"));
  SpinEdit3 = f.Add<kavex::NumberSpinBox>("SpinEdit3");
  Button5 = f.Add<QPushButton>("Button5", QStringLiteral("Anzahl"));
  SpinEdit4 = f.Add<kavex::NumberSpinBox>("SpinEdit4");
  for (auto [spin, value] : {std::pair{SpinEdit1, 30}, std::pair{SpinEdit3, 15}, std::pair{SpinEdit4, 15}}) {
    spin->setRange(1, 32000);
    spin->setValue(value);
    // A typed number counts when it is complete (Enter, or leaving the edit).
    spin->setKeyboardTracking(false);
  }
  f.NewRow();
  Button4 = f.Add<QPushButton>("Button4", QStringLiteral("Starte Zyklus"));
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("Stop Zyklus"));
  for (QPushButton* b : {ButtonOnTime, ButtonOffTime, Button5, Button4, Button1}) b->setAutoDefault(false);

  connect(TrackBar1, &QSlider::valueChanged, this, &TStartStop::TrackBar1Change);
  connect(SpinEdit2, &kavex::SetValueField::Editing, this, &TStartStop::Typing);
  connect(SpinEdit2, &kavex::SetValueField::Confirmed, this, &TStartStop::SpinEdit2Confirmed);
  connect(Button4, &QPushButton::clicked, this, &TStartStop::Button4Click);
  kavex::DeclareStopControl(Button1, this, [this] { Button1Click(); }, {Button4});
  kavex::ApplyTextTable(this, kavex::console::StartStopTexts(), kavex::services::Language());
}

void TStartStop::FormActivate() {
  TakeUserLocale();
  TakeActiveCurve();
  Range = kavex::startstop::RangeOf(ActiveCurve);
  // Moving the slider into the new range counts as a change of the set-point.
  TrackBar1->setMaximum(Range.max);
  Label6->setText(QString::number(Range.max));
  TrackBar1->setMinimum(Range.min);
  Label1->setText(QString::number(Range.min));
  SetBitCaptions();
  SetTimer11(false);
  // The scales of the type's power stage.
  const kavex::types::ConverterType& type = kavex::types::TypeOf(kavex::Link().TypeCode());
  if (type.gaugeVolts > 0) {
    Gauge1->SetMaxValue(type.gaugeVolts);
    Label18->setText(kavex::startstop::VoltScaleText(type.gaugeVolts));
    Gauge3->SetMaxValue(type.gaugeWatts);
    Label23->setText(kavex::startstop::WattScaleText(type.gaugeWatts));
  }
  if (!focusedOnce_) {
    focusedOnce_ = true;
    TrackBar1->setFocus();
  }
  SetTimer11(true);
}

void TStartStop::FormClose() {
  SetTimer11(false);
  // Closing is a stop: nothing pending survives it (the next showing starts
  // nothing by itself), a running cycle ends, and the STOP goes out now.
  CloseStop();
}

bool TStartStop::InCycleEdit() const {
  const QWidget* focus = QApplication::focusWidget();
  for (const QSpinBox* spin : {SpinEdit1, SpinEdit3, SpinEdit4})
    if (focus && (focus == spin || spin->isAncestorOf(focus))) return true;
  return false;
}

void TStartStop::FormKeyDown(int& key, Qt::KeyboardModifiers mods) {
  Q_UNUSED(mods);
  // In a cycle's spin edit the arrows step that edit, not the set speed.
  if ((key == kavex::VK_UP || key == kavex::VK_DOWN) && !InCycleEdit()) {
    // What is typed in the set speed counts first; the field confirms the step.
    SpinEdit2->stepBy(key == kavex::VK_UP ? 1 : -1);
    key = 0;  // the step is taken; the focused control does not step again
  } else if (key == kavex::VK_ESCAPE) {
    key = 0;
    Close();
  }
}

void TStartStop::Typing(bool typing) {
  QPalette p = SpinEdit2->palette();
  p.setColor(QPalette::Text, typing ? Qt::blue : Qt::black);
  SpinEdit2->setPalette(p);
  Label3->setVisible(typing);
}

void TStartStop::SpinEdit2Confirmed() {
  TrackBar1->setValue(SpinEdit2->value());
  // Whatever was typed or stepped, the set-point stays within the curve's range.
  const int rpm = Range.Clamp(SpinEdit2->value());
  if (rpm != SpinEdit2->value()) SpinEdit2->setValue(rpm);
  SetPoint = static_cast<std::uint16_t>(rpm / 10);
  SetPointPending = true;
}

void TStartStop::TrackBar1Change() {
  SpinEdit2->setValue(TrackBar1->value() / kSpeedStep * kSpeedStep);
  const int rpm = Range.Clamp(SpinEdit2->value());
  SetPoint = static_cast<std::uint16_t>(rpm / 10);
  SetPointPending = true;
}

void TStartStop::Button4Click() {
  UserStart();
  Cycle.Start(SpinEdit1->value() * 10, SpinEdit3->value() * 10, SpinEdit4->value());
}

// "Stop Zyklus" ends the cycle and stops the spindle now; STOP ! ends the
// cycle too (its next START would find the stop latched).
void TStartStop::Button1Click() { UserStop(); }

void TStartStop::CancelOwnRun() { Cycle.Cancel(); }

bool TStartStop::SendCommand(std::uint8_t command) {
  // START and STOP go out as 3-byte requests; the two bytes behind the
  // command are those the buffer still holds from the previous request.
  return kavex::Link().SpindleCommand(command, kavex::ConverterLink::CommandForm::ThreeBytes);
}

void TStartStop::ShowNoResponse() {
  kavex::services::Msg().ShowMsg(kavex::services::Msg().MsgNoResponse, kavex::services::Msg().MsgCaptionError,
                                 kavex::MB_ICONEXCLAMATION);
}

kavex::startstop::PollRegisters TStartStop::Registers() const {
  return kavex::startstop::RegistersFor(kavex::Link().TypeCode());
}

QString TStartStop::ReadyText() const { return kavex::services::Msg().MsgReady; }
QString TStartStop::NotReadyText() const { return kavex::services::Msg().MsgNotReady; }
QString TStartStop::LinkErrorText() const { return kavex::services::Msg().MsgRs232Error; }
QString TStartStop::StatusOkText() const { return kavex::services::Msg().MsgStatusOk; }
QString TStartStop::FaultText() const { return kavex::services::Msg().MsgFault; }

void TStartStop::ShowSlip(std::uint16_t raw) { Edit2->setText(QString::number(kavex::startstop::SlipRpm(raw))); }

void TStartStop::TickTail() {
  if (!Cycle.CycleActive) return;
  const auto r = Cycle.Step(SpinEdit1->value() * 10, SpinEdit3->value() * 10);
  if (r.countChanged) Button5->setText(QStringLiteral("Anzahl ") + QString::number(Cycle.CyclesLeft));
  if (r.start) StartPending = true;
  if (r.stop) StopPending = true;
}
