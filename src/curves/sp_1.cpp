/*
 * Runs the curve editor window: it builds the menu, the parameter edits, a five-row basic grid, a
 * 13-row point grid with a fill per row, a voltage chart and the write buttons. It then moves one
 * curve record between them, its slot, files and the converter. WorkCurve is the record under
 * edit; fillform writes all of it onto the controls with filling_ set. Each entry path parses
 * text, stores a word, recomputes the sum and calls fillform again. FormActivate starts from
 * EmptyCurve and loads the slot from ParamImage or a file; StoreIntoSlot copies it back,
 * SaveCurveFile writes a file and Button3Click sends the slot out.
 */
#include "curves/sp_1.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/curverecord.h"
#include "common/eventpump.h"
#include "common/filemessage.h"
#include "common/fixedtext.h"
#include "common/localformat.h"
#include "common/paramimage.h"
#include "common/typecodes.h"
#include "curves/curvefile.h"
#include "curves/curvevalues.h"
#include "link/converterlink.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/texttable.h"
#include "services/messages.h"
#include "services/pollers.h"
#include "services/services.h"

TFormkennlinien* Formkennlinien = nullptr;

namespace {

// The editor shows its numbers, and reads what is typed, in the interface
// language's format, so that a number shown reads back as itself whatever
// the system's locale.
QLocale EditorNumberFormat() { return kavex::TypedNumberFormat(kavex::NumberLanguage()); }
// Grouping defaults to refused, so a lone separator is read as the decimal one. Callers pass the
// row's own grouping where the row shows grouped whole numbers, so text read back matches what the
// row shows.
std::optional<double> ReadEditorNumber(const QString& text, kavex::Grouping grouping = kavex::Grouping::Refused) {
  return kavex::ParseTypedNumber(text, kavex::NumberLanguage(), grouping);
}

// Row grid columns: 0 is the title, 1 the unit and 2..16 the 15 points. Point p therefore sits in
// column p + 1, and column 16 holds point 15.
constexpr int kRows = 13;
constexpr int kFirstPointColumn = 2;
// Upper end of the chart's speed axis in rpm. The axis is set to 0..180000 when it is built and
// again in FormCreate, and ShowChart leaves it alone.
constexpr int kChartMaxRpm = 180000;
// Column widths the grids never go below.
constexpr int kTitleColumnWidth = 100;
constexpr int kUnitColumnWidth = 40;
constexpr int kPointColumnWidth = 58;
constexpr int kBasicValueColumnWidth = 80;
// Grid rows, and the fill controls beside them, are this high.
constexpr int kGridRowHeight = 24;
// Horizontal gap between the three fill controls of a row. PlaceFillControls and the panel width
// both count it twice.
constexpr int kFillSpacing = 4;
// The room the window's contents take at most: a screen 1280 pixels wide,
// less the window's frame.
constexpr int kEditorWidth = 1264;
constexpr int kEditorHeight = 700;
// Least size of the chart view, so the top band cannot squeeze it away.
constexpr int kChartMinWidth = 300;
constexpr int kChartMinHeight = 200;

// Read from the link at each call, so every decision in the editor follows the type the link
// reports at that moment.
QString Type() { return kavex::Link().TypeCode(); }
using kavex::services::Msg;

// Texts of the editor that follow the language (the row titles have their
// own sets).
constexpr kavex::TextRow kEditorTexts[] = {
    {"Button3", "Schreibe Daten (F5)", "write data (F5)"},
    {"SchreibeinUmformer1", "&Schreibe in Umformer (F5)", "&Write into converter (F5)"},
    {"Datei1", "&Datei           ", "&File"},
    {"ffnen1", "&\u00d6ffnen", "&open diagram"},
    {"Speichern1", "&Speichern", "&save diagram"},
    {"Lschen1", "&L\u00f6schen", "&clear"},
    {"Beenden1", "&Beenden", "&quit"},
    {"Neu1", "&Neu", "&new"},
    {"Label1", "Spindel:", "Spindle:"},
    {"Label2", "Leistungsklasse", "Power class"},
    {"Label3", "Pole", "Poles"},
    {"Label4", "Imp. Feldplatte", "Field plate pulses"},
    {"CheckBox2", "Feldplatte", "Field plate"},
    {"Label20", "SlpKonstante", "Slip constant"},
    {"Label21", "Regelfaktorpos", "Control factor pos"},
    {"Label23", "Regelfaktorneg", "Control factor neg"},
    {"Label22", "\u00dcberlastverhalten", "Overload behaviour"},
    {"Label25", "Drehzahlfenster", "Speed window"},
    {"Label24", "Hochlauf", "Run-up"},
    {"Label26", "PWMPer \u00b5s", "PWM period \u00b5s"},
};

// Every invalid-number and file error of the editor goes through this exclamation box with the
// error caption.
void ShowError(const QString& text) { Msg().ShowMsg(text, Msg().MsgCaptionError, kavex::MB_ICONEXCLAMATION); }

// Word index of point p (1..15) of row r.
int PointWord(int row, int point) { return 33 + 16 * row + point; }

void Wait(int ms) { kavex::RunMessagesFor(ms); }

// For the labels listed in kEditorTexts, the object name matches that table's first column, and
// those labels are created with empty text. The others (Label5 to Label8) get fixed text here.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// Text is set only on buttons and line edits. kavex::TPanel counts as a button, since its clicked
// signal is QPushButton's, while QProgressBar gets only its name.
template <class W>
W* Named(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  if constexpr (std::is_base_of_v<QAbstractButton, W>) w->setText(text);
  else if constexpr (std::is_base_of_v<QLineEdit, W>) w->setText(text);
  return w;
}

// Makes push buttons on `parent` that Enter does not press.
auto ButtonMaker(QWidget* parent) {
  // With autoDefault off, a focused button does not become the default one. Enter then goes to the
  // grids and edits, which take typed values on it, rather than pressing a button.
  return [parent](QPushButton*& b, const char* name, const char* text) {
    b = Named<QPushButton>(parent, name, QLatin1String(text));
    b->setAutoDefault(false);
  };
}

}  // namespace

// ---- creation ----------------------------------------------------------------

TFormkennlinien::TFormkennlinien() : KavexForm(QStringLiteral("Formkennlinien")) {
  // The order matters. ConnectHandlers needs every widget that BuildControls made, ApplyTextTable
  // can only reach widgets that already carry their object names, and FormCreate puts the creation
  // titles on the finished grids.
  SetCaption(QStringLiteral("Kennlinien"));
  KeyPreview = true;
  BuildControls();
  ConnectHandlers();
  kavex::ApplyTextTable(this, kEditorTexts, kavex::services::Language());
  resize(kEditorWidth, kEditorHeight);
  FormCreate();
}

void TFormkennlinien::BuildControls() {
  // The window fits a screen of 1280 x 800: the parameters, the basic grid
  // and the chart share the top, the row grid with its fills beside it fills
  // the middle, and OK, write and ESC stand at the bottom.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 4, 6, 6);
  outer->setSpacing(6);
  // The menu bar goes into the outer layout's menu slot, above the three bands below it.
  BuildMenu(outer);
  auto* top = new QHBoxLayout();
  top->setSpacing(12);
  outer->addLayout(top);
  BuildParameters(top);
  BuildBasicGrid(top);
  BuildChart(top);
  auto* middle = new QHBoxLayout();
  middle->setSpacing(6);
  outer->addLayout(middle);
  BuildRowGrid(middle);
  BuildFills(middle);
  BuildBottom(outer);
}

// The menu bar: Datei, Start Stop Platform, Debugtool and the write.
void TFormkennlinien::BuildMenu(QVBoxLayout* outer) {
  // Non-native, so the menu stays inside the window on platforms with a global menu bar.
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setNativeMenuBar(false);
  outer->setMenuBar(MainMenu1);
  // The entries of the Datei menu start empty. Their texts, and that of the write action, come
  // from kEditorTexts in the constructor.
  Datei1 = kavex::AddMenu(MainMenu1, "Datei1", QString());
  ffnen1 = kavex::AddAction(Datei1, "ffnen1", QString());
  Speichern1 = kavex::AddAction(Datei1, "Speichern1", QString());
  Lschen1 = kavex::AddAction(Datei1, "Lschen1", QString());
  Beenden1 = kavex::AddAction(Datei1, "Beenden1", QString());
  Neu1 = kavex::AddAction(Datei1, "Neu1", QString());
  // Start Stop Platform and Debugtool keep English text in both languages. FormActivate shows them
  // only while a converter is linked or the automatic run is active.
  StartStopPlatform1 = kavex::AddAction(MainMenu1, "StartStopPlatform1", QStringLiteral("&Start Stop Platform"));
  Debugtool1 = kavex::AddAction(MainMenu1, "Debugtool1", QStringLiteral("&Debugtool"));
  SchreibeinUmformer1 = kavex::AddAction(MainMenu1, "SchreibeinUmformer1", QString());
}

