#include "monitor/unit8.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

#include "common/curverecord.h"
#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/paramimage.h"
#include "common/typecodes.h"
#include "link/converterlink.h"
#include "monitor/consoleaddress.h"
#include "monitor/statuswords.h"
#include "monitor/variableseteditor.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

using namespace kavex;

TForm8* Form8 = nullptr;

int TForm8::TickIntervalMs = 0;
int TForm8::DisplayIntervalMs = 100;
std::function<std::uint32_t()> TForm8::TickCount;
std::function<QDateTime()> TForm8::Now;
std::function<void(const kavex::dtl::TDataLogSample&)> TForm8::SampleJudged;

namespace {
enum RowState { kUnused = 0, kNoReply = 1, kAnswered = 2 };

int Ask(const QString& text, const QString& caption, int flags) {
  return kavex::services::Msg().ShowMsg(text, caption, flags);
}

// The logger's own texts, in the language of the interface.
QString LoggerText(const char* german, const char* english) {
  return QString::fromUtf8(kavex::services::Language() == 1 ? english : german);
}
QString ErrorCaption() { return LoggerText("fehler", "error"); }

QDateTime CurrentTime() { return TForm8::Now ? TForm8::Now() : QDateTime::currentDateTime(); }

QString IdentText(const std::uint8_t (&ident)[16]) {
  // Shown without the blanks that pad the field.
  return ReadFixedText(reinterpret_cast<const char*>(ident), sizeof ident, TextTrim::Trailing);
}
}  // namespace

TForm8::TForm8()
    : DataLogForm(QStringLiteral("Form8")),
      kavex::services::Poller(kavex::services::PollerKind::DataLogger),
      poll_(this, QStringLiteral("Timer1"), TickIntervalMs, [this] { Timer1Timer(); }) {
  SetCaption(QStringLiteral("Data"));
  resize(1232, 874);
  Timer1 = poll_.Timer();
  Timer2 = new QTimer(this);
  Timer2->setSingleShot(true);
  connect(Timer2, &QTimer::timeout, this, &TForm8::ShowReadouts);
  judgeLater_.setSingleShot(true);
  connect(&judgeLater_, &QTimer::timeout, this, &TForm8::JudgeKnownSamples);
  sinceShown_.start();
  Build();
}

TForm8::~TForm8() {
  poll_.Stop();
  LoggerStopped = true;
  // Full blocks whose last samples were not judged yet are kept, those
  // samples not valid.
  for (auto& [no, block] : fullBlocks_) AppendSampleBlock(block);
  fullBlocks_.clear();
  CloseLogFile();
}

