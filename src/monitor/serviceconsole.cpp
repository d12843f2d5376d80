#include "monitor/serviceconsole.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <algorithm>
#include <array>

#include "common/filemessage.h"
#include "common/localformat.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "link/requests.h"
#include "monitor/activecurve.h"
#include "monitor/statuswords.h"
#include "monitor/variableseteditor.h"
#include "platform/filedialog.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

namespace kavex {

int ServiceConsole::TickIntervalMs = 100;

namespace {
constexpr int kStep = 10;

// A style sheet change repolishes the control: only when the colour changes.
void Paint(QLineEdit* e, const QColor& c) {
  if (e->property("color").value<QColor>() == c) return;
  e->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
  e->setProperty("color", c);
}

// A line edit repaints on every setText, also with the text it has.
void PutText(QLineEdit* e, const QString& text) {
  if (e->text() != text) e->setText(text);
}

void MarkFactor(QLineEdit* e, bool bad) {
  if (e->property("bad").toBool() == bad) return;
  e->setStyleSheet(bad ? QStringLiteral("background-color: %1;").arg(kavex::monitor::Red().name()) : QString());
  e->setProperty("bad", bad);
}

void ShowError(const QString& text) {
  kavex::services::Msg().ShowMsg(text, kavex::services::Msg().MsgCaptionError, MB_OK);
}

void ShowNoResponse() { ShowError(kavex::services::Msg().MsgNoResponse); }

}  // namespace

void ServiceConsole::StopPolling() { poll_.Hold(); }

void ServiceConsole::ResumePolling() { poll_.Resume(); }

ServiceConsole::ServiceConsole(const QString& name, bool newerMap)
    : KavexForm(name),
      kavex::services::Poller(kavex::services::PollerKind::ServiceConsole),
      poll_(this, QStringLiteral("Timer1"), TickIntervalMs, [this] { Timer1Timer(); }),
      noAnswer_(ShowNoResponse),
      newerMap_(newerMap) {
  SetCaption(QStringLiteral("Debugtool"));
  KeyPreview = !newerMap;
  Timer1 = poll_.Timer();
  Build();
}

void ServiceConsole::Build() {
  FormLayout f(this, 8);
  MainMenu1 = f.MenuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  Datei1 = AddMenu(MainMenu1, "Datei1", QString());
  KonfigLaden1 = AddAction(Datei1, "KonfigLaden1", QString());
  KonfigSpeichern1 = AddAction(Datei1, "KonfigSpeichern1", QString());
  Beenden1 = AddAction(Datei1, "Beenden1", QStringLiteral("&Beenden"));
  connect(KonfigLaden1, &QAction::triggered, this, &ServiceConsole::KonfigLaden1Click);
  connect(KonfigSpeichern1, &QAction::triggered, this, &ServiceConsole::KonfigSpeichern1Click);
  connect(Beenden1, &QAction::triggered, this, [this] { Close(); });

  Panel5 = f.Add<TPanel>("Panel5", QStringLiteral("START"));
  Panel4 = f.Add<TPanel>("Panel4", QStringLiteral("STOP !"));
  Panel6 = f.Add<TPanel>("Panel6", QString());
  Panel2 = f.Add<TPanel>("Panel2", QString());
  connect(Panel5, &QPushButton::clicked, this, &ServiceConsole::Panel5Click);
  DeclareStopControl(Panel4, this, [this] { Panel4Click(); }, {Panel5});
  f.NewRow();
  Label14 = f.Add<QLabel>("Label14");
  SpinEdit2 = f.Add<SetValueField>("SpinEdit2");
  SpinEdit2->setRange(0, kSpinMax);
  SpinEdit2->setSingleStep(kStep);
  SpinEdit2->setValue(0);
  Label16 = f.Add<QLabel>("Label16", QStringLiteral("<Enter>"));
  Label16->hide();
  Label15 = f.Add<QLabel>("Label15");
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("0"));
  Edit1->setReadOnly(true);
  f.NewRow();
  LabelMin = f.Add<QLabel>(newerMap_ ? "Label1" : "Label41", QStringLiteral("Min"));
  TrackBar1 = f.Add<QSlider>("TrackBar1", QString(), 6);
  TrackBar1->setOrientation(Qt::Horizontal);
  TrackBar1->setRange(0, 100000);
  TrackBar1->setValue(10);
  TrackBar1->setPageStep(4);
  Label17 = f.Add<QLabel>("Label17", QStringLiteral("Max"));
  f.NewRow();
  connect(TrackBar1, &QSlider::valueChanged, this, &ServiceConsole::TrackBar1Change);
  connect(SpinEdit2, &SetValueField::Editing, this, &ServiceConsole::Typing);
  connect(SpinEdit2, &SetValueField::Confirmed, this, &ServiceConsole::TakeSpinValue);
  BuildRows(f);
  BuildBits(f);
  BuildIo(f);
}

