/*
 * Shows a recorded data-log file. KonfigLaden1Click reads the file, fills the variable rows from
 * its header and the texts from its info block, then adds every sample's scaled channel values to
 * the scope while a progress bar advances. TakeFactors decides which channels are plotted, and
 * with what factor, before any points are added. Moving a scope cursor or the mouse picks the
 * sample nearest that time through ReadoutAt, and Plotdata shows that sample's time, any gap
 * before it and its read-outs. SelectedSample counts from 1, with 0 meaning no sample.
 */
#include "monitor/unit9.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cmath>
#include <cstring>

#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/typecodes.h"
#include "monitor/consoleaddress.h"
#include "monitor/statuswords.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

using namespace kavex;

TForm9* Form9 = nullptr;

// During a load, the read-outs and progress bar refresh at most once per this many milliseconds;
// the last sample always refreshes them.
int TForm9::PlotRefreshMs = 50;

namespace {
// Returns the button the user pressed; callers compare it with IDYES.
int AskUser(const QString& text, const QString& caption, int flags) {
  return kavex::services::Msg().ShowMsg(text, caption, flags);
}

// The viewer's own texts, in the language of the interface.
QString ViewerText(const char* german, const char* english) {
  // Language 1 picks the English text and any other value the German.
  return QString::fromUtf8(kavex::services::Language() == 1 ? english : german);
}

// printf's "%6.2f" with the locale's decimal separator.
QString Fixed62(const char* format, double v) {
  // asprintf always writes '.', so every '.' in the result is swapped for the locale's separator,
  // e.g. "=  3.50" becomes "=  3,50" under a comma locale.
  QString s = QString::asprintf(format, v);
  return s.replace(QLatin1Char('.'), LocalFormat.decimalPoint());
}
}  // namespace

TForm9::TForm9() : DataLogForm(QStringLiteral("Form9")) {
  SetCaption(QStringLiteral("Data"));
  resize(1225, 634);
  Build();
  FormCreate();
}

void TForm9::Build() {
  FormLayout f(this, 8);
  MainMenu1 = f.MenuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* file = AddMenu(MainMenu1, "File1", QStringLiteral("&File"));
  KonfigLaden1 = AddAction(file, "KonfigLaden1", QStringLiteral("&Load File"));
  Beenden1 = AddAction(file, "Beenden1", QStringLiteral("&Quit"));
  connect(KonfigLaden1, &QAction::triggered, this, &TForm9::KonfigLaden1Click);
  connect(Beenden1, &QAction::triggered, this, &TForm9::Beenden1Click);
  QMenu* view = AddMenu(MainMenu1, "View1", QStringLiteral("&View"));
  // Each View action is named after its label with the '&' removed, so "Scale&X" becomes "ScaleX".
  for (const char* item : {"&Fit", "&Window", "&Pan", "Scale&X", "Scale&Y", "&Cross"})
    AddAction(view, QString::fromLatin1(item).remove(QLatin1Char('&')).toLatin1().constData(),
              QString::fromLatin1(item));

  f.Add<QLabel>("Panel4", QStringLiteral("Dataviewer"));
  f.Add<QLabel>("Label3", QStringLiteral("Connected:"));
  LMDSpeedButton3 = f.Add<TPanel>("LMDSpeedButton3", QStringLiteral("Umformertype"));
  LMDSpeedButton1 = f.Add<TPanel>("LMDSpeedButton1", QStringLiteral("Umformer/Spindelname"), 2);
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("Comment"), 2);
  Edit1->setMaxLength(64);
  // The comment field holds at most 64 characters and is at least as wide as forty 'n' glyphs in
  // its own font.
  Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('n'))));
  f.NewRow();
  Panel2 = f.Add<TPanel>("Panel2", QStringLiteral("X Point"));
  LMDSpeedButton2 = f.Add<TPanel>("LMDSpeedButton2", QStringLiteral("Reset Diagram"));
  connect(LMDSpeedButton2, &QPushButton::clicked, this, &TForm9::LMDSpeedButton2Click);
  connect(LMDSpeedButton3, &QPushButton::clicked, this, &TForm9::LMDSpeedButton2Click);
  f.Add<QLabel>("Label11", QStringLiteral("Value and Status at X:"));
  Label14 = f.Add<QLabel>("Label14");
  LabelGap = f.Add<QLabel>("LabelGap");
  LabelGap->setStyleSheet(QStringLiteral("color: #c00000;"));
  LMD3DEffectButton2 = f.Add<TPanel>("LMD3DEffectButton2");
  LMDProgressFill1 = f.Add<QProgressBar>("LMDProgressFill1", QString(), 2);
  LMDProgressFill1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #ffff00; }"));
  // The progress bar stays hidden except while a file is loading.
  LMDProgressFill1->hide();
  f.NewRow();
  SetupScope(QStringLiteral("Scope"));
  // These ranges apply only until a load, which sets X to run from 0 to the last sample's time.
  SLScope1->SetXRange(10, 100);
  SLScope1->SetYRange(10, 100);
  static const QColor cursorColors[6] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                         QColor(255, 255, 0), QColor(0, 255, 255), QColor(255, 251, 240)};
  for (int k = 0; k < 6; ++k) SLScope1->AddCursor(QStringLiteral("Cursor%1").arg(k + 1), cursorColors[k], 10);
  connect(SLScope1, &TSLScope::cursorPositionChanged, this, &TForm9::SLScope1CursorsPositionChange);
  connect(SLScope1, &TSLScope::mouseMoved, this, &TForm9::SLScope1MouseMove);
  f.Place(SLScope1, 8);
  // The scope's row takes all spare height when the window grows.
  f.Grid()->setRowStretch(f.Grid()->rowCount() - 1, 1);
  f.NewRow();
  BuildRows(f, {QStringLiteral("Variable"), QStringLiteral("Page"), QStringLiteral("Adr"), QStringLiteral("HEX"),
                QStringLiteral("DEZ"), QStringLiteral("factor"), QStringLiteral("val."), QStringLiteral("ref")});
  BuildBits(f, QLatin1Char('D'));
  // Each channel box passes its own index, so one slot serves all the traces.
  for (int k = 0; k < TSLScope::kChannels; ++k)
    connect(ChannelBoxes[std::size_t(k)], &QCheckBox::clicked, this, [this, k] { ChannelBoxClick(k); });
}