void TForm8::Build() {
  FormLayout f(this, 8);
  MainMenu1 = f.MenuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* variables = AddMenu(MainMenu1, "Variables1", QStringLiteral("&Variables"));
  KonfigLaden1 = AddAction(variables, "KonfigLaden1", QStringLiteral("&Load Variable File"));
  KonfigSpeichern1 = AddAction(variables, "KonfigSpeichern1", QStringLiteral("&Save Variable File"));
  SetComPort1 = AddAction(MainMenu1, "SetComPort1", QStringLiteral("&Set Com Port"));
  connect(KonfigLaden1, &QAction::triggered, this, &TForm8::KonfigLaden1Click);
  connect(KonfigSpeichern1, &QAction::triggered, this, &TForm8::KonfigSpeichern1Click);
  connect(SetComPort1, &QAction::triggered, this, &TForm8::SetComPort1Click);

  f.Add<QLabel>("Panel1", QStringLiteral("Datalogger V1.1"), 2);
  f.Add<QLabel>("Label11", QStringLiteral("Connected:"));
  LMDSpeedButton2 = f.Add<TPanel>("LMDSpeedButton2", QStringLiteral("Connected to:"), 2);
  LMDSpeedButton1 = f.Add<TPanel>("LMDSpeedButton1", QStringLiteral("Spindelname"), 2);
  f.NewRow();
  SpeedButton1 = f.Add<TPanel>("SpeedButton1", QStringLiteral("START"));
  SpeedButton1->setCheckable(true);
  SpeedButton1->setToolTip(QStringLiteral("Start indication"));
  connect(SpeedButton1, &QPushButton::clicked, this, &TForm8::SpeedButton1Click);
  SpeedButton3 = f.Add<TPanel>("SpeedButton3", QStringLiteral("Add mark"));
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("Reset"));
  Button1->setStyleSheet(QStringLiteral("color: #00ff00;"));
  connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("Comment"), 2);
  Edit1->setMaxLength(64);
  Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('n'))));
  Label3 = f.Add<QLabel>("Label3", QStringLiteral("Cycle Time:"));
  Panel11 = f.Add<TPanel>("Panel11");
  Panel11->setFocusPolicy(Qt::NoFocus);
  // A fixed size: the cycle time shown anew repaints the panel alone.
  Panel11->setFixedSize(Panel11->fontMetrics().horizontalAdvance(QStringLiteral("6553555")) + 16,
                        Panel11->sizeHint().height());
  f.NewRow();
  SetupScope(QStringLiteral("Kanal1"));
  SLScope1->SetXRange(0, 10);
  SLScope1->SetYRange(0, 2);
  f.Place(SLScope1, 8);
  f.Grid()->setRowStretch(f.Grid()->rowCount() - 1, 1);
  f.NewRow();
  BuildRows(f, {QStringLiteral("Variable"), QStringLiteral("Page"), QStringLiteral("Adr"), QStringLiteral("HEX"),
                QStringLiteral("DEZ"), QStringLiteral("factor"), QStringLiteral("val."), QStringLiteral("ref")});
  for (const Row& r : Rows)
    for (QLineEdit* e : {r.name, r.page, r.adr}) connect(e, &QLineEdit::editingFinished, this, &TForm8::Getvariablen);
  BuildBits(f, QLatin1Char('C'));
  ChannelBoxes[0]->setEnabled(false);
  cbxAutoScale = f.Add<QCheckBox>("cbxAutoScale", QStringLiteral("Autoscale"));
}

std::uint32_t TForm8::Ticks() const {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return TickCount ? TickCount() : static_cast<std::uint32_t>(clock.elapsed());
}

// ---- rows ------------------------------------------------------------------------------

void TForm8::Getvariablen() {
  busy_ = true;
  ParseRows();
  busy_ = false;
  // A file keeps the set it was made with: a changed set goes on in a new
  // file of the same recording.
  if (RecordingOpen() && !DataFileBase.isEmpty() && std::memcmp(&fileSet_, &VariableSet, sizeof fileSet_) != 0)
    ContinueInNewFile(false);
  Rearm();
}

bool TForm8::LoadSetFromMenu() {
  busy_ = true;
  poll_.Hold();
  bool loaded = false;
  if (const std::optional<QString> path = varset::AskSetToOpen()) {
    varset::TVariableSetRecord set{};
    QString reason;
    if (varset::Load(*path, set, &reason) == varset::LoadError::None) {
      VariableSet = set;
      Fillvariablen();
      busy_ = false;
      Getvariablen();
      VariablesLoaded = true;
      loaded = true;
    } else {
      Ask(FileMessage(kavex::services::Msg().MsgFileReadError, *path, reason), ErrorCaption(), MB_OK);
    }
  }
  busy_ = false;
  Rearm();
  return loaded;
}

void TForm8::KonfigLaden1Click() { LoadSetFromMenu(); }

void TForm8::KonfigSpeichern1Click() {
  Getvariablen();
  varset::SaveSetWithDialog(VariableSet, kavex::services::Msg().MsgFileCreateRetry, QString());
}

// ---- status and error bits ---------------------------------------------------------------

void TForm8::Fillstatus(std::uint16_t word) { kavex::monitor::Fillstatus(StatusBoxes, word); }

void TForm8::Fillfehler(std::uint16_t word) {
  kavex::monitor::Fillfehler(ErrorBoxes, word);
  LogError(word);
}

void TForm8::LogError(std::uint16_t word) {
  // One line per change to a word that is not 0; each line goes to disk at once.
  if (word != 0 && word != LastLoggedError && errorLog_) {
    const QByteArray line = dtl::ErrorLogLine(dtl::DateTimeText(CurrentTime(), LocalFormat), word);
    if (errorLog_->write(line) != line.size() || !errorLog_->flush()) {
      // The lines written so far stay; the log goes no further.
      ReportLater(FileMessage(LoggerText("Fehler beim Schreiben der Datei !", "Error writing file !"),
                              errorLog_->fileName(), LocalReason(errorLog_->errorString())));
      CloseLogFile();
    }
  }
  LastLoggedError = word;
}

