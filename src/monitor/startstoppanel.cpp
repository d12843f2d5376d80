#include "monitor/startstoppanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "link/converterlink.h"
#include "link/requests.h"
#include "monitor/statuswords.h"
#include "platform/inputgate.h"
#include "services/services.h"

namespace kavex {

int StartStopPanel::TickIntervalMs = 100;

StartStopPanel::StartStopPanel(const QString& name)
    : KavexForm(name),
      // A tick skipped while another operation held the link, or the STOP of
      // a close, goes out as soon as that operation has ended.
      poll_(
          this, QStringLiteral("Timer11"), TickIntervalMs, [this] { Timer11Timer(); },
          kavex::services::PollTick::Watch::EveryTick) {
  Timer11 = poll_.Timer();
}

void StartStopPanel::BuildReadouts(FormLayout& f, const GaugeScale& scale) {
  Panel5 = f.Add<TPanel>("Panel5", QStringLiteral("START"));
  Panel4 = f.Add<TPanel>("Panel4", QStringLiteral("STOP !"));
  Panel6 = f.Add<TPanel>("Panel6", QString());
  Panel2 = f.Add<TPanel>("Panel2", QString(), 3);
  f.NewRow();
  // The bits, and beside them the three gauges.
  f.Place(BuildBits(), 3);
  f.Place(BuildGauges(scale), 3);
  f.NewRow();
  for (QPushButton* b : {static_cast<QPushButton*>(Panel5), static_cast<QPushButton*>(Panel4), B1, B2, B3})
    b->setAutoDefault(false);
  // START, and the two indicators act as START too; STOP.
  for (TPanel* p : {Panel5, Panel6, Panel2}) connect(p, &QPushButton::clicked, this, &StartStopPanel::Panel5Click);
  DeclareStopControl(Panel4, this, [this] { Panel4Click(); }, {Panel5, Panel6, Panel2});
}

QWidget* StartStopPanel::BuildGauges(const GaugeScale& scale) {
  auto* block = new QWidget(this);
  block->setObjectName(QStringLiteral("GaugePanel"));
  auto* grid = new QGridLayout(block);
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, block);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  struct Scale {
    QLabel* top;
    QLabel* middle;  // a mark at two thirds of the height, or none
    QLabel* bottom;
  };
  // One column per gauge: its title, the bar with its scale beside it, and
  // the read-out below.
  auto column = [&](int k, QLabel* title, TGauge*& gauge, const char* gaugeName, int max, const Scale& marks,
                    QPushButton*& readout, const char* readoutName) {
    gauge = new TGauge(block);
    gauge->setObjectName(QString::fromLatin1(gaugeName));
    gauge->SetMaxValue(max);
    gauge->setMinimumSize(28, 150);
    gauge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* side = new QVBoxLayout();
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(marks.top);
    side->addStretch(1);
    if (marks.middle) {
      side->addWidget(marks.middle);
      side->addStretch(2);
    }
    side->addWidget(marks.bottom);
    readout = new QPushButton(QStringLiteral("0"), block);
    readout->setObjectName(QString::fromLatin1(readoutName));
    grid->addWidget(title, 0, 2 * k, 1, 2);
    grid->addWidget(gauge, 1, 2 * k);
    grid->addLayout(side, 1, 2 * k + 1);
    grid->addWidget(readout, 2, 2 * k, 1, 2);
    grid->setColumnStretch(2 * k + 1, 1);
  };
  Label14 = label("Label14", QStringLiteral("U[V]"));
  Label15 = label("Label15", QStringLiteral("I[A]"));
  Label16 = label("Label16", QStringLiteral("P [W]"));
  Label18 = label("Label18", QString::fromLatin1(scale.voltTop));
  Label17 = label("Label17", QStringLiteral("0 V"));
  Label21 = label("Label21", QStringLiteral("150%"));
  // 100 % of the reference current: two thirds up the current gauge.
  Label20 = label("Label20", QStringLiteral("100%"));
  Label19 = label("Label19", QStringLiteral("0%"));
  Label23 = label("Label23", QString::fromLatin1(scale.wattTop));
  Label22 = label("Label22", QString::fromLatin1(scale.wattBottom));
  column(0, Label14, Gauge1, "Gauge1", scale.voltMax, {Label18, nullptr, Label17}, B3, "B3");
  column(1, Label15, Gauge2, "Gauge2", 150, {Label21, Label20, Label19}, B1, "B1");
  column(2, Label16, Gauge3, "Gauge3", scale.wattMax, {Label23, nullptr, Label22}, B2, "B2");
  grid->setRowStretch(1, 1);
  return block;
}