void ServiceConsole::BuildRows(FormLayout& f) {
  // The rows in a table of their own, its columns as wide as what they hold.
  auto* table = new QWidget(this);
  table->setObjectName(QStringLiteral("PanelRows"));
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  auto heading = [&](const char* name, const QString& text, int column, int span = 1) {
    auto* l = new QLabel(text, table);
    l->setObjectName(QString::fromLatin1(name));
    grid->addWidget(l, column < 0 ? 1 : 0, std::max(column, 0), 1, span);
    return l;
  };
  heading("LabelVariable", QStringLiteral("Variable"), varset::kNameColumn);
  heading("LabelPage", QStringLiteral("Page"), varset::kPageColumn);
  heading("LabelAdr", QStringLiteral("Adr"), varset::kAdrColumn);
  heading("LabelHex", QStringLiteral("HEX"), varset::kHexColumn);
  heading("LabelDez", QStringLiteral("DEZ"), varset::kDecColumn);
  Label4 = heading("Label4", QString(), varset::kFactorColumn);
  Label7 = heading("Label7", QString(), varset::kValueColumn);
  Label8 = heading("Label8", QString(), varset::kUnitColumn);
  // The second heading line.
  Label11 = heading("Label11", QString(), -1, 8);
  for (int i = 0; i < varset::kRows; ++i) {
    Row& r = Rows[std::size_t(i)];
    auto edit = [&](const QString& name, int maxLen, bool readOnly) {
      auto* e = new QLineEdit(table);
      e->setObjectName(name);
      if (maxLen > 0) e->setMaxLength(maxLen);
      e->setReadOnly(readOnly);
      return e;
    };
    const int n = i + 1;
    r.name = edit(QStringLiteral("E%1_1").arg(n), 0, false);
    r.page = edit(QStringLiteral("E%1_2").arg(n), 2, false);
    r.adr = edit(QStringLiteral("E%1_3").arg(n), 2, false);
    r.hex = edit(QStringLiteral("B%1_1").arg(n), 0, true);
    r.dec = edit(QStringLiteral("B%1_2").arg(n), 0, true);
    r.factor = edit(QStringLiteral("E%1_4").arg(n), 12, false);
    r.value = edit(QStringLiteral("B%1_4").arg(n), 0, true);
    r.unit = edit(QStringLiteral("E%1_5").arg(n), 12, false);
    varset::PlaceRow(grid, n + 1, {r.name, r.page, r.adr, r.factor, r.unit}, r.hex, r.dec, r.value);
    if (newerMap_) {
      // Leaving any name, page or address edit takes the rows over.
      for (QLineEdit* e : {r.name, r.page, r.adr})
        connect(e, &QLineEdit::editingFinished, this, [this] { Getvariablen(); });
    } else {
      // Enter in any of them, and leaving a page or address edit.
      for (QLineEdit* e : {r.name, r.page, r.adr})
        connect(e, &QLineEdit::returnPressed, this, [this] { Getvariablen(); });
      for (QLineEdit* e : {r.page, r.adr}) connect(e, &QLineEdit::editingFinished, this, [this] { Getvariablen(); });
    }
  }
  varset::StretchRowColumns(grid);
  f.Place(table, 8);
  f.NewRow();
}