// ---- files -----------------------------------------------------------------------------------

void TForm8::CloseLogFile() {
  if (errorLog_) errorLog_->close();
  errorLog_.reset();
  ErrorLogName.clear();
}

void TForm8::OpenErrorLog(const QString& name) {
  CloseLogFile();
  auto log = std::make_unique<QFile>(name);
  if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ReportLater(FileMessage(LoggerText("Fehler beim Anlegen der Datei !", "Error creating file !"), name,
                            LocalReason(log->errorString())));
    return;
  }
  errorLog_ = std::move(log);
  ErrorLogName = name;
}

void TForm8::ReportLater(const QString& text) {
  // Shown from the event loop, so sampling goes on under the box.
  QTimer::singleShot(0, this, [text] { Ask(text, QString(), MB_OK); });
}

void TForm8::NewDatafile() {
  std::optional<QString> base;
  dtl::FileNames names;
  QString text;
  for (;;) {
    FileDialogRequest request;
    request.save = true;
    base = FileDialog(request);
    if (!base) break;
    text = dtl::DateTimeText(CurrentTime(), LocalFormat);
    names = dtl::NamesFor(*base, dtl::Stamp(text));
    InfoBlock = dtl::MakeInfoBlock(text, WorkCurve.SpindleName, Edit1->text(), Link().IdentBytes());
    QString error;
    if (dtl::CreateDataFile(names.dtl, VariableSet, InfoBlock, &error)) break;
    if (Ask(FileMessage(kavex::services::Msg().MsgFileCreateRetry, names.dtl, error), QString(),
            MB_YESNO | MB_ESCAPE_YES) != IDNO) {
      base.reset();
      break;
    }
  }
  FailedBlocks = 0;
  failureReported_ = false;
  if (!base) {
    // A recording without storage.
    DataFileName.clear();
    DataFileBase.clear();
    CloseLogFile();
    return;
  }
  DataFileBase = *base;
  DataFileName = names.dtl;
  fileSet_ = VariableSet;
  SLScope1->SetTitle(text);
  TitleText = text.left(60);
  if (!SnapshotDone && kavex::services::DataReadOk() == 1) {
    QString error;
    if (!dtl::WriteSnapshot(names.ps5, ParamImage, &error))
      ReportLater(
          FileMessage(LoggerText("Fehler beim Schreiben der Datei !", "Error writing file !"), names.ps5, error));
  }
  SnapshotDone = true;
  LMDSpeedButton2->setText(IdentText(Link().IdentBytes()));
  OpenErrorLog(names.txt);
}

void TForm8::ContinueInNewFile(bool rollover) {
  const QString text = dtl::DateTimeText(CurrentTime(), LocalFormat);
  const dtl::FileNames names = dtl::NamesFor(DataFileBase, dtl::Stamp(text));
  if (!rollover) {
    // The full blocks of the old set go into the old file; samples of an
    // unfinished block were taken with the old set and are dropped.
    JudgeWaitingSamples();
    waiting_.clear();
    SampleIndex = 0;
  }
  dtl::SetInfoTitle(InfoBlock, text);
  fileSet_ = VariableSet;
  QString error;
  if (!dtl::CreateDataFile(names.dtl, VariableSet, InfoBlock, &error)) {
    DataFileName.clear();
    ReportLater(FileMessage(LoggerText("Fehler beim Anlegen der Datei !", "Error creating file !"), names.dtl, error));
    return;
  }
  // Samples of a tick that runs meanwhile were taken with the old set.
  if (!rollover) ++resets_;
  DataFileName = names.dtl;
  SLScope1->SetTitle(text);
  TitleText = text.left(60);
}