// Top left: name, power class, ceiling, poles, pulses, sensors, DC, and
// the basic parameters of 0884, 0875 and 0736 two by two.
void TFormkennlinien::BuildParameters(QHBoxLayout* top) {
  auto* params = new QGridLayout();
  params->setVerticalSpacing(2);
  params->setHorizontalSpacing(6);
  top->addLayout(params);
  params->addWidget(AddLabel(this, "Label1", QString()), 0, 0);
  Edit1 = Named<QLineEdit>(this, "Edit1");
  // 32 characters, the size of the name buffer that Edit1Exit and CheckBoxes fill from this text.
  Edit1->setMaxLength(32);
  params->addWidget(Edit1, 0, 1, 1, 4);
  params->addWidget(AddLabel(this, "Label2", QString()), 1, 0);
  lk1 = Named<QLineEdit>(this, "lk1");
  params->addWidget(lk1, 1, 1);
  auto* ceiling = new QHBoxLayout();
  ceiling->addWidget(AddLabel(this, "Label5", QStringLiteral("Max current ")));
  Edit2 = Named<QLineEdit>(this, "Edit2");
  Edit2->setMaximumWidth(70);
  ceiling->addWidget(Edit2);
  ceiling->addWidget(AddLabel(this, "Label6", QStringLiteral("A")));
  ceiling->addStretch(1);
  params->addLayout(ceiling, 1, 2, 1, 3);
  params->addWidget(AddLabel(this, "Label3", QString()), 2, 0);
  // Pol_6 is labelled "8" and stands for the pole word 8 in SetPoles and CheckBoxes.
  Pol_2 = Named<QRadioButton>(this, "Pol_2", QStringLiteral("2"));
  Pol_4 = Named<QRadioButton>(this, "Pol_4", QStringLiteral("4"));
  Pol_6 = Named<QRadioButton>(this, "Pol_6", QStringLiteral("8"));
  auto* poles = new QHBoxLayout();
  for (QRadioButton* b : {Pol_2, Pol_4, Pol_6}) poles->addWidget(b);
  params->addLayout(poles, 2, 1);
  // Exclusive groups make each set of radios pick exactly one. SetPoles and SetPulses turn
  // exclusivity off for a moment so that none can be checked.
  PolesGroup = new QButtonGroup(this);
  for (QRadioButton* b : {Pol_2, Pol_4, Pol_6}) PolesGroup->addButton(b);
  params->addWidget(AddLabel(this, "Label4", QString()), 2, 2);
  // Field-plate pulse choice: RadioButton1 is the word 6 and RadioButton2 the word 12.
  RadioButton1 = Named<QRadioButton>(this, "RadioButton1", QStringLiteral("6"));
  RadioButton2 = Named<QRadioButton>(this, "RadioButton2", QStringLiteral("12"));
  auto* pulses = new QHBoxLayout();
  for (QRadioButton* b : {RadioButton1, RadioButton2}) pulses->addWidget(b);
  params->addLayout(pulses, 2, 3);
  PulsesGroup = new QButtonGroup(this);
  for (QRadioButton* b : {RadioButton1, RadioButton2}) PulsesGroup->addButton(b);
  // CheckBox1 and CheckBox2 are bits 0 and 1 of the options word. CheckBox4 is the DC flag that
  // every display reads through DcFlag, and CheckBox5 shares CheckBox4's click handler.
  CheckBox1 = Named<QCheckBox>(this, "CheckBox1", QStringLiteral("Temp sensor"));
  CheckBox2 = Named<QCheckBox>(this, "CheckBox2");
  CheckBox4 = Named<QCheckBox>(this, "CheckBox4", QStringLiteral("DC Motor"));
  CheckBox5 = Named<QCheckBox>(this, "CheckBox5", QStringLiteral("Blockmode"));
  auto* boxes = new QHBoxLayout();
  for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox4, CheckBox5}) boxes->addWidget(b);
  boxes->addStretch(1);
  params->addLayout(boxes, 3, 0, 1, 5);

  // Each basic edit comes with its label, and all start hidden. FormActivate shows the first six
  // on types with extendedBasicEdits, and Edit26 on types with a PWM-period edit.
  struct HiddenEdit {
    QLineEdit** edit;
    QLabel** label;
    const char* editName;
    const char* labelName;
  };
  const HiddenEdit hidden[] = {
      {&Edit20, &Label20, "Edit20", "Label20"}, {&Edit21, &Label21, "Edit21", "Label21"},
      {&Edit23, &Label23, "Edit23", "Label23"}, {&Edit22, &Label22, "Edit22", "Label22"},
      {&Edit25, &Label25, "Edit25", "Label25"}, {&Edit24, &Label24, "Edit24", "Label24"},
      {&Edit26, &Label26, "Edit26", "Label26"},
  };
  int at = 0;
  for (const HiddenEdit& h : hidden) {
    *h.label = AddLabel(this, h.labelName, QString());
    *h.edit = Named<QLineEdit>(this, h.editName);
    (*h.edit)->setMaximumWidth(90);
    // Two pairs go on each grid row, starting at row 4. Entry at = 0 goes to row 4, columns 0 and
    // 1; at = 1 goes to row 4, columns 2 and 3; Edit26, at = 6, goes to row 7, columns 0 and 1.
    params->addWidget(*h.label, 4 + at / 2, at % 2 == 0 ? 0 : 2);
    params->addWidget(*h.edit, 4 + at / 2, at % 2 == 0 ? 1 : 3);
    (*h.label)->hide();
    (*h.edit)->hide();
    ++at;
  }
  // Row 8, below the last pair, takes any spare height, so the rows stay packed at the top.
  params->setRowStretch(8, 1);
}

// Top middle: the basic grid and the rated-current presets below it.
void TFormkennlinien::BuildBasicGrid(QHBoxLayout* top) {
  const auto button = ButtonMaker(this);
  auto* basic = new QVBoxLayout();
  basic->setSpacing(4);
  top->addLayout(basic);
  // Five rows of title, unit and value. Only column 2 takes entries (StringGrid2actuate).
  StringGrid2 = new QTableWidget(5, 3, this);
  StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
  basic->addWidget(StringGrid2);
  auto* presets = new QHBoxLayout();
  // Rated-current presets: RatedCurrentButton types the button's own text into row 4 of the basic
  // grid and takes it.
  button(Button1, "Button1", "8");
  button(Button19, "Button19", "10");
  button(Button20, "Button20", "12");
  for (QPushButton* b : {Button1, Button19, Button20}) {
    b->setMaximumWidth(50);
    presets->addWidget(b);
  }
  presets->addStretch(1);
  basic->addLayout(presets);
  basic->addStretch(1);
}

// Top right: the chart, which takes the room that is left.
void TFormkennlinien::BuildChart(QHBoxLayout* top) {
  // The view made below takes ownership of the chart, and the chart takes ownership of the series
  // and axes added to it.
  auto* chart = new QChart();
  chart->setTitle(QStringLiteral("Spannungsdiagramm"));
  chart->setMargins(QMargins(2, 2, 2, 2));
  Series3 = new QLineSeries();
  Series3->setObjectName(QStringLiteral("Series3"));
  Series3->setName(QStringLiteral("Leerlauf"));
  Series3->setColor(Qt::green);
  Series1 = new QLineSeries();
  Series1->setObjectName(QStringLiteral("Series1"));
  Series1->setName(QStringLiteral("Vollast"));
  Series1->setColor(Qt::red);
  for (QLineSeries* s : {Series3, Series1}) {
    // "@yPoint" labels each point with its y value. Labels and markers only show while CheckBox3
    // is ticked.
    s->setPointLabelsFormat(QStringLiteral("@yPoint"));
    chart->addSeries(s);
  }
  AxisX = new QValueAxis();
  AxisX->setObjectName(QStringLiteral("AxisX"));
  AxisX->setTitleText(QStringLiteral("Drehzahl Upm"));
  AxisX->setLabelFormat(QStringLiteral("%.0f"));
  AxisX->setRange(0, kChartMaxRpm);
  AxisY = new QValueAxis();
  AxisY->setObjectName(QStringLiteral("AxisY"));
  AxisY->setTitleText(QStringLiteral("Spannung [V]"));
  AxisY->setLabelFormat(QStringLiteral("%.0f"));
  // Starting range of the voltage axis; ShowChart moves its top to the curve's highest voltage.
  AxisY->setRange(0, 400);
  chart->addAxis(AxisX, Qt::AlignBottom);
  chart->addAxis(AxisY, Qt::AlignLeft);
  for (QLineSeries* s : {Series3, Series1}) {
    s->attachAxis(AxisX);
    s->attachAxis(AxisY);
  }
  Chart1 = new QChartView(chart, this);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setMinimumSize(kChartMinWidth, kChartMinHeight);
  auto* chartBox = new QVBoxLayout();
  chartBox->setSpacing(2);
  chartBox->addWidget(Chart1, 1);
  CheckBox3 = Named<QCheckBox>(this, "CheckBox3", QStringLiteral("Marker on/off"));
  chartBox->addWidget(CheckBox3);
  // Stretch 1: the chart takes the width that the parameters and the basic grid leave.
  top->addLayout(chartBox, 1);
}

// Middle: the row grid (and the look it shares with the basic grid); beside
// each of its rows that row's fill.
void TFormkennlinien::BuildRowGrid(QHBoxLayout* middle) {
  StringGrid1 = new QTableWidget(kRows, 17, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  // Both grids share these settings, so the fill controls beside the row grid and the basic grid
  // keep the one row height of 24 pixels.
  for (QTableWidget* g : {StringGrid1, StringGrid2}) {
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    g->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into a cell, double-clicking it or pressing the edit key opens the editor. The value
    // is taken when that editor closes (see ConnectHandlers).
    g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                       QAbstractItemView::EditKeyPressed);
    g->setColumnWidth(0, kTitleColumnWidth);
    g->setColumnWidth(1, kUnitColumnWidth);
    for (int r = 0; r < g->rowCount(); ++r)
      for (int c = 0; c < g->columnCount(); ++c) {
        auto* item = new QTableWidgetItem();
        // Title and unit cells keep only ItemIsEnabled, so the user can neither select nor edit
        // them.
        if (c < kFirstPointColumn) item->setFlags(Qt::ItemIsEnabled);
        g->setItem(r, c, item);
      }
  }
  StringGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int c = kFirstPointColumn; c < 17; ++c) StringGrid1->setColumnWidth(c, kPointColumnWidth);
  // Exactly five rows plus the frame and 2 pixels, so no vertical room is left to scroll.
  StringGrid2->setFixedHeight(5 * kGridRowHeight + 2 * StringGrid2->frameWidth() + 2);
  middle->addWidget(StringGrid1, 1);
}

