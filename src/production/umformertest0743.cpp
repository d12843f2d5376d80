#include "production/umformertest0743.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <vector>

#include "link/converterlink.h"
#include "monitor/startform74.h"
#include "monitor/startstoplogic.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "production/powerstagelink.h"
#include "production/testfile.h"
#include "production/testlink.h"
#include "services/messages.h"
#include "services/services.h"

TUmformertest74* Umformertest74 = nullptr;

using namespace kavex;

int TUmformertest74::CycleIntervalMs = 200;

namespace {
const QColor kLinkGreen{0, 255, 0};
const QColor kLinkRed{255, 0, 0};
// The read shows here only as its activity text; the write of everything
// with its bar. The current curve shows beside the main window's.
class MainWindowView final : public kavex::services::ProgressMirror {
 public:
  explicit MainWindowView(TUmformertest74& w)
      : ProgressMirror({w.ProgressBar01, w.Label01, w.Label07}, unsigned(kavex::services::Transfer::WriteAll),
                       unsigned(kavex::services::Transfer::Read)),
        w_(w) {}
  void CurveShown(const QString& name, int number, bool used) override {
    w_.Panel1->setText(name);
    if (used) w_.Label36->setText(QString::number(number));
  }

 private:
  TUmformertest74& w_;
};

}  // namespace

TUmformertest74::TUmformertest74()
    : KavexForm(QStringLiteral("Umformertest74")),
      // While another operation holds the link the cycle runs when it has
      // ended; a switch-off that waited for the link goes first.
      poll_(
          this, QStringLiteral("Timer1"), CycleIntervalMs, [this] { Timer1Timer(); },
          kavex::services::PollTick::Watch::EveryTick, kavex::services::PollTick::WhenFree::StopFirst),
      deferred_(this, [this] { return cycleRunning_; }) {
  SetCaption(QStringLiteral("Kavex0714/0743 Test: "));
  testlink::FollowLostLine(this, [this] { return connectedCaption_; });
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  KeyPreview = true;
  FormLayout f(this, 8);
  BuildDcLink(f);
  BuildPairs(f);
  BuildSelfTest(f);
  BuildCurveAndProgress(f);
  BuildCommands(f);
  resize(809, 576);
  CreateTimers();
  ConnectHandlers();
}

void TUmformertest74::BuildDcLink(FormLayout& f) {
  // DC link: each read-out and switch under its own label ("Schalte Zk"
  // over both switches).
  f.Add<QLabel>("LabelUZkSoll", QStringLiteral("U Zk soll"));
  f.Add<QLabel>("LabelUZkIst", QStringLiteral("UZk Istwert"));
  f.Add<QLabel>("LabelSchalteZk", QStringLiteral("Schalte Zk"), 2);
  f.Add<QLabel>("LabelIges", QStringLiteral("I ges "));
  f.Add<QLabel>("LabelSchlupf", QStringLiteral("Schlupf"));
  f.NewRow();
  // A typed set voltage counts once it is confirmed, never digit by digit.
  SpinEdit1 = f.Add<SetValueField>("SpinEdit1");
  SpinEdit1->setRange(0, 20);
  SpinEdit1->setValue(5);
  Button6 = f.Add<TPanel>("Button6");
  QFont big = Button6->font();
  big.setPointSize(big.pointSize() * 2);
  Button6->setFont(big);
  Button6->SetFontColor(Qt::blue);
  Button1 = f.Add<TPanel>("Button1", QStringLiteral("EIN"));
  Button12 = f.Add<TPanel>("Button12", QStringLiteral("Aus"));
  Panel2 = f.Add<TPanel>("Panel2");
  Panel2->SetColor(QColor(0, 128, 128));
  Panel2->SetFontColor(Qt::yellow);
  Panel11 = f.Add<TPanel>("Panel11");
  f.NewRow();
}