void TForm8::AppendSampleBlock(dtl::TDataLogBlock& block) {
  if (DataFileName.isEmpty()) return;  // no storage
  qint64 records = 0;
  QString error;
  const dtl::AppendResult result = dtl::AppendBlock(DataFileName, block, records, &error);
  if (result != dtl::AppendResult::Ok) {
    ++FailedBlocks;
    if (!failureReported_) {
      failureReported_ = true;
      // The file keeps the blocks written before; sampling goes on unstored.
      ReportLater(
          FileMessage(LoggerText("Fehler beim Schreiben der Datei ! Die Aufzeichnung bis hierher bleibt erhalten, "
                                 "weitere Daten werden nicht gespeichert.",
                                 "Error writing file ! The recording so far is kept, no further data are stored."),
                      DataFileName, error));
    }
    return;
  }
  if (records >= dtl::kRolloverRecords) ContinueInNewFile(true);
}

// ---- START, STOP, Reset ---------------------------------------------------------------------

void TForm8::Start() {
  TickRef = Ticks();
  pendingMark_ = dtl::kMarkNone;
  LoggerStopped = false;
  NewFileRequested = false;
  SpeedButton1->setChecked(true);
  SpeedButton1->setText(QStringLiteral("STOP"));
  poll_.Start();
}

void TForm8::SpeedButton1Click() {
  if (!SpeedButton1->isChecked()) {
    Stopdatalog();
    return;
  }
  if (!VariablesLoaded) {
    Ask(LoggerText("Keine Variablen geladen, bitte jetzt laden, um zu starten",
                   "No variables loaded, please load now to start"),
        QStringLiteral("OK"), MB_ICONEXCLAMATION);
    if (!LoadSetFromMenu()) {
      SpeedButton1->setChecked(false);
      return;
    }
    if (NewFileRequested) {
      Ask(LoggerText("Bitte die Datei für die Aufzeichnung wählen (oder Abbrechen für keine Speicherung)",
                     "please select datafile for datalog (or quit for no storage)"),
          QStringLiteral("OK"), MB_ICONEXCLAMATION);
      NewDatafile();
    }
    SLScope1->SetTitle(dtl::DateTimeText(CurrentTime(), LocalFormat));
  } else if (NewFileRequested) {
    Ask(LoggerText("Bitte die Datei für die Aufzeichnung wählen (oder Abbrechen für keine Speicherung)",
                   "please select datafile for datalog(or quit for no storage)"),
        QStringLiteral("OK"), MB_ICONEXCLAMATION);
    NewDatafile();
  }
  Start();
}

void TForm8::Stopdatalog() {
  SpeedButton1->setText(QStringLiteral("START"));
  SpeedButton1->setChecked(false);
  LoggerStopped = true;
  TickRef = Ticks();
  poll_.Stop();
  // The last samples are judged by the quiet after them, once no byte of
  // their answers can come any more; inside another operation's wait, a
  // moment after it.
  Link().LetAnswersBeJudged(true);
  JudgeKnownSamples();
  if (!waiting_.empty())
    QTimer::singleShot(kavex::kReplyTailMs + 20, this, [this] {
      if (LoggerStopped) JudgeWaitingSamples();
    });
  if (shown_.dirty) ShowReadouts();
}

void TForm8::Button1Click() {
  if (Ask(LoggerText("Daten wirklich löschen ? (OK)", "really clear data ? (ok)"),
          LoggerText("Achtung !", "attention !"), MB_OKCANCEL_EXCL) != IDOK)
    return;
  // What was taken before is kept: the full blocks go into the file.
  JudgeWaitingSamples();
  ++resets_;
  NewFileRequested = true;
  poll_.Stop();
  LoggerStopped = true;
  RunTime = 0;
  DeltaSeconds = 0;
  SampleIndex = 0;
  waiting_.clear();
  fullBlocks_.clear();
  SLScope1->SetXRange(0, 10);
  SpeedButton1->setChecked(false);
  SpeedButton1->setText(QStringLiteral("START"));
  SLScope1->ClearAll();
}

// ---- activation and close ----------------------------------------------------------------------