// The fills beside the row grid: per row the first edit, the second edit or
// the "Min/Max" button, and "OK".
void TFormkennlinien::BuildFills(QHBoxLayout* middle) {
  // PlaceFillControls places the fill controls by hand rather than through a layout, so that each
  // row's set lines up with its grid row.
  FillPanel = new QWidget(this);
  FillPanel->setObjectName(QStringLiteral("FillPanel"));
  middle->addWidget(FillPanel, 0, Qt::AlignTop);
  middle->addStretch(0);
  auto edit = [this](QLineEdit*& e, const char* name) { e = Named<QLineEdit>(FillPanel, name); };
  edit(Edit4, "Edit4");
  // Row 0's spread starts from this value, which the user cannot change while the edit is
  // disabled.
  Edit4->setText(QStringLiteral("0"));
  Edit4->setEnabled(false);
  edit(Edit13, "Edit13");
  edit(Edit3, "Edit3");
  edit(Edit5, "Edit5");
  edit(Edit6, "Edit6");
  edit(Edit7, "Edit7");
  edit(Edit10, "Edit10");
  edit(Edit12, "Edit12");
  edit(Edit9, "Edit9");
  edit(Edit11, "Edit11");
  edit(Edit8, "Edit8");
  edit(Edit14, "Edit14");
  edit(Edit15, "Edit15");
  edit(Edit16, "Edit16");
  edit(Edit17, "Edit17");
  edit(Edit18, "Edit18");
  const auto fillButton = ButtonMaker(FillPanel);
  fillButton(Button17, "Button17", "OK");
  fillButton(Button4, "Button4", "OK");
  fillButton(Button5, "Button5", "OK");
  fillButton(Button6, "Button6", "OK");
  fillButton(Button7, "Button7", "OK");
  fillButton(Button10, "Button10", "OK");
  fillButton(Button9, "Button9", "OK");
  fillButton(Button8, "Button8", "OK");
  fillButton(Button11, "Button11", "OK");
  fillButton(Button12, "Button12", "OK");
  fillButton(Button13, "Button13", "OK");
  fillButton(Button14, "Button14", "OK");
  fillButton(Button15, "Button15", "OK");
  fillButton(Button16, "Button16", "Min/Max");
  fillButton(Button18, "Button18", "Min/Max");
  // Per row: the first edit, the second edit or the "Min/Max" button, "OK".
  fillRows_ = {{{Edit4, Edit13, Button17},
                {Edit3, Button16, Button4},
                {Edit5, nullptr, Button5},
                {Edit6, nullptr, Button6},
                {Edit7, Button18, Button7},
                {Edit10, Edit12, Button10},
                {Edit9, Edit11, Button9},
                {Edit8, nullptr, Button8},
                {Edit14, nullptr, Button11},
                {Edit15, nullptr, Button12},
                {Edit16, nullptr, Button13},
                {Edit17, nullptr, Button14},
                {Edit18, nullptr, Button15}}};
  // A fill edit holds a value of seven characters ("-12.000", "655,35").
  const QFontMetrics fm(font());
  // Room for seven characters plus 10 pixels. The panel's width is fixed from the three column
  // widths, so PlaceFillControls can derive the middle one.
  fillEditWidth_ = fm.horizontalAdvance(QStringLiteral("-000000")) + 10;
  // The OK column is at least 32 pixels wide, even in a narrow font.
  fillOkWidth_ = std::max(fm.horizontalAdvance(QStringLiteral("OK")) + 14, 32);
  // The middle column fits either an edit or a "Min/Max" button, whichever is wider.
  const int second = std::max(fillEditWidth_, fm.horizontalAdvance(QStringLiteral("Min/Max")) + 12);
  FillPanel->setFixedWidth(fillEditWidth_ + second + fillOkWidth_ + 2 * kFillSpacing);
  // Moves, resizes and shows of the grid and the panel reach eventFilter, which places the fill
  // controls again.
  StringGrid1->installEventFilter(this);
  FillPanel->installEventFilter(this);
}

// Bottom: the write's progress, then OK, write and ESC.
void TFormkennlinien::BuildBottom(QVBoxLayout* outer) {
  const auto button = ButtonMaker(this);
  auto* bottom = new QHBoxLayout();
  outer->addLayout(bottom);
  Label7 = AddLabel(this, "Label7", QStringLiteral("Writing................."));
  ProgressBar1 = Named<QProgressBar>(this, "ProgressBar1");
  Label8 = AddLabel(this, "Label8", QStringLiteral("%"));
  bottom->addWidget(Label7);
  bottom->addWidget(ProgressBar1);
  bottom->addWidget(Label8);
  Label7->hide();
  ProgressBar1->hide();
  Label8->hide();
  // The mirror is handed the bar, both labels and the curve transfer kind; nothing else in this
  // file shows or updates them.
  writeProgress_ = std::make_unique<kavex::services::ProgressMirror>(
      kavex::services::ProgressControls{ProgressBar1, Label8, Label7}, unsigned(kavex::services::Transfer::Curve), 0u);
  bottom->addStretch(1);
  button(Button2, "Button2", "OK");
  Button2->setMinimumWidth(80);
  // Button3's text, "write data (F5)" in English, comes from kEditorTexts.
  Button3 = Named<QPushButton>(this, "Button3");
  Button3->setAutoDefault(false);
  // The ESC button asks before closing (Passoverbtn2Click), while the Escape key closes without
  // asking (FormKeyDown).
  Passoverbtn2 = Named<kavex::TPanel>(this, "Passoverbtn2", QStringLiteral("ESC"));
  Passoverbtn2->setMinimumWidth(80);
  bottom->addWidget(Button2);
  bottom->addWidget(Button3);
  bottom->addWidget(Passoverbtn2);
}

// Each row's y is the top of its grid row, mapped from the grid viewport to the panel through
// global coordinates, because the controls sit in another widget. Example: with an edit width of
// 60, an OK width of 32 and a panel width of 60 + 60 + 32 + 8 = 160, x is 0, 64 and 128. The
// middle width is 160 - 60 - 32 - 8 = 60.
void TFormkennlinien::PlaceFillControls() {
  // Each row's controls take the height of their grid row, at its place.
  const int second = FillPanel->width() - fillEditWidth_ - fillOkWidth_ - 2 * kFillSpacing;
  const int x[3] = {0, fillEditWidth_ + kFillSpacing, FillPanel->width() - fillOkWidth_};
  const int w[3] = {fillEditWidth_, second, fillOkWidth_};
  int bottom = 0;
  for (int r = 0; r < kRows; ++r) {
    const int y =
        FillPanel->mapFromGlobal(StringGrid1->viewport()->mapToGlobal(QPoint(0, StringGrid1->rowViewportPosition(r))))
            .y();
    const int h = StringGrid1->rowHeight(r);
    const auto& row = fillRows_[static_cast<std::size_t>(r)];
    for (int i = 0; i < 3; ++i)
      if (row[static_cast<std::size_t>(i)]) row[static_cast<std::size_t>(i)]->setGeometry(x[i], y, w[i], h);
    bottom = std::max(bottom, y + h);
  }
  // The height is compared first because a new height resizes FillPanel, whose Resize event comes
  // back here through eventFilter. On that second pass the height matches, and the loop ends.
  if (FillPanel->minimumHeight() != bottom) FillPanel->setFixedHeight(bottom);
}

void TFormkennlinien::ConnectHandlers() {
  connect(Neu1, &QAction::triggered, this, &TFormkennlinien::NeuClick);
  connect(Lschen1, &QAction::triggered, this, &TFormkennlinien::Lschen1Click);
  connect(Beenden1, &QAction::triggered, this, &TFormkennlinien::BeendenClick);
  connect(ffnen1, &QAction::triggered, this, &TFormkennlinien::ffnen1Click);
  connect(Speichern1, &QAction::triggered, this, &TFormkennlinien::Speichern1Click);
  connect(StartStopPlatform1, &QAction::triggered, this, &TFormkennlinien::StartStopPlatform1Click);
  connect(Debugtool1, &QAction::triggered, this, &TFormkennlinien::DebugtoolClick);
  // The menu's write and the F5 key both end in Button3Click, which does nothing while Button3 is
  // disabled.
  connect(SchreibeinUmformer1, &QAction::triggered, this, &TFormkennlinien::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TFormkennlinien::Button2lick);
  connect(Button3, &QPushButton::clicked, this, &TFormkennlinien::Button3Click);
  connect(Passoverbtn2, &QPushButton::clicked, this, &TFormkennlinien::Passoverbtn2Click);
  connect(CheckBox3, &QCheckBox::clicked, this, &TFormkennlinien::CheckBox3Click);
  connect(CheckBox4, &QCheckBox::clicked, this, &TFormkennlinien::CheckBox4Click);
  // Blockmode shares the DC handler, which reads only CheckBox4.
  connect(CheckBox5, &QCheckBox::clicked, this, &TFormkennlinien::CheckBox4Click);

  // Grids: moving to another cell, an editor closed by Enter or by leaving
  // it, and the grid losing the focus.
  connect(StringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { StringGrid1SelectCell(col, row); });
  // currentCellChanged gives the row before the column on both grids, while the SelectCell
  // handlers take the column first.
  connect(StringGrid2, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { StringGrid2SelectCell(col, row); });
  connect(StringGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // Enter closes the cell editor with SubmitModelCache, and the value is taken loudly,
            // with an error box on bad input. Tab, Escape or leaving close it with other hints,
            // and the value is taken quietly.
            if (hint == QAbstractItemDelegate::SubmitModelCache) StringGrid1KeyPress('\r');
            else TakeGrid1(false);
          });
  connect(StringGrid2->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            if (hint == QAbstractItemDelegate::SubmitModelCache) StringGrid2KeyPress('\r');
            else TakeGrid2(false);
          });
  // Focus leaving either grid is caught in eventFilter.
  StringGrid1->installEventFilter(this);
  StringGrid2->installEventFilter(this);

  connect(Edit1, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit1Exit);
  connect(Edit20, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit20Exit);
  // On Return a line edit emits returnPressed and then editingFinished, so both handlers run. The
  // second one finds the edit already showing the stored word after fillform and returns.
  connect(Edit20, &QLineEdit::returnPressed, this, [this] { Edit20KeyPress('\r'); });
  connect(Edit21, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit21Exit);
  connect(Edit21, &QLineEdit::returnPressed, this, [this] { Edit21KeyPress('\r'); });
  connect(Edit22, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit22Exit);
  connect(Edit22, &QLineEdit::returnPressed, this, [this] { Edit22KeyDown(kavex::VK_RETURN); });
  connect(Edit23, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit23Exit);
  connect(Edit23, &QLineEdit::returnPressed, this, [this] { Edit23KeyDown(kavex::VK_RETURN); });
  connect(Edit24, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit24Exit);
  connect(Edit24, &QLineEdit::returnPressed, this, [this] { Edit24KeyDown(kavex::VK_RETURN); });
  connect(Edit25, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit25Exit);
  connect(Edit25, &QLineEdit::returnPressed, this, [this] { Edit25KeyDown(kavex::VK_RETURN); });
  // textEdited fires only for the user's typing, not for fillform's setText, so the mirror into
  // the grid follows keystrokes alone.
  connect(Edit26, &QLineEdit::textEdited, this, &TFormkennlinien::Edit26Change);
  connect(Edit26, &QLineEdit::editingFinished, this, &TFormkennlinien::Edit26Exit);
  connect(Edit26, &QLineEdit::returnPressed, this, [this] { Edit26KeyPress('\r'); });

  connect(Button1, &QPushButton::clicked, this, &TFormkennlinien::Button1Click);
  connect(Button19, &QPushButton::clicked, this, &TFormkennlinien::Button19Click);
  connect(Button20, &QPushButton::clicked, this, &TFormkennlinien::Button20Click);
  connect(Button4, &QPushButton::clicked, this, &TFormkennlinien::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TFormkennlinien::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TFormkennlinien::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TFormkennlinien::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TFormkennlinien::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TFormkennlinien::Button9Click);
  connect(Button10, &QPushButton::clicked, this, &TFormkennlinien::Button10Click);
  connect(Button11, &QPushButton::clicked, this, &TFormkennlinien::Button11Click);
  connect(Button12, &QPushButton::clicked, this, &TFormkennlinien::Button12Click);
  connect(Button13, &QPushButton::clicked, this, &TFormkennlinien::Button13Click);
  connect(Button14, &QPushButton::clicked, this, &TFormkennlinien::Button14Click);
  connect(Button15, &QPushButton::clicked, this, &TFormkennlinien::Button15Click);
  connect(Button17, &QPushButton::clicked, this, &TFormkennlinien::Button17Click);
}