void TUmformertest74::BuildPairs(FormLayout& f) {
  // The pairs.
  f.Add<QLabel>("LabelAnsteuerung", QStringLiteral("Ansteuerung Sektor 1-6"), 8);
  f.NewRow();
  Panel7 = new QGroupBox(this);
  Panel7->setObjectName(QStringLiteral("Panel7"));
  Panel7->setAutoFillBackground(true);
  QPalette info = Panel7->palette();
  info.setColor(QPalette::Window, InfoBackgroundColor());
  Panel7->setPalette(info);
  auto* grid = new QGridLayout(Panel7);
  auto* treiber = new QLabel(QStringLiteral("Treiber"), Panel7);
  treiber->setObjectName(QStringLiteral("Label5"));
  auto* pins = new QLabel(QStringLiteral("Prozessorpins"), Panel7);
  pins->setObjectName(QStringLiteral("Label6"));
  grid->addWidget(treiber, 1, 0);
  grid->addWidget(pins, 2, 0);
  struct PairColumn {
    QRadioButton** button;
    const char* name;
    const char* caption;
    const char* driver;
    const char* pwm;
    const char* pin;
  };
  const PairColumn columns[] = {
      {&RadioButton1, "RadioButton1", "T2-T4", "T9,11-T7", "PWM3,2", "Pin5,6"},
      {&RadioButton2, "RadioButton2", "T3-T4", "T12,14-T7", "PWM5,2", "Pin3,6"},
      {&RadioButton4, "RadioButton4", "T3-T5", "T12,14-T10", "PWM5,4", "Pin3,4"},
      {&RadioButton5, "RadioButton5", "T1-T5", "T6,8-T10", "PWM1,4", "Pin7,4"},
      {&RadioButton6, "RadioButton6", "T1-T6", "T6,8-T13", "PWM1,6", "Pin7,2"},
      {&RadioButton7, "RadioButton7", "T2-T6", "T9,11-T13", "PWM3,6", "Pin5,2"},
      {&RadioButton3, "RadioButton3", "Alles Null", nullptr, nullptr, nullptr},
  };
  int column = 1;
  for (const PairColumn& c : columns) {
    auto* b = new QRadioButton(QString::fromLatin1(c.caption), Panel7);
    b->setObjectName(QString::fromLatin1(c.name));
    *c.button = b;
    grid->addWidget(b, 0, column);
    if (c.driver) {
      const QString base = QString::fromLatin1(c.name).mid(int(std::strlen("RadioButton")));
      int row = 1;
      for (const char* text : {c.driver, c.pwm, c.pin}) {
        auto* l = new QLabel(QString::fromLatin1(text), Panel7);
        l->setObjectName(QStringLiteral("LabelPair%1_%2").arg(base).arg(row));
        grid->addWidget(l, row++, column);
      }
    }
    ++column;
  }
  RadioButton3->setChecked(true);
  checked_ = RadioButton3;
  f.Place(Panel7, 8);
  f.NewRow();
}

void TUmformertest74::BuildSelfTest(FormLayout& f) {
  // Link indicator, the self-test's six lamps (each right beside its own
  // transistor's name), the self-test.
  panel6 = f.Add<TPanel>("panel6", QStringLiteral("Start/Stop "));
  panel6->SetColor(QColor(0, 255, 0));
  auto* lamps = new QWidget(this);
  lamps->setObjectName(QStringLiteral("ResultLamps"));
  auto* lampRow = new QHBoxLayout(lamps);
  lampRow->setContentsMargins(0, 0, 0, 0);
  lampRow->setSpacing(0);
  static const char* const resultNames[] = {"Panel8", "Panel9", "Panel10", "Panel12", "Panel13", "Panel14"};
  for (int n = 0; n < 6; ++n) {
    if (n > 0) lampRow->addSpacing(24);
    auto* label = new QLabel(QStringLiteral("T%1").arg(n + 1), lamps);
    label->setObjectName(QStringLiteral("LabelT%1").arg(n + 1));
    lampRow->addWidget(label);
    lampRow->addSpacing(4);
    auto* lamp = new TPanel(lamps);
    lamp->setObjectName(QString::fromLatin1(resultNames[n]));
    lamp->setFixedSize(20, 20);
    lamp->setEnabled(false);
    lamp->SetColor(kavex::powerstage::kLampGrey);
    lampRow->addWidget(lamp);
    ResultPanels[std::size_t(n)] = lamp;
  }
  lampRow->addStretch(1);
  f.Place(lamps, 5);
  Panel8 = ResultPanels[0];
  Panel9 = ResultPanels[1];
  Panel10 = ResultPanels[2];
  Panel12 = ResultPanels[3];
  Panel13 = ResultPanels[4];
  Panel14 = ResultPanels[5];
  Button11 = f.Add<TPanel>("Button11", QStringLiteral("Start Test"), 2);
  f.NewRow();
}