void TForm8::FormActivate() {
  TakeUserLocale();
  const QString debug = QDir(kavex::services::ProgramDir()).filePath(QStringLiteral("Debug"));
  if (!QDir::setCurrent(debug)) {
    Ask(LoggerText("E/A-Fehler: ", "I/O error: ") + QDir::toNativeSeparators(debug),
        kavex::services::Msg().MsgCaptionError, MB_OK);
    return;
  }
  SetDefaultDialogFolder(QString());
  const QString type = Link().TypeCode();
  if (types::TypeOf(type).loggerTakesDefaultSet) {
    const QString name = varset::DefaultFileFor(type, types::TypeOf(type).NewerMap());
    if (!name.isEmpty()) DefaultVariableFile = name;
  }
  LMDSpeedButton1->setText(FixedText(WorkCurve.SpindleName, TextTrim::Trailing));
  LMDSpeedButton2->setText(IdentText(Link().IdentBytes()));
  // The set of an open recording stays; only an idle logger takes the default.
  if (RecordingOpen()) return;
  busy_ = true;
  varset::TVariableSetRecord set{};
  const QString defaultSet = QDir(debug).filePath(DefaultVariableFile);
  QString reason;
  if (varset::Load(defaultSet, set, &reason) == varset::LoadError::None) {
    VariableSet = set;
    Fillvariablen();
    ParseRows();
    VariablesLoaded = true;
  } else {
    Ask(FileMessage(kavex::services::Msg().MsgFileReadError, defaultSet, reason), ErrorCaption(), MB_OK);
  }
  busy_ = false;
}

void TForm8::FormClose() {
  const int answer = Ask(LoggerText("Aufzeichnung nach dem Schließen fortsetzen \"Ja\" oder mit \"Nein\" beenden ?",
                                    "Continue  with datalog when closed \"Yes\" or \"No\" stop datalog  ?"),
                         QString(), MB_YESNO);
  if (answer != IDYES) Stopdatalog();
}

void TForm8::SetComPort1Click() {
  ConverterLink& link = Link();
  kavex::services::EditText() = link.PortName();
  kavex::services::EnterText();
  const QString text = kavex::services::EditText();
  static const QRegularExpression comName(QStringLiteral("^COM[1-8]$"));
  bool valid = comName.match(text.toUpper()).hasMatch();
  if (!valid) valid = kavex::Link().ComPorts().contains(text);
  if (!valid) {
    Ask(kavex::services::Msg().MsgBadComName, kavex::services::Msg().MsgCaptionAttention, MB_ICONEXCLAMATION);
    return;
  }
  if (text == link.PortName()) return;
  // The recording pauses while the port changes (never under a sample: the
  // user's input does not run inside a wait) and goes on on the new one.
  const kavex::services::RecordingPause pause;
  link.ClosePort();
  link.SetPortName(text);
  link.OpenPort();
}

// ---- the sampling tick ---------------------------------------------------------------------------

void TForm8::PauseRecording(bool pause) {
  paused_ = pause;
  if (pause) {
    poll_.Halt();
    return;
  }
  if (LoggerStopped) return;
  // The time of the pause stays in the next sample's DeltaMs.
  pendingMark_ = dtl::kMarkPaused;
  Rearm();
}

void TForm8::Rearm() {
  if (LoggerStopped || busy_ || paused_ || rearmPosted_ || poll_.WaitingTurn() || Timer1->isActive()) return;
  // Posted behind the turn-free calls of consoles and panels whose ticks
  // wait for the link, so they go first.
  rearmPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        rearmPosted_ = false;
        if (!LoggerStopped && !busy_ && !paused_ && !poll_.WaitingTurn()) poll_.Restart();
      },
      Qt::QueuedConnection);
}

void TForm8::Timer1Timer() {
  Timer1->stop();
  if (LoggerStopped || busy_ || paused_) return;
  if (!Link().PortOpen()) {
    Stopdatalog();
    Ask(kavex::services::Msg().MsgSystemOffline, kavex::services::Msg().MsgCaptionError, MB_OK);
    return;
  }
  // While another window holds the link nothing is recorded for this tick,
  // and the next one runs when the link is free.
  if (poll_.RunInTurn([this] { Sample(); })) Rearm();
}