QWidget* StartStopPanel::BuildBits() {
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("Panel1"));
  auto* grid = new QGridLayout(box);
  auto* statusHead = new QLabel(box);
  auto* errorHead = new QLabel(box);
  statusHead->setObjectName(QStringLiteral("Label12"));
  errorHead->setObjectName(QStringLiteral("Label13"));
  grid->addWidget(statusHead, 0, 0);
  grid->addWidget(errorHead, 0, 1);
  // The boxes only show the bits; clicks do not reach them.
  for (int n = 0; n < 16; ++n) {
    StatusBoxes[std::size_t(n)] = new TBitBox(box);
    StatusBoxes[std::size_t(n)]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
    ErrorBoxes[std::size_t(n)] = new TBitBox(box);
    ErrorBoxes[std::size_t(n)]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 21));
    grid->addWidget(StatusBoxes[std::size_t(n)], n + 1, 0);
    grid->addWidget(ErrorBoxes[std::size_t(n)], n + 1, 1);
  }
  Panel1 = box;
  return box;
}

void StartStopPanel::SetBitCaptions() {
  const int language = kavex::services::Language();
  kavex::monitor::SetStatusCaptions(StatusBoxes, status::CaptionSet::A, language);
  kavex::monitor::SetErrorCaptions(ErrorBoxes, status::CaptionSet::A, language);
}

void StartStopPanel::SetTimer11(bool on) {
  SetStopWindow(this, on);
  if (on) {
    poll_.Start();
    return;
  }
  poll_.Stop();
  // What a stopped panel read before is not news when it polls again.
  shown_.Clear();
}

void StartStopPanel::SendOrComplain(std::uint8_t command) {
  // No START goes out after a user's stop until the user starts again; a
  // START refused for it is no fault of the line.
  if (command == kCmdStartSpindle && Link().StopLatched()) return;
  // A port failure has already been shown to the user, and a request the
  // user's stop cut short failed for no fault of the converter.
  // The box waits for the user once the tick has given the link back, so
  // that a recording in the background samples meanwhile.
  if (!SendCommand(command) && !Link().PortFailed() && !Link().WaitCutByStop()) noAnswer_.Tell();
}

void StartStopPanel::UserStart() { Link().ClearStopLatch(); }

void StartStopPanel::Panel5Click() {
  UserStart();
  StartPending = true;
  SetPointPending = true;
}

void StartStopPanel::Panel4Click() { UserStop(); }

void StartStopPanel::UserStop() {
  Link().LatchStop();
  CancelOwnRun();
  // What the user started before the stop dies with it: the start and the
  // set speed it would send (the next START sends the set speed again).
  StartPending = false;
  SetPointPending = false;
  StopPending = false;
  SendStopNow();
}

void StartStopPanel::CloseStop() {
  // What the tick has still to do is for a panel on screen.
  poll_.CutRunning();
  SetPointPending = false;
  UserStop();
}

void StartStopPanel::SendStopNow() {
  poll_.StopNow([this] { SendOrComplain(kCmdStopSpindle); });
}

void StartStopPanel::Timer11Timer() {
  Timer11->stop();
  // While another operation holds the link this tick sends nothing and
  // shows nothing; it runs when the link is free.
  if (poll_.RunInTurn([this] { RunTick(); })) poll_.Restart();
}

void StartStopPanel::LinkError() {
  Panel6->SetColor(kavex::monitor::Red());
  Panel6->setText(LinkErrorText());
}

