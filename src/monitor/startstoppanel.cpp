#include "monitor/startstoppanel.h"

#include <QGridLayout>
#include <QGroupBox>

#include "common/linkstate.h"
#include "link/converterlink.h"
#include "mainwindow/services.h"
#include "monitor/statuswords.h"

namespace kavex {

int StartStopPanel::TickIntervalMs = 100;

namespace {
constexpr std::uint8_t kCmdReadWord = 0x0C;
constexpr std::uint8_t kCmdSetSpeed = 0x01;
constexpr std::uint8_t kCmdStopSpindle = '%';
}  // namespace

StartStopPanel::StartStopPanel(const QString& name) : KavexForm(name) {
  Timer11 = new QTimer(this);
  Timer11->setObjectName(QStringLiteral("Timer11"));
  Timer11->setTimerType(Qt::PreciseTimer);
  Timer11->setSingleShot(true);
  connect(Timer11, &QTimer::timeout, this, &StartStopPanel::Timer11Timer);
}

void StartStopPanel::BuildBits(FormLayout& f) {
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("Panel1"));
  box->setEnabled(false);
  auto* grid = new QGridLayout(box);
  auto* statusHead = new QLabel(QStringLiteral("Statuswort"), box);
  auto* errorHead = new QLabel(QStringLiteral("Fehlerwort"), box);
  grid->addWidget(statusHead, 0, 0);
  grid->addWidget(errorHead, 0, 1);
  for (int n = 0; n < 16; ++n) {
    StatusBoxes[std::size_t(n)] = new QCheckBox(box);
    StatusBoxes[std::size_t(n)]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
    ErrorBoxes[std::size_t(n)] = new QCheckBox(box);
    ErrorBoxes[std::size_t(n)]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 21));
    grid->addWidget(StatusBoxes[std::size_t(n)], n + 1, 0);
    grid->addWidget(ErrorBoxes[std::size_t(n)], n + 1, 1);
  }
  Panel1 = box;
  f.NewRow();
  f.Place(box, 4);
  f.NewRow();
}

void StartStopPanel::SetBitCaptions() {
  const int language = mainwin::Language();
  status::SetStatusCaptions(StatusBoxes, status::CaptionSet::A, language);
  status::SetErrorCaptions(ErrorBoxes, status::CaptionSet::A, language);
}

void StartStopPanel::SetTimer11(bool on) {
  timerOn_ = on;
  if (!on) {
    Timer11->stop();
    waitingTurn_ = false;
    return;
  }
  Timer11->start(TickIntervalMs);
}