void TForm9::FormCreate() {
  // Each box takes its trace's colour so the boxes double as the legend.
  for (int k = 0; k < TSLScope::kChannels; ++k) ChannelBoxes[std::size_t(k)]->SetColor(TraceColor(k));
}

void TForm9::Getvariablen() { ParseRows(); }

void TForm9::Fillstatus(std::uint16_t word) { kavex::monitor::Fillstatus(StatusBoxes, word); }
void TForm9::Fillfehler(std::uint16_t word) { kavex::monitor::Fillfehler(ErrorBoxes, word); }

// ---- clearing ------------------------------------------------------------------------------

bool TForm9::AskReset() {
  // Only an explicit Yes clears the scope; the result tells the caller whether it was cleared.
  if (AskUser(QStringLiteral("reset Diagram ?"), QString(), MB_YESNO) != IDYES) return false;
  SLScope1->ClearAll();
  return true;
}

void TForm9::LMDSpeedButton2Click() {
  // Before any file is loaded there is nothing to clear, so no question is asked.
  if (ViewerLoaded) AskReset();
}

void TForm9::Beenden1Click() { AskReset(); }

void TForm9::FormClose() {
  if (ViewerLoaded) AskReset();
}

void TForm9::ChannelBoxClick(int channel) {
  // Unchecking drops the trace; it comes back only with the next load.
  if (!ChannelBoxes[std::size_t(channel)]->isChecked()) SLScope1->ClearChannel(channel);
}

// ---- loading --------------------------------------------------------------------------------