void StartStopPanel::RunTick() {
  // The words of the tick before, once the quiet since has confirmed them.
  shown_.ShowKnown();
  // A close during the tick ends it after the request it is at.
  if (StopPending) {
    SendOrComplain(kCmdStopSpindle);
    StopPending = false;
  }
  if (poll_.Cut()) return;
  if (StartPending) {
    StartPending = false;
    SendOrComplain(kCmdStartSpindle);
  }
  if (poll_.Cut()) return;
  const startstop::PollRegisters r = Registers();
  // The tick's words are read in one batch and shown once what followed
  // them has judged them.
  auto t = std::make_unique<PanelTick>();
  kavex::services::TickWords& reads = t->words;
  t->status = reads.Read(r.status);
  if (poll_.Cut()) return;
  t->error = reads.Read(r.error);
  if (poll_.Cut()) return;
  t->voltage = reads.Read(r.voltage);
  if (poll_.Cut()) return;
  t->reference = reads.Read(r.referenceCurrent);
  if (poll_.Cut()) return;
  t->current = reads.Read(r.current);
  if (poll_.Cut()) return;
  if (SetPointPending) {
    SetPointPending = false;
    t->setPointFailed = !Link().SetSpeed(SetPoint) && !Link().WaitCutByStop();
  }
  if (poll_.Cut()) return;
  t->speed = reads.Read(r.actualSpeed);
  if (poll_.Cut()) return;
  // The power-stage test's panel reads no slip.
  if (r.slip != 0) t->slip = reads.Read(r.slip);
  if (poll_.Cut()) return;
  reads.Judge();
  shown_.Add(std::move(t));
  TickTail();
}

void StartStopPanel::ShowTick(PanelTick& t) {
  kavex::services::TickWords& reads = t.words;
  // A read without an answer shows the link error (one the user's stop cut
  // short, nothing).
  const auto good = [&](const kavex::services::TickWord& w) {
    if (reads.Shown(w) == kavex::services::WordShown::NoAnswer) LinkError();
    return reads.Good(w);
  };
  if (good(t.status)) {
    const std::uint16_t v = t.status.value;
    kavex::monitor::Fillstatus(StatusBoxes, v);
    Panel5->SetColor(status::Running(v) ? kavex::monitor::Green() : kavex::monitor::Grey());
    Panel4->SetColor(status::Running(v) ? kavex::monitor::Grey() : kavex::monitor::Red());
    const bool notReady = status::NotReady(v);
    Panel6->SetColor(notReady ? kavex::monitor::Red() : kavex::monitor::Green());
    Panel6->setText(notReady ? NotReadyText() : ReadyText());
  }
  if (good(t.error)) {
    const std::uint16_t v = t.error.value;
    kavex::monitor::Fillfehler(ErrorBoxes, v);
    Panel2->SetColor(v == 0 ? kavex::monitor::Green() : kavex::monitor::Red());
    Panel2->setText(v == 0 ? StatusOkText() : FaultText());
  }
  if (good(t.voltage)) {
    startstop::FeedFilter(VoltageSum, VoltageAvg, t.voltage.value);
    B3->setText(QString::number(static_cast<long long>(VoltageAvg / 10.0)));
    Gauge1->SetProgress(t.voltage.value / 10);
  }
  const std::uint16_t referenceValue = good(t.reference) ? t.reference.value : 0;
  if (good(t.current)) {
    startstop::FeedFilter(CurrentSum, CurrentAvg, t.current.value);
    B1->setText(startstop::AmpereText(CurrentAvg));
    const startstop::RelativeCurrent rel = startstop::CurrentPercent(t.current.value, referenceValue);
    if (rel.valid) {
      Gauge2->SetProgress(static_cast<int>(rel.percent));
      Gauge2->SetForeColor(rel.over ? kavex::monitor::Red() : kavex::monitor::Blue());
    }
  }
  const int watts = startstop::PowerWatts(CurrentAvg, VoltageAvg, ThreePhasePower());
  B2->setText(QString::number(watts));
  Gauge3->SetProgress(watts);
  if (t.setPointFailed) LinkError();
  if (good(t.speed)) ShowSpeed(t.speed.value);
  if (good(t.slip)) ShowSlip(t.slip.value);
}

void StartStopPanel::ShowSpeed(std::uint16_t raw) { Edit1->setText(QString::number(raw * 10)); }

}  // namespace kavex
