/*
 * Runs the automatic measurement of one spindle curve slot on the converter. Each activation runs
 * Prepare, which checks readiness, shows the instructions, checks the type, reloads slot
 * CurrentCurveNo into WorkCurve, writes backup files and optionally takes a template file. Panel1
 * (measurement) and LMDSpeedButton2 (test run) start their work through RunSequence on the
 * converter link, and the Io adapter forwards AutomaticMeasurement's calls to Spindle and to the
 * row, options and point writes. On leaving, Leave either keeps the measured curve (slot, optional
 * file, converter) or restores the timestamped backup. The flags open_, prepared_, skipLeave_,
 * backupWritten_, closeWanted_, CloseHandled and QuitDone coordinate activation, sequences and
 * closing.
 */
#include "curves/spindleautomatic.h"

#include <QButtonGroup>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMenuBar>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <algorithm>

#include "common/curverecord.h"
#include "common/eventpump.h"
#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/paramimage.h"
#include "common/typecodes.h"
#include "curves/automaticwrite.h"
#include "curves/curvefile.h"
#include "curves/curvevalues.h"
#include "curves/howto.h"
#include "curves/sp_1.h"
#include "curves/testrunplot.h"
#include "curves/unit11.h"
#include "link/converterlink.h"
#include "platform/inputgate.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

TFormSpindleAutomatic* FormSpindleAutomatic = nullptr;
// Name of the latest timestamped backup, set in Prepare.
QString BackupFileName;

using kavex::curves::AutoText;
using kavex::curves::TestRunPlot;

namespace {
// Rows of the curve record.
constexpr int kAutoRowSpeed = 0, kAutoRowRampUp = 1, kAutoRowRampDown = 2, kAutoRowVoltageNoLoad = 5,
              kAutoRowVoltageFullLoad = 6, kAutoRowVectorFull = 7, kAutoRowVectorNoLoad = 12;
// Points per curve row; index kAutoPoints - 1 (14) is the last point, which Fillform shows.
constexpr int kAutoPoints = 15;
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

using kavex::services::Msg;
// Any language other than 1 maps to 0, which selects the German texts below.
int Lang() { return kavex::services::Language() == 1 ? 1 : 0; }

void ShowAuto(AutoText t) {
  kavex::MessageBox(kavex::curves::AutomaticText(t, Lang()), kavex::curves::AutomaticCaption(t, Lang()),
                    kavex::MB_ICONEXCLAMATION);
}

// The entries show in the format they are read in: the interface language's.
QString Number(double v) {
  return kavex::FormatCurveFloat(v, 3, 2, true, kavex::TypedNumberFormat(kavex::NumberLanguage()));
}
}  // namespace

// Two-digit day, month, four-digit year, then hours, minutes, seconds, all joined by underscores,
// so the name has no colons and sorts by time within a day.
QString MakeBackupFileName(const QDateTime& when) {
  // Fixed digits and separators: nothing from the locale reaches the path.
  return QLocale::c().toString(when, QStringLiteral("dd_MM_yyyy HH_mm_ss")) + QStringLiteral("_current.skp");
}

// ---- the measurement's view of the converter and the window ---------------------------

class TFormSpindleAutomatic::Io : public kavex::curves::AutomaticIo {
 public:
  // Holds only a reference to the window; Panel1Click creates it on the stack for one run.
  explicit Io(TFormSpindleAutomatic& w) : w_(w) {}
  void fragestatus() override { w_.Spindle.fragestatus(); }
  bool CmdAutomaticMode() override { return w_.CmdAutomaticMode(); }
  void writeRow(int row) override { w_.WriteRow(row); }
  void writeOptions() override { w_.writeOptions(); }
  void write_V_L_Zero_spannung(int point) override { w_.write_V_L_Zero_spannung(point); }
  void setdrehzahl(int rpm) override { w_.Spindle.setdrehzahl(rpm); }
  void startspindel() override { w_.Spindle.startspindel(); }
  void stopspindel() override { w_.Spindle.stopspindel(); }
  double SpindelStrom() override { return w_.Spindle.SpindelStrom(); }
  std::uint16_t DeltaPhi() override { return w_.Spindle.DeltaPhi(); }
  VectorReads ReadVector(int samples) override {
    std::vector<std::uint16_t> values;
    const bool sound = w_.Spindle.ReadVector(samples, values);
    // The values come back together with whether the read was sound, so the measurement can reject
    // a bad sample.
    return VectorReads::Of(values, sound);
  }
  void Sleep(int ms) override { kavex::curves::Sleep(ms); }
  void Message(AutoText t) override { ShowAuto(t); }
  void ShowReady(bool ready) override { w_.ShowReady(ready); }
  // The sums are computed before the copy, so the image slot never holds a curve with stale sums.
  // ReloadQuietly brings the hidden editor into step without dialogs.
  void StoreIntoSlot() override {
    kavex::BerechnePrfSum(WorkCurve);
    ParamImage.Curve(CurrentCurveNo) = WorkCurve;
    if (Formkennlinien) Formkennlinien->ReloadQuietly();
  }
  void MakeChecksums() override { kavex::services::MakeChecksums(); }