void TForm9::KonfigLaden1Click() {
  // The info block is blanked first, so a cancelled or failed load leaves blank fields rather than
  // the previous file's texts.
  std::memset(&ViewerInfo, ' ', sizeof ViewerInfo);
  if (ViewerLoaded) AskReset();
  FileDialogRequest request;
  request.filter = QStringLiteral("Datalog Files (*.dtl)");
  request.presetName = QStringLiteral("*.dtl");
  const std::optional<QString> path = FileDialog(request);
  if (!path) return;
  // Only as much as the viewer can hold is read.
  QFile file(*path);
  // Only kMaxReadBytes are parsed, while fileSize keeps the full length for the error text and the
  // partial-record check.
  dtl::DataLogRead read;
  qint64 fileSize = 0;
  if (file.open(QIODevice::ReadOnly)) {
    fileSize = file.size();
    read = dtl::ReadDataLog(file.read(dtl::kMaxReadBytes));
  } else {
    // A file that cannot be opened takes the failure path, where ReadReason supplies the system's
    // reason.
    read.refusal = dtl::Refusal::TooShort;
  }
  file.close();
  if (!read.ok()) {
    // Why: the system's reason, or a file too short for a recording.
    QString reason = ReadReason(*path);
    if (reason.isEmpty())
      reason = OwnText("%1 Bytes, eine Aufzeichnung hat mindestens %2", "%1 bytes, a recording has at least %2")
                   .arg(fileSize)
                   .arg(dtl::kFirstBlockOffset);
    AskUser(FileMessage(ViewerText("Fehler beim Einlesen der Datei !!", "Error reading file !!"), *path, reason),
            ViewerText("fehler", "error"), MB_OK);
    return;
  }
  dtl::DataLogContent& c = read.content;
  ViewerLoaded = true;
  // The header fills the rows, and Getvariablen parses them into VariableAddresses; TakeFactors
  // and ShowSample depend on both.
  VariableSet = c.Header;
  Fillvariablen();
  Getvariablen();
  ViewerInfo = c.Info;
  // The texts without the blanks that pad their fields, from their start.
  SLScope1->SetTitle(ReadFixedText(ViewerInfo.Title, 16, TextTrim::Trailing));
  LMDSpeedButton1->setText(FixedText(ViewerInfo.SpindleName, TextTrim::Trailing));
  Edit1->setText(FixedText(ViewerInfo.Comment, TextTrim::Trailing));
  Edit1->setCursorPosition(0);
  const QString ident = FixedText(ViewerInfo.ConverterIdent, TextTrim::Trailing);
  LMDSpeedButton3->setText(ident);
  // The first four characters of the identification choose the type, whose map tells the status
  // and error rows apart.
  newerMap_ = kavex::types::TypeOf(ident.left(4)).NewerMap();
  LMD3DEffectButton2->setText(QStringLiteral("Loading data..please wait"));
  LMDProgressFill1->setValue(0);
  LMDProgressFill1->show();
  // Input events are excluded so the label and bar repaint without clicks acting in the middle of
  // a load.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  ViewerSamples = std::move(c.Samples);
  ViewerSampleCount = int(ViewerSamples.size());
  SelectedSample = 0;
  // A minimum of 1 keeps the bar's range valid for a file with no samples.
  LMDProgressFill1->setMaximum(std::max(1, ViewerSampleCount));
  // An empty file gives an X range of 0 to 0.
  const double last = ViewerSampleCount > 0 ? ViewerSamples.back().Time : 0.0;
  SLScope1->SetXRange(0, last);
  SLScope1->SetYRange(0, 0);
  // Factors are read once here, so edits to the factor fields during the load do not change the
  // plot.
  TakeFactors();
  QElapsedTimer refresh;
  refresh.start();
  for (int n = 1; n <= ViewerSampleCount; ++n) {
    // With PlotRefreshMs at 50, the samples added in the first 50 ms only get points; the first
    // one after that shows its read-outs and moves the bar, and so on to the last.
    const bool show = refresh.elapsed() >= PlotRefreshMs || n == ViewerSampleCount;
    if (show) {
      Plotvalue(n);
      LMDProgressFill1->setValue(n);
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      refresh.restart();
    } else {
      // The points alone; the read-outs show at the next refresh.
      AddPoints(ViewerSamples[std::size_t(n - 1)]);
    }
  }
  if (ViewerSampleCount > 0) {
    // After loading, the last sample is selected so its time and gap appear.
    SelectedSample = ViewerSampleCount;
    Plotdata();
  }
  LMD3DEffectButton2->setText(QString());
  LMDProgressFill1->hide();
  if (c.Truncated)
    AskUser(ViewerText("Die Datei enthält mehr Messwerte, als die Anzeige fassen kann: nur die ersten %1 werden "
                       "gezeigt.",
                       "The file holds more samples than the viewer can show: only the first %1 are shown.")
                .arg(dtl::kMaxSamples),
            QStringLiteral("Data"), MB_OK);
  // A recording that ended in the middle of a record (the program or the PC
  // stopped while it wrote): the whole records are shown, the file stays.
  if (dtl::EndsInPartialRecord(fileSize))
    AskUser(ViewerText("Der letzte Datensatz der Datei ist unvollständig: nur die ganzen Datensätze davor werden "
                       "gezeigt. Die Datei wurde nicht verändert.",
                       "The last record of the file is incomplete: only the whole records before it are shown. "
                       "The file was not changed."),
            QStringLiteral("Data"), MB_OK);
}

// ---- read-outs --------------------------------------------------------------------------------

void TForm9::ShowSample(const dtl::TViewerSample& s) {
  for (int r = 0; r < varset::kRows; ++r) {
    const varset::VariableAddress a = VariableAddresses[std::size_t(r)];
    // Page 0 marks an unused row, which is skipped.
    if (a.Page == 0) continue;
    const std::uint16_t v = s.Sample.Values[r];
    ShowWord(r, v);
    PaintName(r, QColor(0, 255, 0));
    if (console::IsStatusRow(a.Page, a.Adr, newerMap_)) Fillstatus(v);
    if (console::IsErrorRow(a.Page, a.Adr, newerMap_)) Fillfehler(v);
    // Red is painted after green, so a sample marked invalid overrides the green names.
    if (s.Sample.Valid == 0) PaintName(r, kavex::monitor::Red());
  }
}