void TUmformertest74::BuildCurveAndProgress(FormLayout& f) {
  // The current curve; "Edit" fills its panel.
  Label26 = f.Add<QLabel>("Label26", QStringLiteral("Aktuelle Kennlinie"), 2);
  Panel1 = f.Add<TPanel>("Panel1", QString(), 3);
  Panel3 = f.Add<TPanel>("Panel3", QString());
  Label34 = new QLabel(QStringLiteral("Edit"), Panel3);
  Label34->setObjectName(QStringLiteral("Label34"));
  Label34->setAlignment(Qt::AlignCenter);
  auto* editFill = new QHBoxLayout(Panel3);
  editFill->setContentsMargins(2, 2, 2, 2);
  editFill->addWidget(Label34);
  Label35 = f.Add<QLabel>("Label35", QStringLiteral("Nr:"));
  Label36 = f.Add<QLabel>("Label36");
  f.NewRow();

  // Progress, driven by the main window's read and write.
  Label07 = f.Add<QLabel>("Label07", QStringLiteral("Reading................."), 2);
  ProgressBar01 = f.Add<QProgressBar>("ProgressBar01", QString(), 4);
  ProgressBar01->setMaximum(307);
  Label01 = f.Add<QLabel>("Label01", QStringLiteral("%"));
  for (QWidget* w :
       {static_cast<QWidget*>(Label07), static_cast<QWidget*>(ProgressBar01), static_cast<QWidget*>(Label01)})
    w->hide();
  mainWindowView_ = std::make_unique<MainWindowView>(*this);
  f.NewRow();
}

void TUmformertest74::BuildCommands(FormLayout& f) {
  // Port entry, commands.
  Label37 = f.Add<QLabel>("Label37", QStringLiteral("Edit COM xx and "), 2);
  Label38 = f.Add<QLabel>("Label38", QStringLiteral("press \"Enter\""), 2);
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("Com1"), 2);
  f.NewRow();
  Memo1 = f.Add<QPlainTextEdit>("Memo1", QString(), 4);
  Memo1->hide();
  f.NewRow();
  WriteButton = f.Add<TPanel>("WriteButton", QStringLiteral("Schreibe Testdaten"), 2);
  LMDSpeedButton1 = f.Add<TPanel>("LMDSpeedButton1", QStringLiteral("Try to Re-Login"), 2);
  Passoverbtn2 = f.Add<TPanel>("Passoverbtn2", QStringLiteral("ESC"), 2);
  f.NewRow();
  TestFileNotice = f.Add<QLabel>("TestFileNotice", QString(), 8);
  TestFileNotice->setWordWrap(true);
  TestFileNotice->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
  TestFileNotice->hide();
}

void TUmformertest74::CreateTimers() {
  Timer1 = poll_.Timer();
  Timer11 = new QTimer(this);
  Timer11->setObjectName(QStringLiteral("Timer11"));
  Timer11->setTimerType(Qt::PreciseTimer);
  Timer11->setInterval(200);
  connect(Timer11, &QTimer::timeout, this, &TUmformertest74::Timer11Timer);
}

void TUmformertest74::ConnectHandlers() {
  connect(Button6, &QPushButton::clicked, this, &TUmformertest74::Button1Click);
  connect(Button1, &QPushButton::clicked, this, &TUmformertest74::Button1Click);
  connect(SpinEdit1, &SetValueField::Confirmed, this, &TUmformertest74::SpinEdit1Change);
  const std::array<QRadioButton*, 6> pairButtons = {RadioButton1, RadioButton2, RadioButton4,
                                                    RadioButton5, RadioButton6, RadioButton7};
  for (int i = 0; i < 6; ++i)
    connect(pairButtons[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) RadioButtonClick(i);
    });
  // The switch-offs do not wait for a running cycle: they go out in it.
  // "Aus" switches the DC link and every pair off, "Alles Null" (as it is
  // selected) the pairs.
  std::vector<QWidget*> pairsAndLink = {Button1, Button6};
  pairsAndLink.insert(pairsAndLink.end(), pairButtons.begin(), pairButtons.end());
  DeclareStopControl(
      Button12, this, [this] { Button12Click(); }, pairsAndLink);
  DeclareStopSelection(
      RadioButton3, this, [this] { RadioButton3Click(); },
      std::vector<QWidget*>(pairButtons.begin(), pairButtons.end()));
  connect(Button11, &QPushButton::clicked, this, &TUmformertest74::Button11Click);
  connect(panel6, &QPushButton::clicked, this, [this] { Run([this] { panel6Click(); }); });
  connect(Panel1, &QPushButton::clicked, this, [this] { Run([this] { CurveClick(); }); });
  connect(Panel3, &QPushButton::clicked, this, [this] { Run([this] { CurveClick(); }); });
  for (QLabel* l : {Label34, Label26, Label37, Label38}) l->installEventFilter(this);
  connect(LMDSpeedButton1, &QPushButton::clicked, this, [this] { Run([this] { LMDSpeedButton1Click(); }); });
  connect(WriteButton, &QPushButton::clicked, this, [this] { Run([this] { WriteButtonClick(); }); });
  // "ESC" closes the window: everything off, whatever runs.
  DeclareStopControl(Passoverbtn2, this, [this] { Passoverbtn2Click(); });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { Run([this] { Edit1KeyPress(); }); });
}