// The fill controls are placed again on every move, resize or show of the grid or the panel. The
// base class's answer is returned, so no event is swallowed here.
bool TFormkennlinien::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == StringGrid1 || watched == FillPanel) &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
    PlaceFillControls();
  if (event->type() == QEvent::FocusOut && (watched == StringGrid1 || watched == StringGrid2)) {
    auto* grid = static_cast<QTableWidget*>(watched);
    QWidget* now = QApplication::focusWidget();
    // Focus moving into the grid's own cell editor is not leaving the grid.
    if (!now || !grid->isAncestorOf(now)) {
      if (grid == StringGrid1) StringGrid1Exit();
      else StringGrid2Exit();
    }
  }
  return KavexForm::eventFilter(watched, event);
}

// ---- small helpers --------------------------------------------------------------

void TFormkennlinien::SetCellText(QTableWidget* grid, int row, int col, const QString& text) {
  // Items that do not exist are ignored, and text equal to the current text is not written again.
  QTableWidgetItem* item = grid->item(row, col);
  if (item && item->text() != text) item->setText(text);
}

QString TFormkennlinien::CellText(QTableWidget* grid, int row, int col) const {
  const QTableWidgetItem* item = grid->item(row, col);
  return item ? item->text() : QString();
}

// The DC state comes from the box, not from the curve. fillform sets the box from the curve's
// marker on the types that keep one, and every format call reads it back here.
bool TFormkennlinien::DcFlag() const { return CheckBox4->isChecked(); }

void TFormkennlinien::SetPoles(std::uint16_t word) {
  // An exclusive group will not leave all its buttons unchecked. With exclusivity off, a word
  // other than 2, 4 or 8 shows no pole count at all.
  PolesGroup->setExclusive(false);
  Pol_2->setChecked(word == 2);
  Pol_4->setChecked(word == 4);
  Pol_6->setChecked(word == 8);
  PolesGroup->setExclusive(true);
}

void TFormkennlinien::SetPulses(std::uint16_t word) {
  // The same applies to the pulses: any word other than 6 or 12 leaves both radios clear.
  PulsesGroup->setExclusive(false);
  RadioButton1->setChecked(word == 6);
  RadioButton2->setChecked(word == 12);
  PulsesGroup->setExclusive(true);
}

// The sum covers WorkCurve only. Every entry path recomputes it before fillform compares the group
// sums.
void TFormkennlinien::BerechnePrfSum() { kavex::BerechnePrfSum(WorkCurve); }
bool TFormkennlinien::CheckPrfSum() { return kavex::CheckPrfSum(WorkCurve); }

// ---- titles ---------------------------------------------------------------------

void TFormkennlinien::ApplyTitles(bool activation, bool dc) {
  // Activation and creation build different title sets, and the caller chooses which. Type and
  // language are read afresh at each call.
  const kavex::CurveTitles t = activation ? kavex::ActivationTitles(Type(), kavex::services::Language(), dc)
                                          : kavex::CreationTitles(Type(), kavex::services::Language(), dc);
  for (int r = 0; r < kRows; ++r) {
    SetCellText(StringGrid1, r, 0, t.rows[static_cast<std::size_t>(r)]);
    SetCellText(StringGrid1, r, 1, t.units[static_cast<std::size_t>(r)]);
  }
  for (int r = 0; r < 5; ++r) {
    SetCellText(StringGrid2, r, 0, t.basic[static_cast<std::size_t>(r)]);
    SetCellText(StringGrid2, r, 1, t.basicUnits[static_cast<std::size_t>(r)]);
  }
  // The chart is hidden for DC curves, which fillform never charts.
  Chart1->setVisible(!dc);
  // Records which DC state the titles name, so fillform rebuilds them only when the shown curve's
  // DC state differs.
  titlesDc_ = dc;
  FitGridColumns();
}

void TFormkennlinien::FitGridColumns() {
  // Room around a cell's text: the item view's margins and the grid line.
  constexpr int kCellPadding = 14;
  // Each column grows to its widest text plus kCellPadding but never below its minimum, and its
  // width is only set when it differs.
  const auto fit = [](QTableWidget* grid, int col, int minimum) {
    const QFontMetrics fm(grid->font());
    int width = minimum;
    for (int r = 0; r < grid->rowCount(); ++r)
      if (const QTableWidgetItem* item = grid->item(r, col))
        width = std::max(width, fm.horizontalAdvance(item->text()) + kCellPadding);
    if (grid->columnWidth(col) != width) grid->setColumnWidth(col, width);
    return width;
  };
  int total = fit(StringGrid1, 0, kTitleColumnWidth) + fit(StringGrid1, 1, kUnitColumnWidth);
  for (int c = kFirstPointColumn; c < StringGrid1->columnCount(); ++c) total += fit(StringGrid1, c, kPointColumnWidth);
  // Values wider than the window leaves room for scroll the grid, not the
  // window; every row shows above the scroll bar then.
  const int content = total + 2 * StringGrid1->frameWidth() + 2;
  // Example: the columns give 100 + 40 + 15 x 58 = 1010, and with a frame of 1 the content is
  // 1014. With a 160-pixel fill panel the room is 1264 - 12 - 6 - 160 = 1086, so no scroll bar is
  // needed. The 12 are the outer margins, 6 + 6, and the 6 is the middle spacing.
  const int room = kEditorWidth - 12 - 6 - FillPanel->width();
  StringGrid1->setMinimumWidth(std::min(content, room));
  StringGrid1->setMaximumWidth(content);
  // When the grid must scroll sideways, the bar's height is added, so all 13 rows stay above it.
  const int bar = content > room ? StringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 : 0;
  StringGrid1->setFixedHeight(kRows * kGridRowHeight + 2 * StringGrid1->frameWidth() + 2 + bar);
  const int basic = fit(StringGrid2, 0, kTitleColumnWidth) + fit(StringGrid2, 1, kUnitColumnWidth) +
                    fit(StringGrid2, 2, kBasicValueColumnWidth);
  // Only the width follows the columns; the height stays at the five rows fixed in BuildRowGrid.
  StringGrid2->setFixedSize(basic + 2 * StringGrid2->frameWidth() + 2, StringGrid2->height());
}

void TFormkennlinien::ApplyLanguage(int language) {
  // Language 1 is English; any other value shows German.
  const bool en = language == 1;
  // Menus, buttons, labels and the chart, so that an English window shows
  // no German.
  kavex::ApplyTextTable(this, kEditorTexts, language);
  Chart1->chart()->setTitle(en ? QStringLiteral("Voltage diagram") : QStringLiteral("Spannungsdiagramm"));
  Series3->setName(en ? QStringLiteral("No load") : QStringLiteral("Leerlauf"));
  Series1->setName(en ? QStringLiteral("Full load") : QStringLiteral("Vollast"));
  AxisX->setTitleText(en ? QStringLiteral("Speed rpm") : QStringLiteral("Drehzahl Upm"));
  AxisY->setTitleText(en ? QStringLiteral("Voltage [V]") : QStringLiteral("Spannung [V]"));
}

// The number follows the text without a space, for example "Spindle nr.:3".
QString TFormkennlinien::SlotCaption(int slot) {
  return (kavex::services::Language() == 1 ? QStringLiteral("Spindle nr.:") : QStringLiteral("Spindel Nr.:")) +
         QString::number(slot);
}

// CheckBox4Click also calls this to relabel the grid after a DC change.
void TFormkennlinien::FormCreate() {
  AxisX->setRange(0, kChartMaxRpm);
  ApplyTitles(false, DcFlag());
}

// ---- display --------------------------------------------------------------------

void TFormkennlinien::ShowSumMessage(int group, bool dc) {
  // Group 0 is the basic group, and group r + 1 is row r. Groups 4 to 8 (rows 3 to 7) name other
  // things on a DC curve. Any group from 13 up, row 12 included, gets the PWM-variation text.
  TMessageCatalogue& m = Msg();
  const QString* text = nullptr;
  switch (group) {
    case 0: text = &m.MsgCurveSumErrGeneral; break;
    case 1: text = &m.MsgCurveSumErrSpeed; break;
    case 2: text = &m.MsgCurveSumErrRampUp; break;
    case 3: text = &m.MsgCurveSumErrRampDown; break;
    case 4: text = dc ? &m.MsgCurveSumErrRegFactor : &m.MsgCurveSumErrSlipNoLoad; break;
    case 5: text = dc ? &m.MsgCurveSumErrBemfRising : &m.MsgCurveSumErrSlipFullLoad; break;
    case 6: text = dc ? &m.MsgCurveSumErrVoltNoLoad2 : &m.MsgCurveSumErrVoltNoLoad; break;
    case 7: text = dc ? &m.MsgCurveSumErrSwitchOff : &m.MsgCurveSumErrVoltFullLoad; break;
    case 8: text = dc ? &m.MsgCurveSumErrCurrentReg2 : &m.MsgCurveSumErrCurrentReg; break;
    case 9: text = &m.MsgCurveSumErrCurrent0; break;
    case 10: text = &m.MsgCurveSumErrCurrent100; break;
    case 11: text = &m.MsgCurveSumErrOverload; break;
    case 12: text = &m.MsgCurveSumErrPwmPeriod; break;
    default: text = &m.MsgCurveSumErrPwmVariation; break;
  }
  ShowError(*text);
}