void StartStopPanel::WatchLink() {
  // A tick skipped while another operation held the link, or the STOP of a
  // close, goes out as soon as that operation has ended.
  connect(&Link(), &ConverterLink::turnFree, this, &StartStopPanel::OnTurnFree,
          Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void StartStopPanel::SendOrComplain(std::uint8_t command) {
  // A port failure has already been shown to the user.
  if (!SendCommand(command) && !Link().PortFailed) ShowNoResponse();
}

void StartStopPanel::Panel5Click() {
  StartPending = true;
  SetPointPending = true;
}

void StartStopPanel::Panel4Click() { StopPending = true; }

void StartStopPanel::OnTurnFree() {
  if (waitingTurn_ && timerOn_) {
    waitingTurn_ = false;
    Timer11Timer();
  }
  if (closeStopWaiting_) SendCloseStop();
}

void StartStopPanel::Timer11Timer() {
  Timer11->stop();
  WatchLink();
  LinkTurn turn = Link().TryTurn();
  if (!turn) {
    // Another operation holds the link: this tick sends nothing and shows
    // nothing; it runs when the link is free.
    waitingTurn_ = true;
    return;
  }
  waitingTurn_ = false;
  RunTick();
  turn.Release();
  if (timerOn_) Timer11->start(TickIntervalMs);
}

bool StartStopPanel::ReadWord(std::uint16_t address, std::uint16_t& value) {
  TxBuffer[0] = kCmdReadWord;
  TxBuffer[1] = static_cast<std::uint8_t>(address & 0xFF);
  TxBuffer[2] = static_cast<std::uint8_t>(address >> 8);
  if (!Link().SendWait3()) return false;
  value = static_cast<std::uint16_t>(Link().ReplyFrame[1] | (Link().ReplyFrame[2] << 8));
  return true;
}

void StartStopPanel::LinkError() {
  Panel6->SetColor(status::Red());
  Panel6->setText(LinkErrorText());
}

void StartStopPanel::RunTick() {
  if (StopPending) {
    SendOrComplain(kCmdStopSpindle);
    StopPending = false;
  }
  if (StartPending) {
    SendOrComplain('$');
    StartPending = false;
  }
  const startstop::PollRegisters r = Registers();
  std::uint16_t v = 0;
  if (ReadWord(r.status, v)) {
    status::Fillstatus(StatusBoxes, v);
    Panel5->SetColor(status::Running(v) ? status::Green() : status::Grey());
    Panel4->SetColor(status::Running(v) ? status::Grey() : status::Red());
    const bool notReady = status::NotReady(v);
    Panel6->SetColor(notReady ? status::Red() : status::Green());
    Panel6->setText(notReady ? NotReadyText() : ReadyText());
  } else {
    LinkError();
  }
  if (ReadWord(r.error, v)) {
    status::Fillfehler(ErrorBoxes, v);
    Panel2->SetColor(v == 0 ? status::Green() : status::Red());
    Panel2->setText(v == 0 ? StatusOkText() : FaultText());
  } else {
    LinkError();
  }
  if (ReadWord(r.voltage, v)) {
    startstop::FeedFilter(VoltageSum, VoltageAvg, v);
    B3->setText(QString::number(static_cast<long long>(VoltageAvg / 10.0)));
    Gauge1->SetProgress(v / 10);
  } else {
    LinkError();
  }
  std::uint16_t reference = 0;
  if (!ReadWord(r.referenceCurrent, reference)) {
    reference = 0;
    LinkError();
  }
  if (ReadWord(r.current, v)) {
    startstop::FeedFilter(CurrentSum, CurrentAvg, v);
    B1->setText(startstop::AmpereText(CurrentAvg));
    const startstop::RelativeCurrent rel = startstop::CurrentPercent(v, reference);
    if (rel.valid) {
      Gauge2->SetProgress(static_cast<int>(rel.percent));
      Gauge2->SetForeColor(rel.over ? status::Red() : status::Blue());
    }
  } else {
    LinkError();
  }
  const int watts = startstop::PowerWatts(CurrentAvg, VoltageAvg, ThreePhasePower());
  B2->setText(QString::number(watts));
  Gauge3->SetProgress(watts);
  if (SetPointPending) {
    TxBuffer[0] = kCmdSetSpeed;
    TxBuffer[1] = static_cast<std::uint8_t>(SetPoint & 0xFF);
    TxBuffer[2] = static_cast<std::uint8_t>(SetPoint >> 8);
    if (!Link().SendWait3()) LinkError();
    SetPointPending = false;
  }
  if (ReadWord(r.actualSpeed, v))
    ShowSpeed(v);
  else
    LinkError();
  TickTail();
}

void StartStopPanel::ShowSpeed(std::uint16_t raw) { Edit1->setText(QString::number(raw * 10)); }

void StartStopPanel::SendCloseStop() {
  WatchLink();
  closeStopWaiting_ = false;
  const ConverterLink::Start started = Link().StartCommand([this] { SendOrComplain(kCmdStopSpindle); });
  // Another command holds the link: the STOP goes out when it has ended.
  if (started == ConverterLink::Start::Refused) closeStopWaiting_ = true;
}

}  // namespace kavex