bool TUmformertest74::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(watched)) {
    Run([this] { CurveClick(); });
    return true;
  }
  return KavexForm::eventFilter(watched, event);
}

// ---- activation -----------------------------------------------------------------------------

void TUmformertest74::FormActivate() {
  if (kavex::services::TestMenuFlag() != 1) return;
  const QString type = Link().TypeCode();
  const QString file = kavex::powerstage::TestFileOf(type);
  // Without its test parameters the test runs all the same; only writing
  // the test data waits for them.
  testfile::Loaded loaded = testfile::Loaded::Ok;
  if (file.isEmpty()) testfile::EnterProjectFolder();  // a type without a test file needs no folder either
  else
    loaded = testfile::Load(file,
                            {QStringLiteral("fehler"), QStringLiteral("Fehler beim Einlesen der Datei !!"),
                             kavex::powerstage::BadFileText(type), MB_OK},
                            true);
  const bool ready = loaded == testfile::Loaded::Ok;
  testfile::ShowReadiness(TestFileNotice, WriteButton, ready, file, WriteButton->text());
  // A damaged test parameter file ends the activation after its box.
  if (loaded == testfile::Loaded::Damaged) return;

  TMessageCatalogue& msg = kavex::services::Msg();
  if (!kavex::Link().Search().dataReadOnce && !kavex::Link().Search().fixedComPort &&
      (kavex::services::Offline() || kavex::services::ModelChanged())) {
    kavex::services::SearchConverter();
    if (kavex::services::Offline()) {
      MessageBox(msg.MsgSystemOffline, msg.MsgWriteNotPossible, MB_ICONEXCLAMATION);
      return;
    }
  }
  const QString device = testlink::PortName();
  Edit1->setText(device);
  if (kavex::services::Offline()) {
    SetCaption(kavex::services::NotConnectedCaption(device));
    return;
  }
  const QString caption = kavex::services::ConnectedCaption(device, type);
  connectedCaption_ = caption;
  SetCaption(caption);
  kavex::services::SetMainCaption(caption);
  MessageBox(msg.MsgConverterFound, msg.MsgCaptionOk, MB_ICONEXCLAMATION);

  // The question offers to write the test data: not without them.
  if (ready) QueryCurveValidity();
  SetTimer1(true);
  State.AllZeroPending = true;
  Timer11->start();
}

void TUmformertest74::QueryCurveValidity() {
  std::uint16_t word = 0;
  {
    // Only while nothing else holds the link; otherwise the question is not asked.
    LinkTurn turn = Link().TryTurn();
    if (!turn || !kavex::powerstage::QueryCurveValidity(word)) return;
  }
  if (word == 0) return;
  TMessageCatalogue& msg = kavex::services::Msg();
  if (MessageBox(msg.MsgNoValidDataInConverter + kavex::powerstage::InvalidCurveText(word), msg.MsgCaptionAttention,
                 MB_OKCANCEL_EXCL) != IDOK)
    return;
  SetTimer1(false);
  Timer11->stop();
  kavex::services::WriteAllToConverter();
  SetTimer1(true);
  Timer11->start();
}

// ---- the cycle ---------------------------------------------------------------------------------

void TUmformertest74::SetTimer1(bool on) {
  // A running cycle starts the timer again when it ends.
  if (on) poll_.Start(!cycleRunning_);
  else poll_.Stop();
  // While the cycle runs, Esc and the close box are a user's stop.
  SetStopWindow(this, on);
}