 private:
  TFormSpindleAutomatic& w_;
};

// ---- the window ------------------------------------------------------------------------------

TFormSpindleAutomatic::TFormSpindleAutomatic() : KavexForm(QStringLiteral("FormSpindleAutomatic")) {
  SetCaption(QStringLiteral("Automatic Spindle Manager"));
  Spindle.FixedCurrentRegister = true;
  KeyPreview = true;
  BuildControls();
  OpenDialog1.presetName = QString::fromLatin1(kavex::kCurvePresetName);
  SaveDialog1.presetName = QString::fromLatin1(kavex::kCurvePresetName);
  SaveDialog1.save = true;
  // Status and error words reported by Spindle go straight into the status panel.
  Spindle.OnStatus = [this](std::uint16_t w) { Status.Fillstatus(w); };
  Spindle.OnError = [this](std::uint16_t w) { Status.Fillfehler(w); };
}

TFormSpindleAutomatic::~TFormSpindleAutomatic() = default;

void TFormSpindleAutomatic::BuildControls() {
  auto* grid = new QGridLayout(this);
  auto* menu = new QMenuBar(this);
  menu->setObjectName(QStringLiteral("MainMenu1"));
  File1 = menu->addMenu(QStringLiteral("File"));
  File1->setObjectName(QStringLiteral("File1"));
  Quit1 = File1->addAction(QStringLiteral("&Quit"));
  Quit1->setObjectName(QStringLiteral("Quit1"));
  Howto1 = menu->addAction(QStringLiteral("How to screen on/off"));
  Howto1->setObjectName(QStringLiteral("Howto1"));
  grid->setMenuBar(menu);

  int row = 0;
  // Every entry shows at least nine digits (a speed, a current with its
  // decimals) whatever room the layout would leave it.
  const int entryWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("000000,00")) + 16;
  auto edit = [&](const char* name, const char* label) {
    auto* l = new QLabel(QString::fromUtf8(label), this);
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(entryWidth);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    ++row;
    return e;
  };
  Edit1 = edit("Edit1", "Spindlename:");
  Edit1->setMaxLength(32);
  // The name field gets room for 20 characters but accepts the full 32 of the record's name.
  Edit1->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QString(20, QLatin1Char('x'))) + 16);
  Edit7 = edit("Edit7", "Min rpm:");
  Edit8 = edit("Edit8", "Max rpm:");
  Edit5 = edit("Edit5", "Current limit:");
  Edit3 = edit("Edit3", "Nominal current:");
  Edit4 = edit("Edit4", "Current Overload:");
  Edit6 = edit("Edit6", "Spindle voltage:");
  Edit2 = edit("Edit2", "----->at speed?");
  Edit9 = edit("Edit9", "No load voltage:");
  Edit10 = edit("Edit10", "Ramp up:");
  Edit11 = edit("Edit11", "Ramp down:");
  // Fillform never writes the ramps, so these defaults, or the user's values, survive reloads.
  Edit10->setText(QStringLiteral("12000"));
  Edit11->setText(QStringLiteral("12000"));

  Label1 = new QLabel(QStringLiteral("poles:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  auto radio = [this](const char* name, const char* text) {
    auto* r = new QRadioButton(QString::fromLatin1(text), this);
    r->setObjectName(QString::fromLatin1(name));
    return r;
  };
  Pol_2 = radio("Pol_2", "2");
  Pol_4 = radio("Pol_4", "4");
  // The group ids are pole counts (Pol_6 shows and carries 8). Fillform compares an id with
  // WorkCurve.Poles, and Entries reads checkedId as the pole count.
  Pol_6 = radio("Pol_6", "8");
  PolesGroup = new QButtonGroup(this);
  PolesGroup->addButton(Pol_2, 2);
  PolesGroup->addButton(Pol_4, 4);
  PolesGroup->addButton(Pol_6, 8);
  auto* poles = new QHBoxLayout();
  poles->addWidget(Label1);
  poles->addWidget(Pol_2);
  poles->addWidget(Pol_4);
  poles->addWidget(Pol_6);
  grid->addLayout(poles, row++, 0, 1, 2);
  auto check = [this](const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromLatin1(text), this);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  CheckBox1p = check("CheckBox1p", "PTC");
  CheckBox2p = check("CheckBox2p", "Speed sensor");
  CheckBox4p = check("CheckBox4p", "DC Motor");
  // Only shows the editor's DC flag; the user cannot change it here.
  CheckBox4p->setEnabled(false);
  grid->addWidget(CheckBox1p, row++, 0, 1, 2);
  grid->addWidget(CheckBox2p, row++, 0, 1, 2);
  grid->addWidget(CheckBox4p, row++, 0, 1, 2);

  auto* chart = new QChart();
  plot_ = std::make_unique<TestRunPlot>(chart);
  // Beside the entries, the buttons and the status panel on a screen of
  // 1280 pixels: the legend stands beside the plot.
  plot_->PlaceLegendBeside();
  Chart1 = new QChartView(chart, this);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setMinimumSize(plot_->MinimumChartWidth(), 400);
  // Pairs Series1..Series6 with the plot's series, e.g. Series3 is NoLoadVoltage.
  const TestRunPlot::Series order[6] = {TestRunPlot::RunUp,         TestRunPlot::FullLoadVoltage,
                                        TestRunPlot::NoLoadVoltage, TestRunPlot::VectorLow,
                                        TestRunPlot::VectorHigh,    TestRunPlot::RunDown};
  QLineSeries** members[6] = {&Series1, &Series2, &Series3, &Series4, &Series5, &Series6};
  for (int i = 0; i < 6; ++i) {
    *members[i] = plot_->LineSeries(order[i]);
    (*members[i])->setObjectName(QStringLiteral("Series%1").arg(i + 1));
  }
  // row now counts every entry row, so the chart spans them all in column 2.
  grid->addWidget(Chart1, 0, 2, row, 1);

  auto button = [this](const char* name, const QString& text) {
    auto* b = new kavex::TPanel(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
  };
  Panel1 = button("Panel1", QStringLiteral("Start Automatic"));
  // Stays disabled until Prepare has written the backup.
  Panel1->setEnabled(false);
  LMDSpeedButton1 = button("LMDSpeedButton1", QStringLiteral("Stop spindle"));
  LMDSpeedButton2 = button("LMDSpeedButton2", QStringLiteral("Test Run"));
  LMDSpeedButton3 = button("LMDSpeedButton3", QStringLiteral("Quit and Save Diagram"));
  // Shown only after a measurement ends Finished.
  LMDSpeedButton3->hide();
  Panel2 = button("Panel2", QStringLiteral("Ready"));
  Panel2->SetColor(kLime);
  Status = kavex::curves::BuildStatusPanel(this, false);
  follower_ = new kavex::curves::StatusFollower(Spindle, this);
  auto* side = new QVBoxLayout();
  for (QWidget* w :
       {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(LMDSpeedButton1), static_cast<QWidget*>(LMDSpeedButton2),
        static_cast<QWidget*>(LMDSpeedButton3), static_cast<QWidget*>(Panel2), Status.Panel3})
    side->addWidget(w);
  side->addStretch(1);
  grid->addLayout(side, 0, 3, row, 1);

  connect(Panel1, &QPushButton::clicked, this, &TFormSpindleAutomatic::Panel1Click);
  kavex::DeclareStopControl(LMDSpeedButton1, this, [this] { LMDSpeedButton1Click(); }, {Panel1, LMDSpeedButton2});
  connect(LMDSpeedButton2, &QPushButton::clicked, this, &TFormSpindleAutomatic::LMDSpeedButton2Click);
  connect(LMDSpeedButton3, &QPushButton::clicked, this, &TFormSpindleAutomatic::LMDSpeedButton3Click);
  connect(Quit1, &QAction::triggered, this, &TFormSpindleAutomatic::Quit1Click);
  connect(Howto1, &QAction::triggered, this, &TFormSpindleAutomatic::Howto1Click);
}

void TFormSpindleAutomatic::ShowReady(bool ready) {
  Panel2->SetColor(ready ? kLime : kRed);
  Panel2->setText(ready ? QStringLiteral("Ready!") : QStringLiteral("Not Ready!"));
}

// ReplyOk is cleared first, so a status request that did not run leaves it at 0 and reads as not
// ready. Ready needs reply 1 and the NotReady bit clear.
bool TFormSpindleAutomatic::ReadyQuery() {
  // A link held by another operation counts as no answer.
  Spindle.ReplyOk = 0;
  kavex::Link().StartCommand([this] { Spindle.fragestatus(); });
  return Spindle.ReplyOk == 1 && (Spindle.StatusWord & kavex::curves::kBitNotReady) == 0;
}

void TFormSpindleAutomatic::HideInstructions() {
  if (Form10) Form10->Hide();
  if (Howto_D) Howto_D->Hide();
}

// ---- activation ----------------------------------------------------------------------------

void TFormSpindleAutomatic::FormActivate() {
  // The instruction window shown below re-activates this window when it
  // closes: that must not show it again.
  if (activating_) return;
  activating_ = true;
  // open_ is false only after FormClose, so the resets run once per opening, not on
  // re-activations.
  if (!open_) {
    // A new opening starts with nothing measured, handled or aborted.
    open_ = true;
    DiagramFinished = 0;
    CloseHandled = 0;
    QuitDone = 0;
    Spindle.AbortFlag = 0;
    LMDSpeedButton3->hide();
    prepared_ = false;
    skipLeave_ = false;
    backupWritten_ = false;
    backupPath_.clear();
    Panel1->setEnabled(false);
  }
  // Runs on every activation; the AutomaticActive check inside stops repeats within one opening.
  Prepare();
  activating_ = false;
}

void TFormSpindleAutomatic::Prepare() {
  // 1.
  const bool ready = ReadyQuery();
  ShowReady(ready);
  if (!ready) ShowAuto(AutoText::NotReady);
  // 2.
  kavex::KavexForm* howto = Lang() == 1 ? static_cast<kavex::KavexForm*>(Howto_D) : Form10;
  if (howto) {
    howto->ShowModal();
    howto->Hide();
  }
  if (kavex::services::MainWindowVisible()) {
    kavex::services::SetMainWindowVisible(false);
    // Remembered so that FormClose shows the main window again only when this window hid it.
    hidMainWindow_ = true;
  }
  // 3.
  if (!kavex::types::TypeOf(kavex::Link().TypeCode()).automaticMeasurement) {
    kavex::MessageBox(Lang() == 1 ? QStringLiteral("The automatic only works with Kavex0875 or later types")
                                  : QStringLiteral("Die Einmessautomatik läuft nur mit Kavex0875 oder höher!"),
                      QString(), kavex::MB_OK);
    // Leaves prepared_ false, so Leave keeps or restores nothing and Panel1 stays disabled.
    return;
  }
  // 4., 5.
  CurrentCurveNo = kavex::services::CurrentCurve();
  // Set to 1 further down in this method, so a later activation of the same opening returns here,
  // before the backups and the template question.
  if (kavex::services::AutomaticActive() != 0) return;
  prepared_ = true;
  // 6.
  if (Formkennlinien) Formkennlinien->ReloadQuietly();
  // 7.
  if (!QDir::setCurrent(kavex::CurveFolder(kavex::services::ProgramDir())))
    Msg().ShowMsg(Msg().MsgDirectoryNotFound, Msg().MsgCaptionAttention, kavex::MB_ICONEXCLAMATION);
  // Both dialogs start in the current folder, which is the curve folder unless changing to it
  // failed.
  OpenDialog1.folder = SaveDialog1.folder = QDir::currentPath();
  // 8.
  PathBuffer = kavex::CurveFileNameSlot(CurrentCurveNo);
  if (Formkennlinien) Formkennlinien->ReloadQuietly();
  // Magic and sums are set before the curve goes to the backup files below.
  kavex::SetCurveMagic(WorkCurve);
  kavex::BerechnePrfSum(WorkCurve);
  // 9.
  WriteWithRetry(QString::fromLatin1(CurrentBackupFile), WorkCurve);
  if (Formkennlinien) Formkennlinien->SetCaption(QStringLiteral("Spindel Nr.:") + QString::number(CurrentCurveNo));
  // The slot's file name now names CurrentBackupFile, whether or not that write succeeded.
  kavex::SetCurveFileNameSlot(CurrentCurveNo, QString::fromLatin1(CurrentBackupFile));
  // 10.
  BackupFileName = MakeBackupFileName(QDateTime::currentDateTime());
  PathBuffer = kavex::CutCurveFileName(BackupFileName);
  // Absolute now, so Restore reads the same file even if the current folder changes later.
  backupPath_ = QDir::current().absoluteFilePath(BackupFileName);
  backupWritten_ = WriteWithRetry(BackupFileName, WorkCurve);
  // Without the backup a measurement could not be undone.
  Panel1->setEnabled(backupWritten_);
  // 11.
  kavex::services::AutomaticActive() = 1;
  // 12.
  const bool useCurrent =
      kavex::MessageBox(Lang() == 1 ? QStringLiteral("Use the current diagram as template ?")
                                    : QStringLiteral("Soll die aktuelle Kennlinie als Vorlage genommen werden?"),
                        QString(), kavex::MB_YESNO) == kavex::IDYES;
  // Answering no takes a template from a file; cancelling the dialog returns without Fillform.
  if (!useCurrent) {
    const std::optional<QString> path = kavex::FileDialog(OpenDialog1);
    if (!path) return;
    // Read into a local first, so a bad file leaves WorkCurve and the slot untouched.
    TCurveRecord sample{};
    const kavex::RecordReadResult r = kavex::ReadCurveFile(*path, sample);
    if (!r.ok()) {
      Msg().ShowMsg(kavex::FileMessage(
                        r.status == kavex::RecordReadStatus::BadMagic ? Msg().MsgNotParamFile : Msg().MsgFileReadError,
                        *path, r.error),
                    Msg().MsgCaptionError, kavex::MB_ICONEXCLAMATION);
      // Nothing was stored or written: leaving has nothing to keep or restore.
      skipLeave_ = true;
      Close();
      return;
    }
    WorkCurve = sample;
    PathBuffer = kavex::CutCurveFileName(*path);
    // The template replaces the slot at once and goes to the converter; a failed write only marks
    // the image modified.
    ParamImage.Curve(CurrentCurveNo) = WorkCurve;
    if (Formkennlinien) Formkennlinien->ReloadQuietly();
    WriteSlotToConverter();
  }
  // 13.
  if (Formkennlinien) Formkennlinien->ReloadQuietly();
  ShowReady(ReadyQuery());
  Fillform();
}

// Repeats the write until it succeeds (true) or the user answers yes to give up (false).
bool TFormSpindleAutomatic::WriteWithRetry(const QString& path, const TCurveRecord& curve) {
  for (;;) {
    QString error;
    if (kavex::WriteCurveFile(path, curve, &error)) return true;
    if (Msg().ShowMsg(kavex::FileMessage(Msg().MsgFileCreateRetry, path, error), Msg().MsgCaptionError,
                      kavex::MB_YESNO | kavex::MB_ESCAPE_YES) == kavex::IDYES)
      return false;
  }
}

void TFormSpindleAutomatic::Fillform() {
  plot_->Clear();
  // The name without the blanks that pad it to 32 characters (they come back
  // when the name is stored), shown from its start.
  QString name = Formkennlinien ? Formkennlinien->Edit1->text() : kavex::FixedText(WorkCurve.SpindleName);
  while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  Edit1->setText(name);
  Edit1->setCursorPosition(0);
  // Speeds are stored in tens of rpm: MinSpeed 600 shows as 6000.
  Edit7->setText(QString::number(WorkCurve.MinSpeed * 10));
  Edit8->setText(QString::number(WorkCurve.MaxSpeed * 10));
  // Currents are stored in hundredths: RatedCurrent 1250 shows as 12.5 (in the interface's number
  // format).
  Edit5->setText(Number(WorkCurve.RatedCurrent / 100.0));
  Edit3->setText(Number(WorkCurve.CurrentDisplay100[kAutoPoints - 1] / 100.0));
  Edit4->setText(Number(WorkCurve.CurrentOverload[kAutoPoints - 1] / 100.0));
  // Voltage is in tenths: 4000 gives 400 V, and the no-load entry is preset to half of it, 200.
  const double voltage = WorkCurve.VoltageFullLoad[kAutoPoints - 1] / 10.0;
  Edit6->setText(Number(voltage));
  Edit9->setText(Number(voltage / 2));
  CheckBox4p->setChecked(Formkennlinien && Formkennlinien->DcFlag());
  // With exclusivity off every button can end unchecked when Poles matches no id (for example 6);
  // exclusivity is then restored.
  PolesGroup->setExclusive(false);
  for (QAbstractButton* b : PolesGroup->buttons()) b->setChecked(PolesGroup->id(b) == WorkCurve.Poles);
  PolesGroup->setExclusive(true);
  // Bit 0 is the PTC and bit 1 the speed sensor; Leave writes the same two bits back.
  CheckBox1p->setChecked((WorkCurve.Options & 1) != 0);
  CheckBox2p->setChecked((WorkCurve.Options & 2) != 0);
  // The "at speed" entry starts at the maximum speed.
  Edit2->setText(Edit8->text());
  kavex::curves::PlotReference(*plot_, WorkCurve);
}

kavex::curves::AutomaticEntries TFormSpindleAutomatic::Entries() const {
  kavex::curves::AutomaticEntries e;
  e.name = Edit1->text();
  e.minRpm = Edit7->text();
  e.maxRpm = Edit8->text();
  e.currentLimit = Edit5->text();
  e.nominalCurrent = Edit3->text();
  e.overload = Edit4->text();
  e.spindleVoltage = Edit6->text();
  e.atSpeed = Edit2->text();
  e.noLoadVoltage = Edit9->text();
  e.rampUp = Edit10->text();
  e.rampDown = Edit11->text();
  // checkedId is -1 when no button is checked, which becomes 0.
  e.poles = PolesGroup->checkedId() > 0 ? PolesGroup->checkedId() : 0;
  e.ptc = CheckBox1p->isChecked();
  e.speedSensor = CheckBox2p->isChecked();
  return e;
}

// ---- the measurement ---------------------------------------------------------------------------

void TFormSpindleAutomatic::Panel1Click() {
  // Refused while a sequence of this window or another command holds the
  // link: nothing changes, neither the finished measurement nor the stop
  // (another command's refusal is said).
  if (Running()) return;
  if (kavex::Link().CommandRunning()) {
    kavex::services::SayLinkBusy();
    return;
  }
  // The entries first: nothing goes to the converter when one is wrong.
  const kavex::curves::EntryCheck check = kavex::curves::CheckEntries(Entries(), kavex::NumberLanguage());
  if (check.error == kavex::curves::EntryError::InvalidNumber) {
    Msg().ShowMsg(Msg().MsgInvalidNumber, Msg().MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    return;
  }
  if (check.error == kavex::curves::EntryError::MaxRpmTooLow) {
    kavex::MessageBox(kavex::curves::AutomaticText(AutoText::MaxRpmTooLow, Lang()).arg(check.lastSpeedRpm),
                      kavex::curves::AutomaticCaption(AutoText::MaxRpmTooLow, Lang()), kavex::MB_ICONEXCLAMATION);
    return;
  }
  // Copied into the lambda, so the run uses the values checked now even if the entries are edited
  // while it runs.
  const kavex::curves::BasicData data = *check.data;
  // The user starts again.
  kavex::Link().ClearStopLatch();
  Panel1->setEnabled(false);
  // measuring_ stays true until the body has ended, which makes Running() refuse a second start.
  RunSequence(measuring_, [this, data] {
    DiagramFinished = 0;
    // The measurement lets the user act between its requests: "Stop
    // spindle" is taken at once.
    kavex::SequenceScope sequence(kavex::Sharing::LendBetweenRequests);
    Io io(*this);
    // The run fills WorkCurve and the plot; only a Finished end allows keeping the curve and shows
    // "Quit and Save Diagram".
    kavex::curves::AutomaticMeasurement run(io, Spindle, WorkCurve, *plot_);
    if (run.Run(data) == kavex::curves::RunEnd::Finished) {
      DiagramFinished = 1;
      LMDSpeedButton3->show();
    }
  });
}

void TFormSpindleAutomatic::RunSequence(bool& running, const std::function<void()>& body) {
  // Set before StartCommand, so Running() is already true while the command is being started.
  running = true;
  const auto start = kavex::Link().StartCommand([this, &running, body] {
    // A window already hidden, or a stop latched before the body starts, skips the work but still
    // ends the sequence.
    if (isVisible() && !kavex::Link().StopLatched()) {
      kavex::SetStopWindow(this, true);
      body();
      kavex::SetStopWindow(this, false);
    }
    running = false;
    SequenceEnded();
  });
  if (start == kavex::ConverterLink::Start::Refused) {
    // Another command holds the link: nothing ran, and the user is told.
    running = false;
    SequenceEnded();
    kavex::services::SayLinkBusy();
  }
}

// Panel1 comes back only when the backup exists. A close asked for during the sequence
// (FormCloseQuery) is carried out here once the link is free.
void TFormSpindleAutomatic::SequenceEnded() {
  Panel1->setEnabled(backupWritten_);
  if (!closeWanted_) return;
  closeWanted_ = false;
  // The keep-or-restore write needs the link this sequence held.
  kavex::curves::WhenLinkFree(this, [this] {
    if (isVisible()) Close();
  });
}

void TFormSpindleAutomatic::LMDSpeedButton1Click() {
  // The stop goes out first; follower_ then keeps the status panel in step while the spindle runs
  // down.
  Spindle.StopButton();
  follower_->Start();
  // Pressed while an automatic-mode write is open, the box waits for its
  // close, so that the pollers are not kept out while it waits for the user.
  kavex::WhenLinkCanBeLent([] { ShowAuto(AutoText::UserBreak); });
}

void TFormSpindleAutomatic::LMDSpeedButton2Click() {
  if (Running()) return;
  if (kavex::Link().CommandRunning()) {
    kavex::services::SayLinkBusy();
    return;
  }
  // The user starts again.
  kavex::Link().ClearStopLatch();
  RunSequence(testRunning_, [this] { kavex::curves::RunTestRun(Spindle, *plot_, WorkCurve); });
}

void TFormSpindleAutomatic::LMDSpeedButton3Click() { Close(); }

void TFormSpindleAutomatic::Howto1Click() {
  kavex::KavexForm* howto = Lang() == 1 ? static_cast<kavex::KavexForm*>(Howto_D) : Form10;
  if (!howto) return;
  if (howto->Visible()) howto->Hide();
  else howto->Show();
}

// ---- leaving --------------------------------------------------------------------------------------

bool TFormSpindleAutomatic::Restore() {
  TCurveRecord backup{};
  const kavex::RecordReadResult r = kavex::ReadCurveFile(backupPath_, backup);
  if (!r.ok()) {
    Msg().ShowMsg(kavex::FileMessage(
                      r.status == kavex::RecordReadStatus::BadMagic ? Msg().MsgNotParamFile : Msg().MsgFileReadError,
                      backupPath_, r.error),
                  Msg().MsgCaptionError, kavex::MB_ICONEXCLAMATION);
    return false;
  }
  WorkCurve = backup;
  // PathBuffer names the timestamped backup, or the template file when one was loaded.
  kavex::SetCurveFileNameSlot(CurrentCurveNo, PathBuffer);
  kavex::BerechnePrfSum(WorkCurve);
  ParamImage.Curve(CurrentCurveNo) = WorkCurve;
  kavex::services::MakeChecksums();
  if (Formkennlinien) Formkennlinien->ReloadQuietly();
  WriteSlotToConverter();
  return true;
}

void TFormSpindleAutomatic::WriteSlotToConverter() {
  if (!kavex::services::WriteCurveToConverter(CurrentCurveNo)) kavex::services::MarkModified();
}

bool TFormSpindleAutomatic::Leave() {
  // Only what this opening prepared is kept or restored.
  if (!prepared_ || skipLeave_) return true;
  // An unfinished measurement is never kept, and the user is not asked.
  if (DiagramFinished == 0) {
    kavex::MessageBox(
        Lang() == 1
            ? QStringLiteral("Diagram not finished and cannot be stored, the previous diagram will be restored then "
                             "re-start automatic!")
            : QStringLiteral("Die Kennlinienist nicht vollständig und kann nicht geschrieben werden, die "
                             "vorhergehende Kennlinie wird wiederhergestellt, dann Automatik erneut starten!"),
        Lang() == 1 ? QStringLiteral("Error!") : QStringLiteral("Error"), kavex::MB_ICONEXCLAMATION);
    return Restore();
  }
  // Only bits 0 and 1 are replaced: Options 12 with only PTC checked becomes 13.
  WorkCurve.Options = static_cast<std::uint16_t>((WorkCurve.Options & ~3u) | (CheckBox1p->isChecked() ? 1 : 0) |
                                                 (CheckBox2p->isChecked() ? 2 : 0));
  const bool keep =
      kavex::MessageBox(Lang() == 1 ? QStringLiteral("Should this diagram be used (if not- the previous will be "
                                                     "re-stored)?")
                                    : QStringLiteral("Soll die ermittelte Kennlinie verwendet werden (wenn nicht wird "
                                                     "die vorhergehende wiederhergestellt)?"),
                        QString(), kavex::MB_YESNO) == kavex::IDYES;
  if (!keep) return Restore();
  // The curve goes into the slot before the save dialog, so cancelling the dialog still keeps it
  // in the image and the converter.
  kavex::BerechnePrfSum(WorkCurve);
  kavex::services::MakeChecksums();
  ParamImage.Curve(CurrentCurveNo) = WorkCurve;
  if (const std::optional<QString> path = kavex::FileDialog(SaveDialog1)) {
    // The slot's file name changes only when the file was actually written.
    if (WriteWithRetry(*path, WorkCurve)) kavex::SetCurveFileNameSlot(CurrentCurveNo, *path);
  }
  kavex::BerechnePrfSum(WorkCurve);
  kavex::services::MakeChecksums();
  WriteSlotToConverter();
  return true;
}

bool TFormSpindleAutomatic::FormCloseQuery() {
  // During a sequence the close is refused; closeWanted_ lets SequenceEnded close the window once
  // the spindle stop has ended the sequence.
  if (!Running()) return true;
  // The spindle stops first; the window closes when the sequence has ended.
  closeWanted_ = true;
  Spindle.StopButton();
  return false;
}

void TFormSpindleAutomatic::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key != kavex::VK_ESCAPE) return;
  key = 0;
  Close();
}