void ServiceConsole::BuildBits(FormLayout& f) {
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("PanelBits"));
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Status"), box), 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Error"), box), 0, 2, 1, 2);
  // Each box right beside its caption; the boxes only show the bits.
  for (int n = 0; n < 16; ++n) {
    const std::size_t k = std::size_t(n);
    StatusBoxes[k] = new TBitBox(box);
    StatusBoxes[k]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
    StatusLabels[k] = new QLabel(box);
    StatusLabels[k]->setObjectName(QStringLiteral("LabelS%1").arg(n + 1));
    ErrorBoxes[k] = new TBitBox(box);
    ErrorBoxes[k]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 21));
    ErrorLabels[k] = new QLabel(box);
    ErrorLabels[k]->setObjectName(QStringLiteral("LabelE%1").arg(n + 1));
    grid->addWidget(StatusBoxes[k], n + 1, 0);
    grid->addWidget(StatusLabels[k], n + 1, 1);
    grid->addWidget(ErrorBoxes[k], n + 1, 2);
    grid->addWidget(ErrorLabels[k], n + 1, 3);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // Until the captions are put: error bit 12 as on a converter without the
  // DC-motor option, bit 13 reserved.
  ErrorLabels[12]->setText(QStringLiteral("Rückenergie zu hoch"));
  ErrorLabels[13]->setText(QStringLiteral("reserviert"));
  f.Place(box, 8);
  f.NewRow();
}

// ---- the variable rows ----------------------------------------------------------

void ServiceConsole::Fillvariablen() { varset::FillEdits(varset::EditsOf(Rows), VariableSet); }

void ServiceConsole::Getvariablen() {
  ConsoleBusy = true;
  const varset::SetTexts texts = varset::EditTexts(varset::EditsOf(Rows));
  varset::StoreTexts(VariableSet, texts);
  VariableAddresses = varset::ParseAddresses(texts);
  for (int i = 0; i < varset::kRows; ++i)
    if (VariableAddresses[std::size_t(i)].Page == 0) Paint(Rows[std::size_t(i)].name, kavex::monitor::Grey());
  ConsoleBusy = false;
}

void ServiceConsole::KonfigLaden1Click() {
  ConsoleBusy = true;
  if (const std::optional<QString> path = varset::AskSetToOpen()) {
    varset::TVariableSetRecord loaded{};
    QString reason;
    const varset::LoadError e = varset::Load(*path, loaded, &reason);
    if (e == varset::LoadError::None) {
      VariableSet = loaded;
      Fillvariablen();
      Getvariablen();
    } else {
      ShowError(FileMessage(kavex::services::Msg().MsgFileReadError, *path, reason));
    }
  }
  ConsoleBusy = false;
}

void ServiceConsole::KonfigSpeichern1Click() {
  Getvariablen();
  varset::SaveSetWithDialog(VariableSet, kavex::services::Msg().MsgFileCreateRetry,
                            kavex::services::Msg().MsgCaptionError);
}

// ---- lamps ------------------------------------------------------------------------

void ServiceConsole::SetDOlight(std::uint16_t w) {
  for (int n = 0; n < 8; ++n) LMDLightdo[std::size_t(n)]->SetActive((w >> n) & 1);
}

void ServiceConsole::SetDElight(std::uint16_t w) {
  for (int n = 0; n < 5; ++n) LMDLightDE[std::size_t(n)]->SetActive(!((w >> n) & 1));
  for (int n = 0; n < 4; ++n) LMDLightDES[std::size_t(n)]->SetActive(!((w >> (n + 8)) & 1));
  LabelDE11->setText(QStringLiteral("Nr:") + QString::number(console::CurveNumber(w)));
}