void TForm8::Sample() {
  const int resets = resets_;
  const int refusals = Link().BusyRefusals();
  // The words of the tick (their batch begins once the line has been quiet
  // for the look after the last answer), and the samples before, judged by
  // that quiet.
  auto w = std::make_unique<WaitingSample>();
  JudgeKnownSamples();
  w->newer = types::TypeOf(Link().TypeCode()).NewerMap();
  w->rows = VariableAddresses;
  // The rows are read in one batch, judged by what follows them: a stray
  // byte shifts every later answer of it, and the byte it pushes out shows
  // in the next exchange, or in the next tick's.
  for (int r = 0; r < varset::kRows; ++r) {
    const varset::VariableAddress a = w->rows[std::size_t(r)];
    if (a.Page != 0) w->read[std::size_t(r)] = w->words.Read(console::RowAddress(a.Page, a.Adr, w->newer));
  }
  w->words.Judge();
  // A request the link refused, or a Reset meanwhile: this tick recorded nothing.
  if (Link().BusyRefusals() != refusals || resets_ != resets) return;
  const std::uint32_t now = Ticks();
  const std::uint32_t diff = now - TickRef;
  TickRef = now;
  // The words go into the sample once they are judged good; until then it
  // keeps what its place held, and is not valid.
  dtl::TDataLogSample next = SampleBlock.Samples[SampleIndex];
  next.Valid = 0;
  // A gap the logger could not avoid (a pause, the link held by an
  // operation that does not share it) is marked in the sample after it.
  if (pendingMark_ != dtl::kMarkNone) next.Mark = pendingMark_;
  else next.Mark = diff > dtl::kGapMs ? dtl::kMarkGap : dtl::kMarkNone;
  pendingMark_ = dtl::kMarkNone;
  next.DeltaMs = static_cast<std::uint16_t>(diff & 0xFFFF);
  DeltaSeconds = diff / 1000.0;
  SampleBlock.Samples[SampleIndex] = next;
  if (next.Mark != dtl::kMarkNone) SLScope1->AddSpan(RunTime, RunTime + DeltaSeconds);
  RunTime += DeltaSeconds;
  w->block = blockNo_;
  w->index = SampleIndex;
  w->runTime = RunTime;
  w->cycleMs = diff;
  waiting_.push_back(std::move(w));
  if (++SampleIndex >= dtl::kSamplesPerBlock) {
    SampleIndex = 0;
    fullBlocks_.emplace_back(blockNo_++, SampleBlock);
    for (dtl::TDataLogSample& s : SampleBlock.Samples) s.Mark = 0;
  }
  // This tick's requests may have judged the samples before it; what waits
  // for long is judged now, after a look (once every few blocks' worth of
  // samples at most: a sample is known a tick later as a rule).
  JudgeKnownSamples();
  constexpr std::size_t kMostWaiting = 2 * dtl::kSamplesPerBlock;
  if (waiting_.size() > kMostWaiting) JudgeWaitingSamples();
}

void TForm8::JudgeKnownSamples() {
  while (!waiting_.empty() && waiting_.front()->words.Final()) {
    std::unique_ptr<WaitingSample> w = std::move(waiting_.front());
    waiting_.pop_front();
    FinishSample(*w);
  }
  WriteJudgedBlocks();
  // Asked again a little later, where no tick may come first (a recording
  // stopped, or another operation held the link just now).
  if (!waiting_.empty() && !judgeLater_.isActive()) judgeLater_.start(kavex::kReplyTailMs + 5);
}

void TForm8::JudgeWaitingSamples() {
  while (!waiting_.empty()) {
    std::unique_ptr<WaitingSample> w = std::move(waiting_.front());
    waiting_.pop_front();
    w->words.Decide();
    FinishSample(*w);
  }
  WriteJudgedBlocks();
}

dtl::TDataLogSample* TForm8::SampleOf(const WaitingSample& w) {
  if (w.block == blockNo_) return &SampleBlock.Samples[std::size_t(w.index)];
  for (auto& [no, block] : fullBlocks_)
    if (no == w.block) return &block.Samples[std::size_t(w.index)];
  return nullptr;
}

void TForm8::WriteJudgedBlocks() {
  while (!fullBlocks_.empty()) {
    const std::uint64_t no = fullBlocks_.front().first;
    for (const auto& w : waiting_)
      if (w->block == no) return;
    dtl::TDataLogBlock block = fullBlocks_.front().second;
    fullBlocks_.pop_front();
    AppendSampleBlock(block);
  }
}