void TFormkennlinien::ShowChart() {
  QList<QPointF> noLoad;
  QList<QPointF> fullLoad;
  noLoad.reserve(15);
  fullLoad.reserve(15);
  int top = 0;
  for (int p = 0; p < 15; ++p) {
    // Speed words count 10 rpm each, so 3000 plots at 30000 rpm. Voltage words count tenths of a
    // volt, so 2305 plots as 230 V.
    const double x = WorkCurve.Speed[p] * 10.0;
    const int v5 = WorkCurve.VoltageNoLoad[p] / 10;  // whole volts, truncated
    const int v6 = WorkCurve.VoltageFullLoad[p] / 10;
    noLoad.append(QPointF(x, v5));
    fullLoad.append(QPointF(x, v6));
    top = std::max({top, v5, v6});
  }
  // One replace per series: the chart redraws once, not once per point.
  Series3->replace(noLoad);
  Series1->replace(fullLoad);
  // Top of the axis: the highest voltage plus a tenth of it plus 1, and at least 10. Example: 300
  // V gives 300 + 30 + 1 = 331, and an empty curve gives 10.
  AxisY->setRange(0, std::max(10, top + top / 10 + 1));
}

void TFormkennlinien::fillform() {
  // While filling_ is set, every handler that setText, setChecked or a current-cell change may
  // fire returns at once, so showing the curve never writes back into it.
  filling_ = true;
  const QString type = Type();
  const QLocale loc = EditorNumberFormat();
  // 1. the DC flag of the types that keep a marker.
  const kavex::DcMarkerPlace place = kavex::DcMarkerPlaceFor(type);
  // Only these two marker places are read here. A marker at point 15 of the vector no-load row is
  // read by FormActivate after a load.
  if (place == kavex::DcMarkerPlace::OptionsWord || place == kavex::DcMarkerPlace::NoLoadCurrentP15) {
    // Blocked so that the box change is not seen as the user switching DC.
    const QSignalBlocker block(CheckBox4);
    CheckBox4->setChecked(kavex::IsDcMotorCurve(type, WorkCurve));
  }
  const bool dc = DcFlag();
  // The row titles and units name what the rows now show: a DC-motor curve
  // opened or loaded shows the DC titles, and the chart is hidden.
  if (dc != titlesDc_) ApplyTitles(true, dc);

  // 2. basic group, then its sum.
  for (int r = 0; r < 5; ++r) SetCellText(StringGrid2, r, 2, kavex::FormatBasicWord(r, WorkCurve.Word(19 + r), loc));
  lk1->setText(QString::number(WorkCurve.PowerClass));
  SetPoles(WorkCurve.Poles);
  SetPulses(WorkCurve.FieldPlatePulses);
  CheckBox1->setChecked((WorkCurve.Options & 1) != 0);
  CheckBox2->setChecked((WorkCurve.Options & 2) != 0);
  // A sum that does not match is reported, but the curve is still shown. Each group reports on its
  // own, so a damaged curve can give up to 14 boxes in a row.
  if (WorkCurve.BasicSum != kavex::CurveGroupSum(WorkCurve, 0)) ShowSumMessage(0, dc);

  // 3. the 13 rows, each followed by its sum.
  for (int r = 0; r < kRows; ++r) {
    // Point p of row r is word 33 + 16r + p and sits in column p + 1. For example, row 1, point 1
    // is word 50 in column 2.
    for (int p = 1; p <= 15; ++p)
      SetCellText(StringGrid1, r, p + 1, kavex::FormatRowWord(r, WorkCurve.Word(PointWord(r, p)), type, dc, loc));
    if (WorkCurve.RowSum(r) != kavex::CurveGroupSum(WorkCurve, r + 1)) ShowSumMessage(r + 1, dc);
  }

  // 4. the chart shows the curve on display and nothing else.
  if (!dc) ShowChart();

  // 5, 6. the edits.
  if (kavex::types::TypeOf(type).pwmPeriodEdit) Edit26->setText(kavex::FormatPwmPeriod(WorkCurve.Word(223), loc));
  Edit1->setText(kavex::FixedText(WorkCurve.SpindleName));
  Edit20->setText(QString::number(WorkCurve.SlipConstant));
  Edit21->setText(QString::number(WorkCurve.ControlFactorPos));
  Edit23->setText(QString::number(WorkCurve.ControlFactorNeg));
  Edit22->setText(QString::number(WorkCurve.OverloadBehaviour));
  Edit24->setText(QString::number(WorkCurve.RunUp));
  Edit25->setText(kavex::FormatSpeedWindow(WorkCurve.SpeedWindow, loc));
  // The new texts may be wider or narrower, so the columns are fitted again.
  FitGridColumns();
  filling_ = false;
}

void TFormkennlinien::fillformleer() {
  // Shows the empty curve, then puts WorkCurve itself back unchanged.
  const TCurveRecord keep = WorkCurve;
  WorkCurve = EmptyCurve;
  fillform();
  WorkCurve = keep;
}

// ---- activation -----------------------------------------------------------------

void TFormkennlinien::ReloadQuietly() {
  // quiet_ makes FormActivate skip its folder message, the no-curve question and the current-curve
  // question.
  quiet_ = true;
  FormActivate();
  quiet_ = false;
}

void TFormkennlinien::FormActivate() {
  // While the automatic measurement holds the curve the activation only
  // reloads it: a question here could start a write in the middle of a run.
  const bool quiet = quiet_ || kavex::services::AutomaticActive() != 0;
  const QString type = Type();
  // The DC state before this activation picks the first titles and decides whether the preset
  // ceiling is shown.
  const bool dcAtStart = DcFlag();
  // 1.
  TakeUserLocale();
  // Edit2 is enabled while the activation fills it and disabled again at the end, so the user
  // never types a ceiling.
  Edit2->setEnabled(true);
  // Service-console polling is stopped on every activation.
  kavex::services::StopPollers(kavex::services::PollerKind::ServiceConsole);
  // 2.
  const bool linked = kavex::Link().Connected() != 0 || kavex::services::AutomaticActive() != 0;
  StartStopPlatform1->setVisible(linked);
  Debugtool1->setVisible(linked);
  // 3.
  const bool basicEdits = kavex::types::TypeOf(type).extendedBasicEdits;
  // The six basic edits and their labels show on types with extendedBasicEdits, and the PWM-period
  // edit on types with pwmPeriodEdit.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit20, Edit21, Edit22, Edit23, Edit24, Edit25, Label20, Label21,
                                                    Label22, Label23, Label24, Label25})
    w->setVisible(basicEdits);
  const bool pwmPeriod = kavex::types::TypeOf(type).pwmPeriodEdit;
  Edit26->setVisible(pwmPeriod);
  Label26->setVisible(pwmPeriod);
  // Shown on every activation; step 11 may hide it again for the loaded type.
  CheckBox4->setVisible(true);
  // 4.
  ApplyTitles(true, dcAtStart);
  if (!dcAtStart) {
    // The preset ceiling, with one decimal, is written only for a non-DC start. Types without a
    // preset keep the text already shown.
    if (const auto c = kavex::PresetCeiling(type)) Edit2->setText(kavex::FormatCeiling(*c, 1, EditorNumberFormat()));
  }
  // 5.
  ApplyLanguage(kavex::services::Language());
  const QString slotCaption = SlotCaption(CurrentCurveNo);
  SetCaption(slotCaption);
  // 6.
  if (!quiet && !QDir::setCurrent(kavex::CurveFolder(kavex::services::ProgramDir())))
    Msg().ShowMsg(Msg().MsgDirectoryNotFound, Msg().MsgCaptionAttention, kavex::MB_ICONEXCLAMATION);
  // The curve folder was made current just above, unless that failed, and the file dialog below
  // opens in the current folder.
  kavex::SetDefaultDialogFolder(QString());
  // 7. No cell is selected, on screen either: a click into the cell that
  // was current before selects it again, so what is typed there is taken.
  {
    const QSignalBlocker block1(StringGrid1);
    const QSignalBlocker block2(StringGrid2);
    StringGrid1->setCurrentCell(-1, -1);
    StringGrid2->setCurrentCell(-1, -1);
  }
  // With column 0, TakeGrid1 and TakeGrid2 return at once until the user picks a cell, so nothing
  // typed earlier is taken into the new curve.
  SelCol1 = SelRow1 = SelCol2 = SelRow2 = 0;
  // Everything from the previous curve is cleared first, so a slot without a curve shows empty
  // rows, an empty chart and no file name.
  WorkCurve = EmptyCurve;
  Series3->clear();
  Series1->clear();
  CurveFileName.clear();
  fillformleer();
  // 8.
  CurveFileName = kavex::CurveFileNameSlot(CurrentCurveNo);
  // CurveModified is cleared here; entries set it again.
  CurveModified = 0;

  bool loaded = false;
  // An unused slot asks whether to load a file. Declining, or cancelling the dialog, leaves the
  // editor open on the empty curve.
  if (!kavex::CurveSlotUsed(CurrentCurveNo)) {
    // 9.
    if (!quiet && Msg().ShowMsg(Msg().MsgNoCurveLoaded, Msg().MsgCaptionAttention, kavex::MB_YESNO) == kavex::IDYES) {
      kavex::FileDialogRequest r;
      r.folder = QDir::currentPath();
      r.presetName = QString::fromLatin1(kavex::kCurvePresetName);
      if (const std::optional<QString> path = kavex::FileDialog(r)) {
        loaded = openkennlinie(*path, CurrentCurveNo);
        if (!loaded) {
          // Nothing of the slot was changed yet: the editor closes at once.
          Close();
          return;
        }
      }
      // openkennlinie set a caption with the spindle type and the path; it is put back to the slot
      // caption.
      if (loaded) SetCaption(slotCaption);
    }
  } else {
    // 10.
    WorkCurve = ParamImage.Curve(CurrentCurveNo);
    loaded = true;
  }
  if (loaded) {
    // 11.
    if (const auto c = kavex::LoadedCeiling(type)) Edit2->setText(kavex::FormatCeiling(*c, 0, EditorNumberFormat()));
    // After a load, the ceiling was shown just above with no decimals, where the type gives one.
    // Only DcBoxOnLoad::Kept leaves the DC box on screen; HiddenCleared also unticks it before
    // fillform reads it.
    const kavex::types::DcBoxOnLoad dcBox = kavex::types::TypeOf(type).dcBoxOnLoad;
    if (dcBox != kavex::types::DcBoxOnLoad::Kept) CheckBox4->hide();
    if (dcBox == kavex::types::DcBoxOnLoad::HiddenCleared) CheckBox4->setChecked(false);
    // On types that mark a DC motor at point 15 of the vector no-load row, the box is ticked when
    // that word equals kDcMotorMarker.
    if (kavex::DcMarkerPlaceFor(type) == kavex::DcMarkerPlace::VectorNoLoadP15)
      CheckBox4->setChecked(WorkCurve.VectorNoLoad[14] == kavex::kDcMotorMarker);
    // 12. (the display puts up the titles of the curve it shows)
    fillform();
  }
  // 13.
  if (const int amps = kavex::types::TypeOf(type).fixedCeiling) Edit2->setText(QString::number(amps));
  // A non-zero fixed ceiling for the type replaced the earlier text just above, as whole amps.
  // Disabling the edit keeps the ceiling out of the user's hands.
  Edit2->setEnabled(false);
  // 14.
  if (!quiet) CurrentCurveQuestion();
}