// ---- the set speed ------------------------------------------------------------------

void ServiceConsole::Typing(bool typing) {
  QPalette p = SpinEdit2->palette();
  p.setColor(QPalette::Text, typing ? QColor(0, 0, 255) : QColor(0, 0, 0));
  SpinEdit2->setPalette(p);
  Label16->setVisible(typing);
}

void ServiceConsole::TrackBar1Change() {
  SpinEdit2->setValue(TrackBar1->value() / kStep * kStep);
  // The set-point stays within the active curve's range whatever the slider did.
  SetPoint = static_cast<std::uint16_t>(range_.Clamp(SpinEdit2->value()) / 10);
  SetPointPending = true;
}

void ServiceConsole::TakeSpinValue() {
  // The slider keeps the value within its range; a change writes back.
  TrackBar1->setValue(SpinEdit2->value());
  // The field shows the set speed that goes out, also where the slider
  // already stood at the limit.
  const int rpm = range_.Clamp(SpinEdit2->value());
  if (rpm != SpinEdit2->value()) SpinEdit2->setValue(rpm);
  SetPoint = static_cast<std::uint16_t>(rpm / 10);
  SetPointPending = true;
}

void ServiceConsole::FormKeyDown(int& key, Qt::KeyboardModifiers mods) {
  Q_UNUSED(mods);
  if (key == VK_UP || key == VK_DOWN) {
    // What is typed in the set speed counts first; the field confirms the step.
    SpinEdit2->stepBy(key == VK_UP ? 1 : -1);
    key = 0;  // stepped once; the focused control does not step again
  } else if (key == VK_ESCAPE) {
    key = 0;
    Close();
  }
}

void ServiceConsole::keyPressEvent(QKeyEvent* event) {
  // Without the key preview (newer map) the window sees a key that no
  // control took: Esc closes it once (a held Esc does not go on to the
  // windows beneath).
  if (!KeyPreview && event->key() == Qt::Key_Escape) {
    if (!event->isAutoRepeat()) Close();
    return;
  }
  KavexForm::keyPressEvent(event);
}

void ServiceConsole::Panel5Click() {
  // The user starts: the latch of an earlier stop is cleared.
  Link().ClearStopLatch();
  StartPending = true;
  SetPointPending = true;
}

void ServiceConsole::Panel4Click() {
  // STOP goes out now, in the turn that runs (a tick that waited for the
  // converter goes on after it), and nothing the user started before is
  // sent after it.
  Link().LatchStop();
  StartPending = false;
  // The set speed goes out again with the next START.
  SetPointPending = false;
  StopPending = false;
  SendStopNow();
}

void ServiceConsole::SendStopNow() {
  poll_.StopNow([this] { SendSpindleCommand(kCmdStopSpindle, true); });
}

// ---- activation and close -------------------------------------------------------------

void ServiceConsole::SetLanguageCaptions() {
  const int language = kavex::services::Language();
  if (newerMap_) {
    for (int bit = 0; bit < 16; ++bit) {
      StatusLabels[std::size_t(bit)]->setText(status::StatusCaption(status::CaptionSet::A7, language, bit));
      ErrorLabels[std::size_t(bit)]->setText(status::ErrorCaption(status::CaptionSet::A7, language, bit));
    }
    return;
  }
  FillLists();
}

void ServiceConsole::LoadDefaultSet() {
  ConsoleBusy = true;
  const QString name = varset::DefaultFileFor(Link().TypeCode(), newerMap_);
  if (!name.isEmpty()) DefaultVariableFile = name;
  // The default sets live in the Debug folder of the program, whatever
  // folder is current.
  const QString path =
      QDir(QDir(kavex::services::ProgramDir()).filePath(QStringLiteral("Debug"))).filePath(DefaultVariableFile);
  varset::TVariableSetRecord loaded{};
  QString reason;
  if (varset::Load(path, loaded, &reason) == varset::LoadError::None) {
    VariableSet = loaded;
    Fillvariablen();
    Getvariablen();
    defaultLoaded_ = true;
  } else {
    ShowError(FileMessage(kavex::services::Msg().MsgFileReadError, path, reason));
  }
  ConsoleBusy = false;
}