void TUmformertest74::Timer1Timer() {
  Timer1->stop();
  if (cycleRunning_) return;
  if (poll_.RunInTurn([this] { RunCycle(); })) poll_.Restart();
}

void TUmformertest74::Timer11Timer() { Timer11->stop(); }

void TUmformertest74::SetPanel6(bool ok) {
  panel6->SetColor(ok ? kLinkGreen : kLinkRed);
  panel6->setText(ok ? QStringLiteral("Start/Stop") : QStringLiteral("Fehler !"));
}

void TUmformertest74::Fail() { SetPanel6(false); }

void TUmformertest74::RunCycle() {
  cycleRunning_ = true;
  cycleCut_ = false;
  CycleSteps();
  // The window closed during this cycle: its final cycles follow in this turn.
  FinalCyclesInTurn();
  cycleRunning_ = false;
  deferred_.WaitEnded();
}

void TUmformertest74::CycleSteps() {
  SetPanel6(true);
  const kavex::powerstage::LiveAddresses a = kavex::powerstage::AddressesFor(Link().TypeCode());
  // A request the user's stop cut short is no failure of the line; a close
  // ends the cycle at the request it is at, and nothing of it goes out after.
  const auto failed = [this] {
    if (!Link().WaitCutByStop()) Fail();
    return cycleCut_;
  };
  // The words of the cycle before, once the quiet since has confirmed them.
  shown_.ShowKnown();
  if (cycleCut_) return;
  {
    // The cycle's words are read in one batch and shown once what followed
    // them has judged them.
    auto t = std::make_unique<CycleWords>();
    kavex::services::TickWords& reads = t->words;
    t->dcLink = reads.Read(a.dcLink);
    if (cycleCut_) return;
    t->totalCurrent = reads.Read(a.totalCurrent);
    if (cycleCut_) return;
    t->slip = reads.Read(a.slip);
    if (cycleCut_) return;
    reads.Judge();
    shown_.Add(std::move(t));
  }
  if (cycleCut_) return;
  // Commands clicked while this cycle waits go out with the next one; one
  // that a stop cut short is not repeated ("Aus" has cleared the others).
  for (const kavex::powerstage::Command& c : kavex::powerstage::TakePending(State))
    if ((cycleCut_ || !kavex::powerstage::SendCommand(c)) && failed()) return;
  if (State.TestPending && !cycleCut_) {
    State.TestPending = false;
    for (TPanel* p : ResultPanels) p->SetColor(kavex::powerstage::kLampGrey);
    std::uint16_t word = 0;
    if (kavex::powerstage::RunSelfTest(word)) {
      const std::array<bool, 6> good = kavex::powerstage::TransistorsGood(word);
      for (std::size_t n = 0; n < 6; ++n)
        ResultPanels[n]->SetColor(good[n] ? kavex::powerstage::kLampGreen : kavex::powerstage::kLampRed);
    } else {
      failed();
    }
  }
  // The commands behind the words may have judged them.
  shown_.ShowKnown();
}

void TUmformertest74::ShowCycleWords(CycleWords& t) {
  kavex::services::TickWords& reads = t.words;
  // A read without an answer shows the failure (one the user's stop cut
  // short, nothing).
  const auto good = [&reads, this](const kavex::services::TickWord& w) {
    if (reads.Shown(w) == kavex::services::WordShown::NoAnswer) Fail();
    return reads.Good(w);
  };
  if (good(t.dcLink)) {
    startstop::FeedFilter(State.DcLinkSum, State.DcLinkAvg, t.dcLink.value);
    Button6->setText(kavex::powerstage::DcLinkText(State.DcLinkAvg));
  }
  if (good(t.totalCurrent)) {
    startstop::FeedFilter(State.TotalCurrentSum, State.TotalCurrentAvg, t.totalCurrent.value);
    Panel2->setText(kavex::powerstage::TotalCurrentText(State.TotalCurrentAvg));
  }
  if (good(t.slip)) Panel11->setText(kavex::powerstage::SlipText(t.slip.value));
}