// CurrentCurveNo counts from 1 and CurrentCurveIndex from 0, so slot 3 is already current when the
// index is 2. Only a used slot that is not current is offered, and Yes writes the I/O data to the
// converter.
void TFormkennlinien::CurrentCurveQuestion() {
  if (!kavex::CurveSlotUsed(CurrentCurveNo)) return;
  if (ParamImage.General.Options.CurrentCurveIndex == CurrentCurveNo - 1) return;
  if (Msg().ShowMsg(Msg().MsgMakeCurrentCurve, QString(), kavex::MB_YESNO) == kavex::IDYES)
    kavex::services::WriteIoToConverter();
}

// ---- entry ----------------------------------------------------------------------

bool TFormkennlinien::StringGrid1actuate() {
  // Returns true when there is nothing to take or the value was taken, and false for text that
  // cannot be used.
  const int row = SelRow1;
  // Column 2 is point 1 and column 16 is point 15. A title or unit column gives a point outside
  // 1..15, and nothing is taken.
  const int point = SelCol1 - 1;
  if (row < 0 || row >= kRows || point < 1 || point > 15) return true;
  const QString type = Type();
  const bool dc = DcFlag();
  const int word = PointWord(row, point);
  const QString text = CellText(StringGrid1, row, SelCol1);
  // Text that still equals the stored word's own format is no entry, so merely visiting a cell
  // neither rounds the value nor marks the curve modified.
  if (text == kavex::FormatRowWord(row, WorkCurve.Word(word), type, dc, EditorNumberFormat())) return true;
  const std::optional<double> v = ReadEditorNumber(text, kavex::RowGrouping(row, dc));
  if (!v) return false;
  // Row 10 entries are checked against the ceiling in Edit2, read with grouping refused. A ceiling
  // text that is not a number makes the entry fail like a bad number.
  const kavex::RowEntry e = kavex::RowEntryWord(row, *v, type, dc, ReadEditorNumber(Edit2->text()));
  if (e.status == kavex::RowEntryStatus::NoCeiling) return false;
  // Marked modified even when the row stores nothing on this type; the refill then shows the old
  // value again.
  CurveModified = 1;
  if (e.status == kavex::RowEntryStatus::Stored) WorkCurve.SetWord(word, e.word);
  // On some types row 3 also writes SpindleTestOff directly into the general options of
  // ParamImage, not into WorkCurve.
  if (row == 3 && kavex::SlipRowSetsSpindleTest(type)) ParamImage.General.Options.SpindleTestOff = dc ? 1 : 0;
  BerechnePrfSum();
  // The refill shows the word as stored, so a typed value reappears rounded to what the word can
  // hold.
  fillform();
  return true;
}

bool TFormkennlinien::StringGrid2actuate() {
  const int row = SelRow2;
  // Only the value column of rows 0 to 4 is taken; row r is word 19 + r.
  if (SelCol2 != 2 || row < 0 || row > 4) return true;
  const QString text = CellText(StringGrid2, row, 2);
  if (text == kavex::FormatBasicWord(row, WorkCurve.Word(19 + row), EditorNumberFormat())) return true;
  const std::optional<double> v = ReadEditorNumber(text, kavex::BasicRowGrouping(row));
  if (!v) return false;
  CurveModified = 1;
  WorkCurve.SetWord(19 + row, kavex::BasicEntryWord(row, *v));
  BerechnePrfSum();
  fillform();
  return true;
}

void TFormkennlinien::TakeGrid1(bool loud) {
  // filling_ keeps the refill's cell changes out. taking_ keeps out the cell changes and focus
  // losses that the error box or the refill inside this call can fire.
  if (filling_ || taking_ || SelCol1 < kFirstPointColumn) return;
  taking_ = true;
  if (!StringGrid1actuate()) {
    if (loud) ShowError(Msg().MsgInvalidNumber);
    // On failure the refill puts the stored value back into the cell.
    fillform();
  }
  taking_ = false;
}

void TFormkennlinien::TakeGrid2(bool loud) {
  if (filling_ || taking_ || SelCol2 < kFirstPointColumn) return;
  taking_ = true;
  if (!StringGrid2actuate()) {
    if (loud) ShowError(Msg().MsgInvalidNumber);
    fillform();
  }
  taking_ = false;
}

void TFormkennlinien::StringGrid1SelectCell(int col, int row) {
  if (filling_) return;
  // The previous cell is taken before SelCol1 and SelRow1 move, since the take reads them to know
  // which cell the text came from.
  TakeGrid1(false);
  SelCol1 = col;
  SelRow1 = row;
}

void TFormkennlinien::StringGrid2SelectCell(int col, int row) {
  if (filling_) return;
  TakeGrid2(false);
  SelCol2 = col;
  SelRow2 = row;
}

void TFormkennlinien::StringGrid1KeyPress(char key) {
  if (key == '\r') TakeGrid1(true);
}

void TFormkennlinien::StringGrid2KeyPress(char key) {
  if (key == '\r') TakeGrid2(true);
}

void TFormkennlinien::StringGrid1Exit() { TakeGrid1(false); }
void TFormkennlinien::StringGrid2Exit() { TakeGrid2(false); }

void TFormkennlinien::Edit1Exit() {
  if (filling_) return;
  // The name is compared in its fixed 32-character form, so leaving the edit without a change does
  // not mark the curve modified.
  char name[32];
  kavex::SetFixedText(name, Edit1->text());
  if (std::memcmp(name, WorkCurve.SpindleName, sizeof name) == 0) return;
  std::memcpy(WorkCurve.SpindleName, name, sizeof name);
  CurveModified = 1;
}

void TFormkennlinien::TakeBasicEdit(QLineEdit* edit, int word, bool speedWindow) {
  if (filling_ || taking_) return;
  const std::uint16_t stored = WorkCurve.Word(word);
  // The edit's text is compared with how the stored word would show, and only a difference counts
  // as an entry.
  const QString shown = speedWindow ? kavex::FormatSpeedWindow(stored, EditorNumberFormat()) : QString::number(stored);
  if (edit->text() == shown) return;
  taking_ = true;
  // Whole words: the language's grouping is taken.
  const std::optional<double> v = ReadEditorNumber(edit->text(), kavex::Grouping::Accepted);
  // The speed window shows rpm and stores tenths: 1500 typed stores 150, which shows again as 1500
  // rpm. Other words store the typed whole number, which WordOfValue rounds halves to even and
  // cuts to its low 16 bits. A bad number still refills, which puts the stored value back.
  if (!v) ShowError(Msg().MsgInvalidNumber);
  else WorkCurve.SetWord(word, kavex::WordOfValue(speedWindow ? *v / 10.0 : *v));
  BerechnePrfSum();
  fillform();
  taking_ = false;
}

// Edit-to-word map: Edit20 is word 24, Edit21 is 25, Edit23 is 26, Edit22 is 27, Edit25 is 28 (the
// speed window) and Edit24 is 29.
void TFormkennlinien::Edit20Exit() { TakeBasicEdit(Edit20, 24, false); }
void TFormkennlinien::Edit20KeyPress(char key) {
  if (key == '\r') TakeBasicEdit(Edit20, 24, false);
}
void TFormkennlinien::Edit21Exit() { TakeBasicEdit(Edit21, 25, false); }
void TFormkennlinien::Edit21KeyPress(char key) {
  if (key == '\r') TakeBasicEdit(Edit21, 25, false);
}
void TFormkennlinien::Edit23Exit() { TakeBasicEdit(Edit23, 26, false); }
void TFormkennlinien::Edit23KeyDown(int key) {
  if (key == kavex::VK_RETURN) TakeBasicEdit(Edit23, 26, false);
}
void TFormkennlinien::Edit22Exit() { TakeBasicEdit(Edit22, 27, false); }
void TFormkennlinien::Edit22KeyDown(int key) {
  if (key == kavex::VK_RETURN) TakeBasicEdit(Edit22, 27, false);
}
void TFormkennlinien::Edit25Exit() { TakeBasicEdit(Edit25, 28, true); }
void TFormkennlinien::Edit25KeyDown(int key) {
  if (key == kavex::VK_RETURN) TakeBasicEdit(Edit25, 28, true);
}
void TFormkennlinien::Edit24Exit() { TakeBasicEdit(Edit24, 29, false); }
void TFormkennlinien::Edit24KeyDown(int key) {
  if (key == kavex::VK_RETURN) TakeBasicEdit(Edit24, 29, false);
}

// Row 11, point 14 is word 33 + 176 + 14 = 223, the word fillform shows in Edit26, so the edit and
// that cell show one word.
void TFormkennlinien::Edit26Change() {
  if (filling_) return;
  // Mirrors the typed text into row 11, column 15, which is point 14 of that row.
  SetCellText(StringGrid1, 11, 15, Edit26->text());
}

void TFormkennlinien::Edit26Exit() {
  // A hidden Edit26 (on types without a PWM edit) takes nothing. Otherwise the text already
  // mirrored into the cell is taken through the row-grid path, with its checks and error box.
  if (filling_ || taking_ || !Edit26->isVisible()) return;
  SelCol1 = 15;
  SelRow1 = 11;
  TakeGrid1(true);
}

void TFormkennlinien::Edit26KeyPress(char key) {
  if (key == '\r') Edit26Exit();
}