void ServiceConsole::FormActivate() {
  TakeUserLocale();
  TakeActiveCurve();
  range_ = startstop::RangeOf(ActiveCurve);
  // A slider moved into the new range counts as the user's change.
  TrackBar1->setRange(range_.min, range_.max);
  Label17->setText(QString::number(range_.max));
  LabelMin->setText(QString::number(range_.min));
  closeDone_ = false;
  SetLanguageCaptions();
  if (!layoutDone_) {
    ClearReadouts();
    if (!defaultLoaded_) LoadDefaultSet();
    for (QWidget* w :
         {static_cast<QWidget*>(AnalogIn[0]), static_cast<QWidget*>(AnalogIn[1]), static_cast<QWidget*>(AnalogOut[0]),
          static_cast<QWidget*>(Label18), static_cast<QWidget*>(Label22)})
      w->show();
    const kavex::types::ConverterType& type = kavex::types::TypeOf(Link().TypeCode());
    using kavex::types::AnalogInputsDialog;
    if (newerMap_) {
      if (type.NewerMap()) An_eing_0873_s_activate();
    } else if (type.console.smallIo) {
      An_eing_0743_s_activate();
    } else if (type.analogInputs == AnalogInputsDialog::An0873 || type.analogInputs == AnalogInputsDialog::An0918) {
      An_eing_0873_s_activate();
    }
    An_ausg_s_activate();
    Dig_eing_1s_activate();
    Dig_aus_s_activate();
  }
  layoutDone_ = true;
  // While the console polls, Esc and its close box are a user's stop.
  SetStopWindow(this, true);
  poll_.Start();
}

void ServiceConsole::FormClose() {
  SetStopWindow(this, false);
  // What a running tick has still to do is for a console on screen.
  poll_.CutRunning();
  if (!closeDone_) {
    poll_.Stop();
    shown_.Clear();
    closeDone_ = true;
    StartPending = false;
    SetPointPending = false;
    if (Link().PortOpen()) {
      // Closing is a stop: latched, and the STOP goes out now (or, inside
      // the wait of another operation, right after it); it is never lost.
      Link().LatchStop();
      StopPending = false;
      SendStopNow();
    }
  }
  for (QWidget* w : AnalogView) w->hide();
  layoutDone_ = false;
}

void ServiceConsole::ClearReadouts() {
  PutText(Edit1, QString());
  for (const Row& r : Rows)
    for (QLineEdit* e : {r.hex, r.dec, r.value}) PutText(e, QString());
  for (auto* boxes : {&StatusBoxes, &ErrorBoxes})
    for (QCheckBox* b : *boxes) b->setChecked(false);
  Panel6->setText(QString());
  Panel6->SetColor(QColor());
  // The error indicator as designed (the language switch names it on the
  // older-map console).
  Panel2->SetColor(QColor());
  const bool english = !newerMap_ && kavex::services::Language() == 1;
  Panel2->setText(newerMap_ ? QStringLiteral("Störung ")
                  : english ? QStringLiteral("Error !")
                            : QStringLiteral("Störung !"));
  for (auto* values : {&AnalogIn, &AnalogOut})
    for (TPanel* p : *values) p->setText(QString());
  for (TLMDLight* lamp : LMDLightdo) lamp->SetActive(false);
  for (TLMDLight* lamp : LMDLightDE) lamp->SetActive(false);
  for (TLMDLight* lamp : LMDLightDES) lamp->SetActive(false);
  LabelDE11->setText(QStringLiteral("Nr:"));
}