void TFormSpindleAutomatic::Quit1Click() {
  // Leaving waits for the sequence: Esc or the close box stop it first.
  if (Running()) return;
  if (!Leave()) return;  // the backup could not be read: the window stays open
  HideInstructions();
  kavex::services::AutomaticActive() = 0;
  // Tells FormClose that Leave already ran, so it is not asked twice.
  QuitDone = 1;
  Close();
}

void TFormSpindleAutomatic::FormClose() {
  // A close by Esc or the close box runs Leave here, once per opening because of CloseHandled, and
  // the window closes whatever Leave returns.
  if (CloseHandled == 0 && QuitDone == 0) Leave();
  CloseHandled = 1;
  if (hidMainWindow_) kavex::services::SetMainWindowVisible(true);
  hidMainWindow_ = false;
  HideInstructions();
  kavex::services::AutomaticActive() = 0;
  // The next activation then counts as a new opening and resets the flags.
  open_ = false;
}

// ---- automatic-mode writes ---------------------------------------------------------------------

bool TFormSpindleAutomatic::CmdAutomaticMode() { return kavex::curves::EnterAutomaticMode(); }

// Sends only the first kRowBlockSize bytes of the block; Spindle.ReplyOk receives the outcome.
void TFormSpindleAutomatic::writebuffer(std::uint16_t address, std::span<const std::uint8_t> block) {
  kavex::curves::AutomaticTransaction(kavex::kCmdOpenRowWrite, address, block.first(kavex::curves::kRowBlockSize),
                                      Spindle.ReplyOk);
}