void TForm8::FinishSample(WaitingSample& w) {
  dtl::TDataLogSample* sample = SampleOf(w);
  if (!sample) return;
  std::array<int, varset::kRows> state{};
  std::array<bool, 6> plotted{};
  bool valid = true;
  bool haveError = false;
  std::uint16_t errorWord = 0;
  for (int r = 0; r < varset::kRows; ++r) {
    const varset::VariableAddress a = w.rows[std::size_t(r)];
    if (a.Page == 0) {
      state[std::size_t(r)] = kUnused;
      if (r < 6) plotted[std::size_t(r)] = true;  // goes on flat
      continue;
    }
    const kavex::services::TickWord& t = w.read[std::size_t(r)];
    // A row counts as answered only when the batch was judged sound.
    if (!w.words.Good(t)) {
      state[std::size_t(r)] = kNoReply;
      valid = false;
      continue;
    }
    state[std::size_t(r)] = kAnswered;
    sample->Values[r] = t.value;
    if (console::IsStatusRow(a.Page, a.Adr, w.newer)) sample->StatusWord = t.value;
    if (r < 6) {
      double factor = 0;
      const QLineEdit* edit = Rows[std::size_t(r)].factor;
      if (varset::ReadFactor(edit->text(), factor, varset::SourceOf(edit))) {
        ChannelValue[std::size_t(r)] = factor * t.value;
        plotted[std::size_t(r)] = true;
      }
    }
    if (console::IsErrorRow(a.Page, a.Adr, w.newer)) {
      sample->ErrorWord = t.value;
      haveError = true;
      errorWord = t.value;
    }
  }
  sample->Valid = valid ? 1 : 0;
  // The log line is written with the sample; the boxes follow the read-outs.
  if (haveError) LogError(errorWord);
  for (int r = 0; r < varset::kRows; ++r)
    if (state[std::size_t(r)] == kAnswered) shown_.value[std::size_t(r)] = w.read[std::size_t(r)].value;
  shown_.status = shown_.error = false;
  for (int r = 0; r < varset::kRows; ++r) {
    if (state[std::size_t(r)] != kAnswered) continue;
    const varset::VariableAddress a = w.rows[std::size_t(r)];
    if (console::IsStatusRow(a.Page, a.Adr, w.newer)) {
      shown_.status = true;
      shown_.statusWord = w.read[std::size_t(r)].value;
    }
    if (console::IsErrorRow(a.Page, a.Adr, w.newer)) {
      shown_.error = true;
      shown_.errorWord = w.read[std::size_t(r)].value;
    }
  }
  shown_.state = state;
  shown_.cycleMs = w.cycleMs;
  shown_.dirty = true;
  if (DisplayIntervalMs <= 0 || sinceShown_.elapsed() >= DisplayIntervalMs) ShowReadouts();
  else if (!Timer2->isActive()) Timer2->start(int(DisplayIntervalMs - sinceShown_.elapsed()));
  if (SampleJudged) SampleJudged(*sample);
  if (!valid) return;  // a tick with a row that did not answer adds no point
  for (int k = 0; k < TSLScope::kChannels; ++k) {
    if (k > 0 && !ChannelBoxes[std::size_t(k)]->isChecked()) {
      if (SLScope1->PointCount(k) > 0) SLScope1->ClearChannel(k);
      continue;
    }
    if (plotted[std::size_t(k)]) SLScope1->AddPoint(k, w.runTime, ChannelValue[std::size_t(k)]);
  }
  const double r = std::round(w.runTime);
  if (std::fmod(r, 10.0) == 0 && SLScope1->XMin() != r) SLScope1->SetXRange(r, r + 10);
}

void TForm8::ShowReadouts() {
  Timer2->stop();
  sinceShown_.restart();
  if (!shown_.dirty) return;
  shown_.dirty = false;
  for (int r = 0; r < varset::kRows; ++r) {
    switch (shown_.state[std::size_t(r)]) {
      case kUnused: PaintName(r, kavex::monitor::Grey()); break;
      case kNoReply: PaintName(r, kavex::monitor::Red()); break;
      default:
        ShowWord(r, shown_.value[std::size_t(r)]);
        PaintName(r, QColor(0, 255, 0));
        break;
    }
  }
  if (shown_.status) Fillstatus(shown_.statusWord);
  if (shown_.error) kavex::monitor::Fillfehler(ErrorBoxes, shown_.errorWord);
  Panel11->setText(QString::number(shown_.cycleMs));
  Panel11->SetColor(FailedBlocks > 0 ? kavex::monitor::Red() : QColor());
}