// ---- the poll tick --------------------------------------------------------------------

void ServiceConsole::Timer1Timer() {
  Timer1->stop();
  // A hidden or busy console skips the tick. While another operation holds
  // the link the tick sends and shows nothing; it runs when the link is free.
  if (Visible() && !ConsoleBusy && !poll_.RunInTurn([this] { RunTick(); })) return;
  poll_.Restart();
}

void ServiceConsole::SendSpindleCommand(std::uint8_t command, bool report) {
  // No START goes out after a user's stop until the user starts again; one
  // refused for it is no fault of the line.
  if (command == kCmdStartSpindle && Link().StopLatched()) return;
  // Three bytes at 115,200 baud (the two behind the command are those of the
  // previous request), else the command byte alone.
  const int baud = Link().Line().baud;
  const bool answered = Link().SpindleCommand(command, ConverterLink::CommandForm::ByLine);
  // At rates other than 9,600 the converter's answer is not to be relied on.
  if (baud != 115200 && baud != 9600) report = false;
  // A port failure has been shown already; a request the user's stop cut
  // short failed for no fault of the converter. The box waits for the user
  // once the link has been given back.
  if (!answered && report && !Link().PortFailed() && !Link().WaitCutByStop()) noAnswer_.Tell();
}

void ServiceConsole::showstatus(bool answered, std::uint16_t w) {
  if (!answered) {
    Panel6->SetColor(kavex::monitor::Red());
    Panel6->setText(QStringLiteral("RS232 Fehler !"));
    return;
  }
  const int language = kavex::services::Language();
  const bool running = status::Running(w);
  Panel5->SetColor(running ? kavex::monitor::Green() : kavex::monitor::Grey());
  Panel4->SetColor(running ? kavex::monitor::Grey() : kavex::monitor::Red());
  const bool notReady = status::NotReady(w);
  Panel6->SetColor(notReady ? kavex::monitor::Red() : kavex::monitor::Green());
  if (language == 0) Panel6->setText(notReady ? QStringLiteral("nicht bereit !") : QStringLiteral("Bereit !"));
  if (language == 1) Panel6->setText(notReady ? QStringLiteral("not ready !") : QStringLiteral("ready !"));
}

void ServiceConsole::ShowRow(int i, std::uint16_t w) {
  const Row& r = Rows[std::size_t(i)];
  const varset::RowReadout out = varset::Readout(w, r.factor->text(), varset::SourceOf(r.factor));
  PutText(r.hex, out.hex);
  PutText(r.dec, out.dec);
  // A factor that is no number: marked, no value, and the poll goes on.
  PutText(r.value, out.value);
  MarkFactor(r.factor, !out.factorOk);
  Paint(r.name, kavex::monitor::Green());
}

void ServiceConsole::RunTick() {
  // The words of the tick before, once the quiet since has confirmed them.
  shown_.ShowKnown();
  // A close during the tick ends it after the request it is at.
  if (StopPending) {
    SendSpindleCommand(kCmdStopSpindle, true);
    StopPending = false;
  }
  if (poll_.Cut()) return;
  if (SetPointPending) {
    SetPointPending = false;
    Link().SetSpeed(SetPoint);
  }
  if (poll_.Cut()) return;
  if (StartPending) {
    StartPending = false;
    SendSpindleCommand(kCmdStartSpindle, true);
  }
  if (poll_.Cut()) return;
  const console::ConsoleAddressSet set = console::ConsoleAddressSetFor(Link().TypeCode(), newerMap_);
  // The tick's words are read in one batch and shown once what followed
  // them has judged them.
  auto t = std::make_unique<ConsoleTick>();
  t->set = set;
  kavex::services::TickWords& reads = t->words;
  if (set.actualSpeed != 0) t->speed = reads.Read(set.actualSpeed);
  for (int i = 0; i < varset::kRows; ++i) {
    if (poll_.Cut()) return;
    // Rows changed during the tick count from the next request on.
    const varset::VariableAddress a = VariableAddresses[std::size_t(i)];
    t->rowAddresses[std::size_t(i)] = a;
    if (a.Page != 0) t->rows[std::size_t(i)] = reads.Read(console::RowAddress(a.Page, a.Adr, newerMap_));
  }
  if (set.HasIo()) {
    for (int n = 0; n < 3; ++n) {
      if (poll_.Cut()) return;
      if (set.analogIn[n] != 0) t->analogIn[std::size_t(n)] = reads.Read(set.analogIn[n]);
    }
    for (int n = 0; n < 3; ++n) {
      if (poll_.Cut()) return;
      if (set.analogOut[n] != 0) t->analogOut[std::size_t(n)] = reads.Read(set.analogOut[n]);
    }
    if (poll_.Cut()) return;
    t->digitalIn = reads.Read(set.digitalIn);
    if (poll_.Cut()) return;
    t->digitalOut = reads.Read(set.digitalOut);
  }
  if (poll_.Cut()) return;
  reads.Judge();
  shown_.Add(std::move(t));
}