void TForm9::TakeFactors() {
  for (int r = 0; r < TSLScope::kChannels; ++r) {
    double factor = 0;
    // A row whose factor is no number stays unplotted.
    const QLineEdit* edit = Rows[std::size_t(r)].factor;
    // A channel is plotted only if its row has an address and its factor field parses; otherwise
    // it stays nullopt and AddPoints skips it.
    const bool use =
        VariableAddresses[std::size_t(r)].Page != 0 && varset::ReadFactor(edit->text(), factor, varset::SourceOf(edit));
    plotFactors_[std::size_t(r)] = use ? std::optional<double>(factor) : std::nullopt;
  }
}

void TForm9::AddPoints(const dtl::TViewerSample& s) {
  // A gap in the recording shows as a shaded stretch before the sample.
  if (dtl::AfterGap(s.Sample)) SLScope1->AddSpan(s.Time - s.Sample.DeltaMs / 1000.0, s.Time);
  for (int r = 0; r < TSLScope::kChannels; ++r)
    if (const std::optional<double> f = plotFactors_[std::size_t(r)])
      SLScope1->AddPoint(r, s.Time, *f * s.Sample.Values[r]);
}

void TForm9::Plotvalue(int n) {
  // n counts from 1; values outside 1..ViewerSampleCount are ignored.
  if (n < 1 || n > ViewerSampleCount) return;
  const dtl::TViewerSample& s = ViewerSamples[std::size_t(n - 1)];
  ShowSample(s);
  AddPoints(s);
}

void TForm9::Plotdata() {
  if (SelectedSample < 1 || SelectedSample > ViewerSampleCount) return;
  const dtl::TViewerSample& s = ViewerSamples[std::size_t(SelectedSample - 1)];
  Label14->setText(Fixed62("=%6.2f", s.Time) + QStringLiteral(" sec"));
  QString gap;
  if (dtl::AfterGap(s.Sample)) {
    const QString secs = Fixed62("%.2f", s.Sample.DeltaMs / 1000.0);
    // The paused mark tells a deliberate pause apart from an ordinary gap.
    gap = s.Sample.Mark == dtl::kMarkPaused ? QStringLiteral("Recording paused for %1 sec before this sample").arg(secs)
                                            : QStringLiteral("Gap of %1 sec before this sample").arg(secs);
  }
  // An empty text clears the gap label when the sample follows no gap.
  LabelGap->setText(gap);
  ShowSample(s);
}

void TForm9::ReadoutAt(double x) {
  CursorX = x;
  Panel2->setText(Fixed62("X:=%6.2f", CursorX) + QStringLiteral(" sec"));
  const int count = ViewerSampleCount;
  // With no samples, or a non-finite position, only the X label changes.
  if (count == 0 || !std::isfinite(CursorX)) return;
  // The estimate only chooses where the walk starts; it is kept in range
  // whatever the position.
  const double estimate = 4.5 * CursorX;
  int n = 1;
  if (estimate >= count) n = count;
  else if (estimate >= 1) n = int(estimate);
  auto time = [&](int k) { return ViewerSamples[std::size_t(k - 1)].Time; };
  int found = 0;
  // Walking back gives the last sample at or before x; walking forward gives the first sample at
  // or after x. With times 0.2, 0.4 … and x 1.0, the walk starts at 4 (0.8), steps forward and
  // stops at 5 (1.0).
  if (time(n) >= CursorX) {
    while (n >= 1 && time(n) > CursorX) --n;
    found = n;
  } else {
    while (n <= count && time(n) < CursorX) ++n;
    found = n <= count ? n : 0;
  }
  // Walking back past sample 1 leaves n at 0; walking forward past the last leaves found at 0.
  // Either way the selection stays as it was.
  if (found < 1) return;  // before the first or after the last sample
  SelectedSample = found;
  Plotdata();
}

void TForm9::SLScope1CursorsPositionChange(int cursor, double x) {
  // Whichever cursor moved, only its x position matters.
  Q_UNUSED(cursor);
  ReadoutAt(x);
}

void TForm9::SLScope1MouseMove(const QPoint& pos) {
  const std::optional<QPointF> a = SLScope1->PixelToAxis(pos);
  // A point off the axes gives no position, so the current CursorX is shown again.
  ReadoutAt(a ? a->x() : CursorX);
}