void TFormkennlinien::RatedCurrentButton(QPushButton* button) {
  // Example: Button19 writes "10" into row 4, and StringGrid2actuate takes it as if typed and
  // confirmed with Enter, error box included. The curve is marked modified even when the value was
  // already 10.
  SetCellText(StringGrid2, 4, 2, button->text());
  SelCol2 = 2;
  SelRow2 = 4;
  TakeGrid2(true);
  CurveModified = 1;
}

void TFormkennlinien::Button1Click() { RatedCurrentButton(Button1); }
void TFormkennlinien::Button19Click() { RatedCurrentButton(Button19); }
void TFormkennlinien::Button20Click() { RatedCurrentButton(Button20); }

void TFormkennlinien::CheckBoxes() {
  // store marks the curve modified only when a word actually changes.
  auto store = [this](int word, std::uint16_t value) {
    if (WorkCurve.Word(word) == value) return;
    WorkCurve.SetWord(word, value);
    CurveModified = 1;
  };
  // Words 30, 31 and 32 are the poles, pulses and options. With no radio checked, the word is left
  // as it is.
  if (Pol_2->isChecked()) store(30, 2);
  else if (Pol_4->isChecked()) store(30, 4);
  else if (Pol_6->isChecked()) store(30, 8);
  if (RadioButton1->isChecked()) store(31, 6);
  else if (RadioButton2->isChecked()) store(31, 12);
  // Word 32 is rebuilt from the two boxes alone, so any other bit in it is cleared.
  store(32, static_cast<std::uint16_t>((CheckBox1->isChecked() ? 1 : 0) + (CheckBox2->isChecked() ? 2 : 0)));
  // A whole number (its low 16 bits are stored); anything else is no power class.
  const std::optional<double> power = ReadEditorNumber(lk1->text(), kavex::Grouping::Accepted);
  // Example: 7 stores 7; 65537 keeps its low 16 bits and stores 1; -1 stores 65535. An empty text,
  // 7.5, or a value of 1e15 or more sets power class 5, marks the curve modified and says so.
  if (power && *power == std::trunc(*power) && std::fabs(*power) < 1e15) {
    store(18, static_cast<std::uint16_t>(static_cast<qlonglong>(*power) & 0xFFFF));
  } else {
    WorkCurve.PowerClass = 5;
    CurveModified = 1;
    ShowError(Msg().MsgPowerClassDefault);
  }
  char name[32];
  kavex::SetFixedText(name, Edit1->text());
  // The same fixed-form name comparison as in Edit1Exit, so a name typed without leaving the edit
  // is still taken.
  if (std::memcmp(name, WorkCurve.SpindleName, sizeof name) != 0) {
    std::memcpy(WorkCurve.SpindleName, name, sizeof name);
    CurveModified = 1;
  }
}

// ---- row fills --------------------------------------------------------------------

bool TFormkennlinien::AskTakeValues() {
  // Every fill asks first; No leaves the row as it is.
  return Msg().ShowMsg(Msg().MsgTakeValues, QString(), kavex::MB_YESNO) == kavex::IDYES;
}

void TFormkennlinien::Fillstringgrid(int row, QLineEdit* edit) {
  // The fill text is checked once with the row's grouping. Each of the 15 cells then gets that
  // same text and is taken as if typed with Enter, so an entry the row rejects shows its error box
  // per cell, and every take refills the whole grid.
  if (!ReadEditorNumber(edit->text(), kavex::RowGrouping(row, DcFlag()))) {
    ShowError(Msg().MsgInvalidNumber);
    return;
  }
  for (int p = 1; p <= 15; ++p) {
    SetCellText(StringGrid1, row, p + 1, edit->text());
    SelCol1 = p + 1;
    SelRow1 = row;
    TakeGrid1(true);
  }
}

void TFormkennlinien::Fillstringgridminmax1(QLineEdit* first, QLineEdit* second) {
  // Example: 0 and 14000 give 15 speeds 1000 apart. Each is written without grouping and taken
  // like a typed value.
  const auto a = ReadEditorNumber(first->text(), kavex::RowGrouping(0, DcFlag()));
  const auto b = ReadEditorNumber(second->text(), kavex::RowGrouping(0, DcFlag()));
  if (!a || !b) {
    ShowError(Msg().MsgInvalidNumber);
    return;
  }
  const std::array<double, 15> values = kavex::SpreadFill(*a, *b);
  for (int k = 0; k < 15; ++k) {
    SetCellText(StringGrid1, 0, k + 2,
                kavex::FormatFillValue(values[static_cast<std::size_t>(k)], EditorNumberFormat()));
    SelCol1 = k + 2;
    SelRow1 = 0;
    TakeGrid1(true);
  }
}

void TFormkennlinien::Fillstringgridminmax(int row, QLineEdit* left, QLineEdit* right) {
  const auto a = ReadEditorNumber(left->text(), kavex::RowGrouping(row, DcFlag()));
  const auto b = ReadEditorNumber(right->text(), kavex::RowGrouping(row, DcFlag()));
  if (!a || !b) {
    ShowError(Msg().MsgInvalidNumber);
    return;
  }
  std::array<double, 15> speeds{};
  // The line is laid over the current speeds of row 0, in rpm (word times 10), read once before
  // any value of the row is taken.
  for (std::size_t i = 0; i < 15; ++i) speeds[i] = WorkCurve.Speed[i] * 10.0;
  // Example: a = 100, b = 300, a first speed of 1000 rpm and a last of 21000 rpm give a slope of
  // 200 / 20000 = 0.01. Point 1 then gets 110 and point 15 gets 310.
  const auto values = kavex::LineFill(*a, *b, speeds);
  if (!values) {
    // The first and last speed points are equal: there is no line.
    ShowError(Msg().MsgInvalidNumber);
    return;
  }
  for (int i = 0; i < 15; ++i) {
    SetCellText(StringGrid1, row, i + 2,
                kavex::FormatFillValue((*values)[static_cast<std::size_t>(i)], EditorNumberFormat()));
    SelCol1 = i + 2;
    SelRow1 = row;
    TakeGrid1(true);
  }
}

// Fill buttons: Button17 spreads row 0, and Button10 and Button9 lay lines over rows 5 and 6. The
// other OK buttons put one value into every point of their row.
void TFormkennlinien::Button17Click() {
  if (AskTakeValues()) Fillstringgridminmax1(Edit4, Edit13);
}
void TFormkennlinien::Button4Click() {
  if (AskTakeValues()) Fillstringgrid(1, Edit3);
}
void TFormkennlinien::Button5Click() {
  if (AskTakeValues()) Fillstringgrid(2, Edit5);
}
void TFormkennlinien::Button6Click() {
  if (AskTakeValues()) Fillstringgrid(3, Edit6);
}
void TFormkennlinien::Button7Click() {
  if (AskTakeValues()) Fillstringgrid(4, Edit7);
}
void TFormkennlinien::Button10Click() {
  if (AskTakeValues()) Fillstringgridminmax(5, Edit10, Edit12);
}
void TFormkennlinien::Button9Click() {
  if (AskTakeValues()) Fillstringgridminmax(6, Edit9, Edit11);
}
void TFormkennlinien::Button8Click() {
  if (AskTakeValues()) Fillstringgrid(7, Edit8);
}
void TFormkennlinien::Button11Click() {
  if (AskTakeValues()) Fillstringgrid(8, Edit14);
}
void TFormkennlinien::Button12Click() {
  if (AskTakeValues()) Fillstringgrid(9, Edit15);
}
void TFormkennlinien::Button13Click() {
  if (AskTakeValues()) Fillstringgrid(10, Edit16);
}
void TFormkennlinien::Button14Click() {
  if (AskTakeValues()) Fillstringgrid(11, Edit17);
}
void TFormkennlinien::Button15Click() {
  if (AskTakeValues()) Fillstringgrid(12, Edit18);
}

// ---- storing ----------------------------------------------------------------------

void TFormkennlinien::StoreIntoSlot() {
  // The poles, pulses, options, power class and name are taken from the controls first. The magic
  // and the sum follow, so the slot in ParamImage gets a complete record. Neither a file nor the
  // converter is touched.
  CheckBoxes();
  kavex::SetCurveMagic(WorkCurve);
  BerechnePrfSum();
  ParamImage.Curve(CurrentCurveNo) = WorkCurve;
}

void TFormkennlinien::NoteSlotChanged() {
  // The not-saved notice shows only when the slot now differs from what the converter holds.
  if (!kavex::services::CurveSlotMatchesConverter(CurrentCurveNo)) kavex::services::ShowNotSavedNotice();
}

TFormkennlinien::SaveResult TFormkennlinien::SaveCurveFile(SaveFrom from) {
  // Loops until a file is written, the dialog is cancelled or the user gives up.
  for (;;) {
    kavex::FileDialogRequest r;
    r.save = true;
    r.folder = QDir::currentPath();
    r.presetName = QString::fromLatin1(kavex::kCurvePresetName);
    const std::optional<QString> chosen = kavex::FileDialog(r);
    if (!chosen) return SaveResult::Cancelled;
    QString error;
    const kavex::RecordWriteStatus status = kavex::WriteCurveRecord(*chosen, WorkCurve, &error);
    if (status == kavex::RecordWriteStatus::Ok) {
      CurveFileName = kavex::CutCurveFileName(*chosen);
      // Only a save from the menu clears CurveModified and resets the caption; OK and quit close
      // the editor right after saving.
      if (from == SaveFrom::Menu) {
        CurveModified = 0;
        SetCaption(SlotCaption(CurrentCurveNo));
      }
      kavex::SetCurveFileNameSlot(CurrentCurveNo, *chosen);
      return SaveResult::Saved;
    }
    // Quitting: a file that could not be written ends the quit with a
    // report; the editor stays open so the curve can still be saved.
    if (from == SaveFrom::Quit && status == kavex::RecordWriteStatus::WriteFailed) {
      ShowError(kavex::CurveFileWriteErrorText(*chosen, kavex::services::Language(), error));
      return SaveResult::WriteFailed;
    }
    // Yes gives up, No chooses again; Esc gives up. A file that was created
    // but could not be written is said to be so.
    const QString text =
        status == kavex::RecordWriteStatus::WriteFailed
            ? kavex::CurveFileWriteRetryText(*chosen, kavex::services::Language(), error)
            : kavex::FileMessage(from == SaveFrom::Ok ? Msg().MsgFileCreateRetry2 : Msg().MsgFileCreateRetry, *chosen,
                                 error);
    // Esc counts as Yes, so escaping the box gives up instead of opening the dialog again.
    const int answer = Msg().ShowMsg(text, from == SaveFrom::Ok ? Msg().MsgCaptionAttention : Msg().MsgCaptionError,
                                     kavex::MB_YESNO | kavex::MB_ESCAPE_YES);
    if (answer == kavex::IDYES) return SaveResult::Cancelled;
  }
}