void ServiceConsole::ShowTick(ConsoleTick& t) {
  using kavex::services::WordShown;
  kavex::services::TickWords& reads = t.words;
  const console::ConsoleAddressSet& set = t.set;
  if (reads.Good(t.speed)) {
    PutText(Edit1, QString::number(t.speed.value * 10));
  } else if (reads.Shown(t.speed) == WordShown::NoAnswer) {
    Panel6->SetColor(kavex::monitor::Red());
    Panel6->setText(QStringLiteral("RS232 Fehler !"));
  }
  for (int i = 0; i < varset::kRows; ++i) {
    const varset::VariableAddress a = t.rowAddresses[std::size_t(i)];
    // A row the user changed since it was read shows its own word next.
    if (a != VariableAddresses[std::size_t(i)]) continue;
    const Row& r = Rows[std::size_t(i)];
    if (a.Page == 0) {
      Paint(r.name, kavex::monitor::Grey());
      continue;
    }
    const WordShown shown = reads.Shown(t.rows[std::size_t(i)]);
    // A read the user's stop cut short leaves the row as it was.
    if (shown == WordShown::AsItWas) continue;
    const bool answered = shown == WordShown::Value;
    const std::uint16_t w = t.rows[std::size_t(i)].value;
    const bool isStatus = console::IsStatusRow(a.Page, a.Adr, newerMap_);
    if (isStatus) showstatus(answered, w);
    if (!answered) {
      Paint(r.name, kavex::monitor::Red());
      continue;
    }
    ShowRow(i, w);
    if (isStatus) kavex::monitor::Fillstatus(StatusBoxes, w);
    if (console::IsErrorRow(a.Page, a.Adr, newerMap_)) {
      kavex::monitor::Fillfehler(ErrorBoxes, w);
      const kavex::monitor::Indicator ind = kavex::monitor::ConsoleErrorIndicator(w);
      Panel2->SetColor(ind.color);
      Panel2->setText(ind.text);
    }
  }
  for (int n = 0; n < 3; ++n) {
    if (reads.Good(t.analogIn[std::size_t(n)]))
      AnalogIn[std::size_t(n)]->setText(
          console::VoltText(console::AnalogInVolts(t.analogIn[std::size_t(n)].value, n == 1 && set.in2Halved)));
    if (reads.Good(t.analogOut[std::size_t(n)]))
      AnalogOut[std::size_t(n)]->setText(console::VoltText(
          console::AnalogOutVolts(t.analogOut[std::size_t(n)].value, newerMap_, n == 0 && set.out1Doubled)));
  }
  if (reads.Good(t.digitalIn)) SetDElight(t.digitalIn.value);
  if (reads.Good(t.digitalOut)) SetDOlight(t.digitalOut.value);
}

}  // namespace kavex
