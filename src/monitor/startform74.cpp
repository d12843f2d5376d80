#include "monitor/startform74.h"

#include <cstdlib>

#include "link/converterlink.h"
#include "monitor/console_texts.h"
#include "monitor/statuswords.h"
#include "platform/msgbox.h"
#include "services/services.h"

Tstartform0743* startform0743 = nullptr;

Tstartform0743::Tstartform0743() : StartStopPanel(QStringLiteral("startform0743")) {
  SetCaption(QStringLiteral("Start/Stop Platform_74"));
  // Esc closes the panel, as the close box does: both stop the spindle.
  KeyPreview = true;
  kavex::FormLayout f(this, 6);
  BuildReadouts(f, {100, "100V", 1000, "1000W", "0W"});
  f.Add<QLabel>("LabelSetPoint");
  // A typed set speed counts once it is confirmed, never digit by digit: the
  // first key of a new speed would command a running spindle to a speed the
  // user never meant.
  SpinEdit2 = f.Add<kavex::SetValueField>("SpinEdit2");
  SpinEdit2->setRange(0, 100000);
  SpinEdit2->setSingleStep(100);
  TrackBar1 = f.Add<QSlider>("TrackBar1", QString(), 4);
  TrackBar1->setOrientation(Qt::Horizontal);
  TrackBar1->setRange(0, 60000);
  // The set-point and the slider show what a START sends until the user
  // changes them: the set-point kept in SetPoint, 0 in a fresh program run.
  SpinEdit2->setValue(SetPoint * 10);
  TrackBar1->setValue(SetPoint * 10);
  f.NewRow();
  f.Add<QLabel>("LabelActual");
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("0"));
  Label3 = f.Add<QLabel>("Label3");
  Label3->setAutoFillBackground(true);
  Edit2 = f.Add<QLineEdit>("Edit2", QStringLiteral("0"));
  Edit1->setEnabled(false);
  Edit2->setEnabled(false);
  connect(SpinEdit2, &kavex::SetValueField::Confirmed, this, &Tstartform0743::SpinEdit2Change);
  connect(TrackBar1, &QSlider::valueChanged, this, &Tstartform0743::TrackBar1Change);
  kavex::ApplyTextTable(this, kavex::console::Startform0743Texts(), kavex::services::Language());
}

void Tstartform0743::ShowForPowerStageTest() {
  VoltageSum = CurrentSum = VoltageAvg = CurrentAvg = 0;
  SetTimer11(true);
  ShowModal();
  SetTimer11(false);
}

void Tstartform0743::FormActivate() { SetBitCaptions(); }

void Tstartform0743::FormClose() {
  SetTimer11(false);
  CloseStop();
}

void Tstartform0743::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key != kavex::VK_ESCAPE) return;
  key = 0;
  Close();
}

void Tstartform0743::SpinEdit2Change() {
  // The slider keeps the speed within its range and writes it back.
  TrackBar1->setValue(SpinEdit2->value());
  TakeSetPoint();
}

void Tstartform0743::TrackBar1Change() {
  SpinEdit2->setValue(TrackBar1->value());
  TakeSetPoint();
}

void Tstartform0743::TakeSetPoint() {
  SetPoint = static_cast<std::uint16_t>(SpinEdit2->value() / 10);
  SetPointPending = true;
}

bool Tstartform0743::SendCommand(std::uint8_t command) {
  return kavex::Link().SpindleCommand(command, kavex::ConverterLink::CommandForm::OneByte);
}

void Tstartform0743::ShowNoResponse() {
  kavex::MessageBox(QStringLiteral("RS232 Fehler, keine Antwort vom Umformer, bitte nochmals auslölsen ! !"),
                    QStringLiteral("Fehler"), kavex::MB_OK);
}

kavex::startstop::PollRegisters Tstartform0743::Registers() const { return kavex::startstop::PowerStageRegisters(); }

QString Tstartform0743::ReadyText() const { return QStringLiteral("Bereit !"); }
QString Tstartform0743::NotReadyText() const { return QStringLiteral("Nicht bereit"); }
QString Tstartform0743::LinkErrorText() const { return QStringLiteral("RS232 Fehler !"); }
QString Tstartform0743::StatusOkText() const { return QStringLiteral("Zustand i.O. !"); }
QString Tstartform0743::FaultText() const { return QStringLiteral("Störung ! (siehe Fehlerwort) "); }

void Tstartform0743::ShowSpeed(std::uint16_t raw) {
  StartStopPanel::ShowSpeed(raw);
  const int difference = SpinEdit2->value() - raw * 10;
  Edit2->setText(QString::number(difference));
  QPalette p = Label3->palette();
  p.setColor(QPalette::Window, std::abs(difference) >= 3000 ? kavex::monitor::Red() : kavex::monitor::Green());
  Label3->setPalette(p);
}