void TFormSpindleAutomatic::writebuffer_Optionen(std::span<const std::uint8_t> block) {
  kavex::curves::AutomaticTransaction(kavex::kCmdOpenOptionsWrite, kavex::curves::kOptionsAddress,
                                      block.first(kavex::curves::kRowBlockSize), Spindle.ReplyOk);
}

void TFormSpindleAutomatic::writebuffer_V_L(int point, std::span<const std::uint8_t> block) {
  // Point writes send the shorter kPointBlockSize part of the block, to the address of that point.
  kavex::curves::AutomaticTransaction(kavex::kCmdOpenPointWrite, kavex::curves::AutomaticPointAddress(point),
                                      block.first(kavex::curves::kPointBlockSize), Spindle.ReplyOk);
}

void TFormSpindleAutomatic::WriteRow(int row) {
  // Zero-initialised, so bytes BuildRowBlock does not set go out as zero.
  kavex::curves::AutomaticBlock block{};
  kavex::curves::BuildRowBlock(WorkCurve, row, block.data());
  writebuffer(kavex::curves::AutomaticRowAddress(row), block);
}

// Row 0 (speeds) and row 12 (vector at no load) are written like any other row.
void TFormSpindleAutomatic::writeDrehzahlpunkt() { WriteRow(kAutoRowSpeed); }
void TFormSpindleAutomatic::writeVektorleer() { WriteRow(kAutoRowVectorNoLoad); }

void TFormSpindleAutomatic::writeOptions() {
  kavex::curves::AutomaticBlock block{};
  kavex::curves::BuildOptionsBlock(WorkCurve, block.data());
  writebuffer_Optionen(block);
}

void TFormSpindleAutomatic::write_V_L_Zero_spannung(int point) {
  kavex::curves::AutomaticBlock block{};
  kavex::curves::BuildPointBlock(WorkCurve, point, block.data());
  writebuffer_V_L(point, block);
}