void TFormkennlinien::Speichern1Click() {
  // The slot is stored before the file is written, so the file and the slot hold the same record.
  StoreIntoSlot();
  NoteSlotChanged();
  SaveCurveFile(SaveFrom::Menu);
}

bool TFormkennlinien::openkennlinie(const QString& path, int slot) {
  // The file is read into a local record, so a failed read leaves WorkCurve and the slot as they
  // were.
  TCurveRecord read{};
  const kavex::RecordReadResult result = kavex::ReadCurveFile(path, read);
  if (!result.ok()) {
    // A file without the curve magic gets the not-a-parameter-file text; any other failure gets
    // the read-error text.
    ShowError(kavex::FileMessage(
        result.status == kavex::RecordReadStatus::BadMagic ? Msg().MsgNotParamFile : Msg().MsgFileReadError, path,
        result.error));
    return false;
  }
  Series3->clear();
  Series1->clear();
  WorkCurve = read;
  CurveFileName = kavex::CutCurveFileName(path);
  const bool en = kavex::services::Language() == 1;
  SetCaption((en ? QStringLiteral("Spindle type: ") : QStringLiteral("Spindeltyp: ")) +
             kavex::FixedText(WorkCurve.SpindleName) + QStringLiteral("Filename:") + path + SlotCaption(slot));
  // The path is recorded as the slot's file name, though the slot's curve itself only changes at a
  // later StoreIntoSlot.
  kavex::SetCurveFileNameSlot(slot, path);
  fillform();
  return true;
}

void TFormkennlinien::ffnen1Click() {
  QDir::setCurrent(kavex::CurveFolder(kavex::services::ProgramDir()));
  kavex::FileDialogRequest r;
  r.folder = QDir::currentPath();
  r.presetName = QString::fromLatin1(kavex::kCurvePresetName);
  if (const std::optional<QString> path = kavex::FileDialog(r)) {
    // A failed open closes the editor, asking first only when the curve has unsaved changes. A
    // cancelled dialog changes nothing.
    if (!openkennlinie(*path, CurrentCurveNo)) CloseAfterFailedOpen();
  }
}

void TFormkennlinien::CloseAfterFailedOpen() {
  if (CurveModified &&
      Msg().ShowMsg(Msg().MsgReallyCancel, Msg().MsgCaptionAttention, kavex::MB_OKCANCEL_EXCL) != kavex::IDOK)
    return;
  Close();
}

// ---- commands -----------------------------------------------------------------------

void TFormkennlinien::NeuClick() {
  // Clears only WorkCurve and the display; the slot in ParamImage keeps its curve until something
  // stores into it. The curve is marked modified, so OK or quit will offer to save.
  if (Msg().ShowMsg(Msg().MsgClearDiagram, Msg().MsgCaptionAttention, kavex::MB_YESNO) != kavex::IDYES) return;
  WorkCurve = EmptyCurve;
  Series3->clear();
  Series1->clear();
  CurveFileName.clear();
  fillform();
  CurveModified = 1;
}

void TFormkennlinien::Lschen1Click() {
  // The slot in ParamImage is cleared at once with EmptyCurve as it stands, without the magic and
  // sum that StoreIntoSlot would add.
  if (Msg().ShowMsg(Msg().MsgDeleteCurve, Msg().MsgCaptionSafety, kavex::MB_OKCANCEL_EXCL) != kavex::IDOK) return;
  WorkCurve = EmptyCurve;
  fillform();
  CurveFileName.clear();
  ParamImage.Curve(CurrentCurveNo) = WorkCurve;
  NoteSlotChanged();
}

void TFormkennlinien::Button2lick() {
  // OK always shows the not-saved notice and stores the slot. It offers a file save only for a
  // modified curve, and closes whatever the save's result.
  kavex::services::ShowNotSavedNotice();
  StoreIntoSlot();
  if (CurveModified && Msg().ShowMsg(Msg().MsgSaveChanges, Msg().MsgCaptionAttention, kavex::MB_YESNO) == kavex::IDYES)
    SaveCurveFile(SaveFrom::Ok);
  kavex::services::MarkModified();
  Close();
}

void TFormkennlinien::BeendenClick() {
  StoreIntoSlot();
  NoteSlotChanged();
  // Quitting stays open only when the user chose to save and the chosen file could not be written.
  if (CurveModified &&
      Msg().ShowMsg(Msg().MsgSaveChanges, Msg().MsgCaptionAttention, kavex::MB_YESNO) == kavex::IDYES &&
      SaveCurveFile(SaveFrom::Quit) == SaveResult::WriteFailed)
    return;
  Close();
}

void TFormkennlinien::Passoverbtn2Click() {
  // Closes only on OK; nothing is stored into the slot.
  if (Msg().ShowMsg(Msg().MsgReallyCancel, Msg().MsgCaptionAttention, kavex::MB_OKCANCEL_EXCL) == kavex::IDOK) Close();
}

void TFormkennlinien::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_F5) {
    // Setting key to 0 marks the key as handled. F5 writes only while Button3 is enabled, which it
    // is not during a write, so pressing F5 then starts no second write.
    key = 0;
    // Offline there is no converter to write to: said, not a key that does nothing.
    if (kavex::services::Offline())
      Msg().ShowMsg(Msg().MsgSystemOffline, Msg().MsgWriteNotPossible, kavex::MB_ICONEXCLAMATION);
    else if (Button3->isEnabled()) Button3Click();
  } else if (key == kavex::VK_ESCAPE) {
    key = 0;
    Close();
  } else if (key == kavex::VK_RETURN) {
    // Enter on a grid without an open cell editor (the editor's own Enter
    // arrives through its closing).
    QWidget* focus = QApplication::focusWidget();
    if (focus == StringGrid1) StringGrid1KeyPress('\r');
    else if (focus == StringGrid2) StringGrid2KeyPress('\r');
  }
}

void TFormkennlinien::Button3Click() {
  // The same guard applies to the menu action, which is not disabled along with the button.
  if (!Button3->isEnabled()) return;
  // A shown console stops polling while the slot goes out.
  const bool consoleShown = kavex::services::StopPollers(kavex::services::PollerKind::ServiceConsole);
  // Messages are handled for 100 ms after a shown console's polling stops, before the slot goes
  // out.
  if (consoleShown) Wait(100);
  Button3->setEnabled(false);
  // The converter gets the record with the controls' latest parameters, the same record the slot
  // now holds.
  StoreIntoSlot();
  const bool written = kavex::services::WriteCurveToConverter(CurrentCurveNo);
  Button3->setEnabled(true);
  // The notice goes only when the converter now holds the whole image.
  if (written && kavex::services::ImageMatchesConverter()) kavex::services::HideNotSavedNotice();
  else NoteSlotChanged();
  // Polling resumes only if it was running before, whether or not the write succeeded.
  if (consoleShown) kavex::services::ResumePollers(kavex::services::PollerKind::ServiceConsole);
  CurrentCurveQuestion();
}

void TFormkennlinien::FormClose() {
  // Hidden without their close handlers: no stop request for a console
  // that this window opened.
  kavex::services::HideServiceConsoles();
  // Closing asks once more whether to make the slot current, as after a write.
  CurrentCurveQuestion();
}

void TFormkennlinien::EnterDebugFolder() {
  QDir::setCurrent(QDir(kavex::services::ProgramDir()).filePath(QStringLiteral("Debug")));
  kavex::SetDefaultDialogFolder(QString());
}

void TFormkennlinien::StartStopPlatform1Click() {
  // A missing Debug folder is reported here, while DebugtoolClick enters the folder without
  // checking.
  if (!QDir::setCurrent(QDir(kavex::services::ProgramDir()).filePath(QStringLiteral("Debug")))) {
    ShowError(Msg().MsgDirNotFound);
    return;
  }
  kavex::SetDefaultDialogFolder(QString());
  kavex::services::OpenStartStopPanel();
}

void TFormkennlinien::DebugtoolClick() {
  EnterDebugFolder();
  kavex::services::ShowServiceConsole(kavex::types::TypeOf(Type()).NewerMap());
}

void TFormkennlinien::CheckBox3Click() {
  // Markers and point labels of both series follow the box together.
  const bool on = CheckBox3->isChecked();
  for (QLineSeries* s : {Series3, Series1}) {
    s->setPointsVisible(on);
    s->setPointLabelsVisible(on);
  }
}

void TFormkennlinien::CheckBox4Click() {
  const QString type = Type();
  // Reads CheckBox4 even when the click came from Blockmode.
  const bool dc = DcFlag();
  switch (kavex::DcMarkerPlaceFor(type)) {
    case kavex::DcMarkerPlace::NoLoadCurrentP15:
    case kavex::DcMarkerPlace::VectorNoLoadP15: {
      // The marker goes into point 15 (index 14) of row 11 or row 12, and only that cell, in
      // column 16, is redrawn. The sum is then redone, and the titles are rebuilt for the new DC
      // state.
      kavex::SetDcMotorMarker(type, WorkCurve, dc);
      const int row = kavex::DcMarkerPlaceFor(type) == kavex::DcMarkerPlace::NoLoadCurrentP15 ? 11 : 12;
      SetCellText(StringGrid1, row, 16,
                  kavex::FormatRowWord(row, WorkCurve.Row(row)[14], type, dc, EditorNumberFormat()));
      BerechnePrfSum();
      FormCreate();
      break;
    }
    case kavex::DcMarkerPlace::OptionsWord:
      // On options-word types, the box writes SpindleTestOff into ParamImage only where the type
      // says so. Otherwise the click changes no data and leaves the titles as they are.
      if (kavex::types::TypeOf(type).dcBoxWritesSpindleTestOff) {
        ParamImage.General.Options.SpindleTestOff = dc ? 1 : 0;
        BerechnePrfSum();
        FormCreate();
      }
      break;
    // On types without a DC place, the box changes nothing.
    case kavex::DcMarkerPlace::None: break;
  }
}