void TUmformertest74::FinalCyclesInTurn() {
  // Each a whole cycle with everything off: the read-outs show the final
  // states, then "all off" goes out once more. Nothing else is pending:
  // the switch-off at the close has dropped it.
  if (finalCycles_ == 0) return;
  while (finalCycles_ > 0) {
    --finalCycles_;
    cycleCut_ = false;
    State.AllZeroPending = true;
    State.DcLinkOn = false;
    CycleSteps();
  }
  // Nothing follows the last of them: their words are judged now.
  shown_.ShowAll();
}

void TUmformertest74::RunFinalCycles() {
  // A running cycle runs them as it ends; a switch-off that waits for
  // another operation runs them after it.
  if (cycleRunning_ || poll_.StopWaiting() || finalCycles_ == 0) return;
  Link().InTurn([this] {
    cycleRunning_ = true;
    FinalCyclesInTurn();
    cycleRunning_ = false;
  });
  deferred_.WaitEnded();
}

// ---- deferred clicks ---------------------------------------------------------------------------

void TUmformertest74::Run(const std::function<void()>& f) { deferred_.Run(f); }

// ---- handlers --------------------------------------------------------------------------------

void TUmformertest74::Button1Click() { State.SwitchOn(SpinEdit1->value()); }

void TUmformertest74::SpinEdit1Change() { State.SetVolts(SpinEdit1->value()); }

void TUmformertest74::Button12Click() { SwitchOffNow(); }

void TUmformertest74::RadioButtonClick(int pairIndex) { State.ChoosePair(pairIndex); }

void TUmformertest74::RadioButton3Click() {
  // "Alles Null" switches the pairs off at the click, as "Aus" does; a pair
  // chosen before it and not sent yet is not sent any more.
  State.PairPending.fill(false);
  PairsOffNow();
}

void TUmformertest74::Button11Click() { State.TestPending = true; }

void TUmformertest74::panel6Click() {
  SetTimer1(false);
  // Selecting "Alles Null" acts as its click when it was not selected.
  RadioButton3->setChecked(true);
  if (startform0743) startform0743->ShowForPowerStageTest();
  SetTimer1(true);
}

void TUmformertest74::CurveClick() {
  SetTimer1(false);
  kavex::services::EditCurrentCurve();
  SetTimer1(true);
}

void TUmformertest74::LMDSpeedButton1Click() { FormActivate(); }

void TUmformertest74::WriteButtonClick() { WriteTestData(); }

void TUmformertest74::WriteTestData() {
  kavex::services::TestBusy() = 1;
  SetTimer1(false);
  Timer11->stop();
  kavex::services::WriteAllToConverter();
  SetTimer1(true);
  Timer11->start();
  kavex::services::TestBusy() = 0;
}

void TUmformertest74::Passoverbtn2Click() {
  // "ESC" runs a final cycle of its own before the one of the close.
  if (isVisible()) ++finalCycles_;
  Close();
  kavex::services::TestBusy() = 0;
}

void TUmformertest74::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == VK_ESCAPE) Close();
  kavex::services::TestBusy() = 0;
}

void TUmformertest74::FormClose() {
  SetTimer1(false);
  Timer11->stop();
  // A cycle that waited for the converter when the window closed ends at
  // that request.
  if (cycleRunning_) cycleCut_ = true;
  // "All off" at once, then the final cycle of the close.
  ++finalCycles_;
  SwitchOffNow();
  RunFinalCycles();
}

void TUmformertest74::SwitchOffNow() {
  Link().LatchStop();
  State.SwitchOff();
  PairsOffNow();
}

void TUmformertest74::PairsOffNow() {
  State.AllZeroPending = true;
  const auto now = [this] {
    // A stop: the link sends it at once, whatever the read it cut short
    // still owes.
    if (kavex::powerstage::SendCommand({kavex::kCmdPairsOff, false, 0})) State.AllZeroPending = false;
    else Fail();  // the next cycle tries again
  };
  // Inside the wait of another operation: "all off" (when still pending)
  // as soon as that has ended, then the final cycles of a close (a running
  // cycle runs them as it ends).
  const auto later = [this, now] {
    if (State.AllZeroPending) now();
    if (cycleRunning_) return;
    cycleRunning_ = true;
    FinalCyclesInTurn();
    cycleRunning_ = false;
  };
  poll_.StopNow(now, later);
}

void TUmformertest74::Edit1KeyPress() {
  Memo1->show();
  Memo1->appendPlainText(testlink::ReopenTypedLine(Edit1->text()));
}
