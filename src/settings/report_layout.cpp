/*
 * Builds the three pages of the settings report once, as named labels, shapes and vertical texts
 * in TQuickRep bands, so that the fill code can later write fields by name. A Builder carries the
 * current band, the language and a per-band counter for fixed texts. Page1 to Page3 place the
 * headings, fixed texts and fields at pixel positions and pick German or English through Tr. The
 * name and geometry helpers at the end are shared with the fill code, so both sides derive the
 * same names and cell positions.
 */
#include "settings/report_layout.h"

#include <algorithm>
#include <initializer_list>

namespace kavex::report {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);

const TQRStyle kTitle{14, true, true, kBlue};
const TQRStyle kGreenHeading{12, true, true, kGreen};
const TQRStyle kBlueHeading{12, true, true, kBlue};
const TQRStyle kColumnHead{10, true, false, Qt::black};
const TQRStyle kErrorHead{12, true, false, Qt::black};
const TQRStyle kValue{10, false, false, kBlue};
const TQRStyle kField{10, false, false, Qt::black};

// Vertical distance between the rows of every table.
constexpr int kRowStep = 16;
// The blank kept between a field and the column to its right.
constexpr int kCellGap = 4;

// Fixed texts get names of their own, page by page.
class Builder {
 public:
  Builder(TQuickRep& rep, int language) : rep_(rep), lang_(language) {}

  // Fixed-text numbering starts again at 1 for each new band.
  void Page(int band) {
    band_ = band;
    fixed_ = 0;
  }
  // A fixed text of the layout.
  void Text(int x, int y, const char* german, const char* english, const TQRStyle& style = kField) {
    // Fixed texts are named QRText<band+1>_<n>, where n counts the calls in this band. Inserting
    // or reordering Text calls renames every later fixed text of the page.
    rep_.AddLabel(band_, QStringLiteral("QRText%1_%2").arg(band_ + 1).arg(++fixed_), x, y, Tr(lang_, german, english),
                  style);
  }
  void Text(int x, int y, const QString& text, const TQRStyle& style = kField) {
    rep_.AddLabel(band_, QStringLiteral("QRText%1_%2").arg(band_ + 1).arg(++fixed_), x, y, text, style);
  }
  // A field the generation writes; `layout` shows where it writes nothing.
  void Field(const QString& name, int x, int y, const QString& layout = QString(), const TQRStyle& style = kField) {
    // The layout text shows in the field until the generation writes it; it is empty by default.
    rep_.AddLabel(band_, name, x, y, layout, style);
  }
  // A field with a column to its right at `nextX`: its text is made to fit.
  TQRItem& Cell(const QString& name, int x, int y, int nextX, const QString& layout = QString(),
                const TQRStyle& style = kField) {
    // The last column of a row ends at the band's edge.
    const int right = std::min(nextX - kCellGap, TQuickRep::BandWidthPixels());
    // The width is the distance to the next column minus kCellGap: x 224 with the next column at
    // 424 gives 196 pixels. FitToWidth then makes the text fit that width.
    TQRItem& item = rep_.AddLabel(band_, name, x, y, layout, style, right - x);
    item.FitToWidth = true;
    return item;
  }
  int Lang() const { return lang_; }
  int Band() const { return band_; }
  TQuickRep& Rep() { return rep_; }

 private:
  TQuickRep& rep_;
  int lang_;
  int band_ = 0;
  int fixed_ = 0;
};

// The option rows stand at x 400 beside the first three values of page 1.
constexpr int kOptionX = 400;
constexpr int kOptionValueX = 488;
// These three fields are resized after layout by FitGeneralValuesBesideOptions, depending on
// whether the option rows print.
const char* const kValuesBesideOptions[] = {"QRLabel4", "QRLabel9", "QRLabel11"};

void Page1(Builder& b) {
  const bool en = b.Lang() == 1;
  b.Field(QStringLiteral("QRLabel3"), 264, 8, QStringLiteral("Kavex Settings"), kTitle);
  b.Text(512, 8, "Report vom:", "Report from:");
  // QRSysData1 stands right of the "Report from" text on the title line.
  b.Rep().AddSysData(b.Band(), QStringLiteral("QRSysData1"), 641, 8, 77);

  b.Text(8, 40, "Allgemeine Informationen", "Common Information", kGreenHeading);
  // The value column starts at x 208 in English and x 192 in German.
  const int valueX = en ? 208 : 192;
  b.Text(32, 72, "Aktuelle Kennlinie:", "Current diagram:");
  b.Text(144, 72, QStringLiteral("Nr:"));
  b.Field(QStringLiteral("QRLabel7"), 168, 72);
  // The spindle name and the device text (32 characters each) take a second
  // line of the row's room where one line would not hold them.
  b.Cell(QStringLiteral("QRLabel4"), valueX, 72, kOptionX, QString(), kValue).MaxLines = 2;
  b.Text(32, 96, "Gerätetyp:", "Device:");
  b.Cell(QStringLiteral("QRLabel9"), valueX, 96, kOptionX, QString(), kValue).MaxLines = 2;
  b.Text(32, 120, "Seriennummer:", "Serie no");
  b.Cell(QStringLiteral("QRLabel11"), valueX, 120, kOptionX, QString(), kValue);
  b.Text(32, 144, "Projektname:", "Project name");
  b.Field(QStringLiteral("QRLabel13"), valueX, 144, QString(), kValue);
  b.Text(32, 168, "Automatische Kennl.Wahl:", "Automatic spindle detection:");
  b.Field(QStringLiteral("QRLabel15"), valueX, 168, QString(), kValue);
  b.Text(32, 192, "Starttaste:", "Start button:");
  b.Field(QStringLiteral("QRLabel20"), valueX, 192, QString(), kValue);
  // The three option rows of the small converters.
  for (int i = 0; i < 3; ++i) {
    // Option label i sits at y 72+24i, so the third is at y 120, on the rows of the first three
    // values. Its value field sits at kOptionValueX.
    b.Cell(QStringLiteral("QRLabel%1").arg(17 + i), kOptionX, 72 + 24 * i, kOptionValueX);
    b.Field(QStringLiteral("QRLabel%1").arg(21 + i), kOptionValueX, 72 + 24 * i, QString(), kValue);
  }

  // Stored curves. The name column holds 32 wide letters ("W") at the least
  // size a cell's text shrinks to.
  const int columnX[4] = {en ? 356 : 372, en ? 426 : 440, en ? 496 : 504, en ? 608 : 616};
  b.Text(8, 216, "Gespeicherte Kennlinien", "Stored diagrams", kGreenHeading);
  b.Text(columnX[0], 216, "Min Drz", "Min rpm", kGreenHeading);
  b.Text(columnX[1], 216, "Max Drz", "Max rpm", kGreenHeading);
  b.Text(columnX[2], 216, "Temp Sensor", "Temp Sensor", kGreenHeading);
  b.Text(columnX[3], 216, "Drehgeber", "Speed sensor", kGreenHeading);
  for (int n = 1; n <= kCurveRows; ++n) {
    // Curve rows start at y 248 and step 16, so row 16 sits at y 488.
    const int y = 248 + kRowStep * (n - 1);
    b.Field(QStringLiteral("QRLabel%1").arg(24 + n), 32, y, QStringLiteral("Nr. %1").arg(n));
    b.Cell(CurveNameField(n), 80, y, columnX[0]);
    for (int c = 1; c <= 3; ++c) b.Cell(CurveField(n, c), columnX[c - 1], y, columnX[c]);
    // The last column is a plain Field with no fitted width, unlike the Cells before it.
    b.Field(CurveField(n, 4), columnX[3], y);
  }

  // Operating hours.
  const char* bands[3] = {"0-40%", "40-80%", "80-100%"};
  b.Text(16, 528, "Betriebsstunden Umformer:", "Running hours converter", kBlueHeading);
  const int converterX[4] = {104, 168, 232, 296};
  b.Text(converterX[0], 560, "gesamt", "total");
  for (int i = 0; i < 3; ++i) b.Text(converterX[i + 1], 560, QString::fromLatin1(bands[i]));
  const char* converterFields[4] = {"Umfges", "Umf30", "Umf60", "Umf100"};
  // Each converter value except the total is fitted to end before the next column's x; the last is
  // a plain field.
  for (int i = 0; i < 3; ++i) b.Cell(QString::fromLatin1(converterFields[i]), converterX[i], 584, converterX[i + 1]);
  b.Field(QString::fromLatin1(converterFields[3]), converterX[3], 584);

  b.Text(16, 616, "Betriebsstunden Spindeln:", "Running hours spindle", kBlueHeading);
  const int spindleX[4] = {104, 168, 224, 288};
  b.Text(spindleX[0], 648, "gesamt", "total");
  for (int i = 0; i < 3; ++i) b.Text(spindleX[i + 1], 648, QString::fromLatin1(bands[i]));
  for (int i = 0; i < 4; ++i) b.Text(spindleX[i], 664, QStringLiteral("hh:mm"));
  for (int n = 1; n <= kCurveRows; ++n) {
    // Spindle rows start at y 688, so row 16 sits at y 928.
    const int y = 688 + kRowStep * (n - 1);
    b.Text(32, y, (en ? QStringLiteral("Spindle %1:") : QStringLiteral("Spindel %1:")).arg(n));
    for (int i = 0; i < 3; ++i) b.Cell(SpindleHoursField(n, i), spindleX[i], y, spindleX[i + 1]);
    b.Field(SpindleHoursField(n, 3), spindleX[3], y);
  }
}

// The three columns of the tables of page 2.
constexpr int kColumn1 = 16, kColumn2 = 224, kColumn3 = 424;

struct Words {
  const char* german;
  const char* english;
};

// A table of page 2: its heading, and the column heads at `headsY`.
void TableHead(Builder& b, int y, Words heading, int headsY, std::initializer_list<Words> heads) {
  b.Text(kColumn1, y, heading.german, heading.english, kBlueHeading);
  const int x[3] = {kColumn1, kColumn2, kColumn3};
  int i = 0;
  // The i-th column head goes to the i-th column, from left to right.
  for (const Words& h : heads) b.Text(x[i++], headsY, h.german, h.english, kColumnHead);
}

// Rows from `y` on with a fixed name in the first column and the fields of
// row i (from 0) in the second and, where given, the third column.
using FieldName = QString (*)(int row);
void NamedRows(Builder& b, int y, std::initializer_list<Words> names, FieldName second, FieldName third = nullptr) {
  int i = 0;
  for (const Words& n : names) {
    const int rowY = y + kRowStep * i;
    b.Text(kColumn1, rowY, n.german, n.english);
    // With a third column, the second field is fitted to end before kColumn3; without one, it is a
    // plain field.
    if (third) {
      b.Cell(second(i), kColumn2, rowY, kColumn3);
      b.Field(third(i), kColumn3, rowY);
    } else {
      b.Field(second(i), kColumn2, rowY);
    }
    ++i;
  }
}

QString Numbered(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }

void Page2(Builder& b) {
  const int lang = b.Lang();
  const QString notUsed = Tr(lang, "nicht belegt", "not used");

  TableHead(b, 16, {"Digitale Eingänge", "Digital inputs"}, 48,
            {{"Signal", "Signal"}, {"Eingang Nr.", "Input no"}, {"high/low", "high/low"}});
  NamedRows(
      b, 72,
      {{"Start/Stop", "Start/Stop"},
       {"Verriegelung", "Emerency stop"},
       {"Endstufe aus", "Power stage off"},
       {"Drehrichtung", "Speed direction"},
       {"Fehlerreset", "Error reset"}},
      [](int i) { return Numbered("QRLabelNr", i + 1); }, [](int i) { return Numbered("QRLabelH", i + 1); });
  // Four address rows and a fifth reserved row follow. Their fields show notUsed in the layout
  // until they are filled.
  for (int i = 0; i < 5; ++i) {
    const int y = 160 + kRowStep * i;
    if (i < 4)
      b.Text(kColumn1, y,
             (lang == 1 ? QStringLiteral("Diagram address %1") : QStringLiteral("Kennlinienadresse %1")).arg(i + 1));
    else b.Text(kColumn1, y, "reserviert", "reserved");
    b.Cell(Numbered("QRLabelNrS", i + 1), kColumn2, y, kColumn3, notUsed);
    b.Field(Numbered("QRLabelSH", i + 1), kColumn3, y, notUsed);
  }

  TableHead(b, 256, {"Relais Ausgänge", "Relay outputs"}, 280,
            {{"Signal", "Relay "}, {"Funktion", "Function"}, {"angez/abgef", "energized/not energized"}});
  for (int k = 1; k <= kRelayRows; ++k) {
    // Relay rows start at y 296, one per kRelayRows.
    const int y = 296 + kRowStep * (k - 1);
    b.Cell(Numbered("QRLabelR", k), kColumn1, y, kColumn2);
    b.Cell(Numbered("QRLabelC", k), kColumn2, y, kColumn3);
    b.Field(Numbered("QRLabelCH", k), kColumn3, y);
  }

  TableHead(b, 432, {"Analoge Eingänge", "Analog inputs"}, 456,
            {{"Signal", "Signal"}, {"Scaling", "Scaling"}, {"Eingang", "Input"}});
  // The layout texts of QRLabel88, QRLabel90 and QRLabel91 show only until FillAnalogInputs
  // overwrites or clears them.
  b.Cell(QStringLiteral("QRLabel88"), kColumn1, 472, kColumn2,
         Tr(lang, "Externer Analogeingang aktiv", "External analog input active"));
  b.Cell(QStringLiteral("QRLabel89"), kColumn2, 472, kColumn3);
  b.Field(QStringLiteral("QRLabel100"), kColumn3, 472);
  b.Cell(QStringLiteral("QRLabel90"), kColumn1, 488, kColumn2, Tr(lang, "Variolast", "Varioload"));
  b.Cell(QStringLiteral("QRLabel91"), kColumn2, 488, kColumn3, Tr(lang, "Wert", "Value"));
  b.Field(QStringLiteral("QRLabel101"), kColumn3, 488);

  TableHead(b, 512, {"Analoge Ausgänge", "Analog outputs"}, 536,
            {{"Analogwert", "Analog value"}, {"Scaling", "Scaling"}, {"Ausgang", "Output"}});
  NamedRows(
      b, 552,
      {{"Drehzahl Umformer", "Speed converter"},
       {"Drehzahl Spindel", "Speed spindle"},
       {"Drehzahl Poti", "Speed poti"},
       {"Wirklast %", "Load %"},
       {"Wirkstrom", "Load current"},
       {"Phasenstrom", "Phase current"},
       {"ZkSpannung", "Bus voltage"},
       {"Spindelspannug", "Spindle voltage"}},
      [](int s) { return Numbered("QRLabel", 123 + s); }, [](int s) { return Numbered("QRLabel", 115 + s); });

  TableHead(b, 696, {"Verzögerungen", "Delays"}, 720,
            {{"Abschaltkriterium", "Stop criteria"}, {"Zeitverzögerung [sec]", "Delay [sec]"}});
  // Delays have no third column, so fields QRLabel138..141 sit in column 2 as plain fields.
  NamedRows(b, 736,
            {{"Überlast", "Overload"},
             {"Übertemperatur Umformer ", "Overtemp converter"},
             {"Übertemperatur Spindel ", "Overtemp spindle"},
             {"Störung RS232", "Error Rs232"}},
            [](int i) { return Numbered("QRLabel", 138 + i); });
}

void Page3(Builder& b) {
  const int lang = b.Lang();
  b.Text(16, 24, "Fehlerstatistik", "Error history", kBlueHeading);
  const char* heads[kErrorColumns][2] = {{"Überlast", "Overload"},
                                         {"Übertemperatur Umformer", "Overtemp converter"},
                                         {"Übertemperatur Spindel", "Overtemp spindle"},
                                         {"Übertemp Umf. od. Spindel", "Overtemp conv. or spindle"},
                                         {"Überspannung aus", "Overvoltage off"},
                                         {"Unterspannung aus", "Undervoltage off"},
                                         {"Unterspannung stop", "Undervoltage stop"},
                                         {"Endstufe abgeschaltet", "Power stage off"},
                                         {"Not Aus", "Emergency stop"},
                                         {"Ohne Spindel oder Kabelbruch", "No spindle or cable broken"},
                                         {"Time out RS232", "Time out RS232"},
                                         {"Erdschluss", "Ground shortage"},
                                         {"Encoder error", "Encoder error"}};
  // The column heads stand upright above their columns, ending at y 263.
  constexpr int kHeadTop = 56;
  constexpr int kHeadBottom = 263;
  // The head of column c stands at x 208+40(c-1), the same x as ErrorCellRect, so column 13 is at
  // x 688.
  for (int c = 1; c <= kErrorColumns; ++c)
    b.Rep().AddVerticalText(b.Band(), QStringLiteral("QRImage%1").arg(c),
                            QRect(208 + 40 * (c - 1), kHeadTop, 25, kHeadBottom - kHeadTop),
                            Tr(lang, heads[c - 1][0], heads[c - 1][1]), kField);
  b.Text(8, 248, QStringLiteral("Hist."), kErrorHead);
  b.Text(56, 248, QStringLiteral("S-Nr."), kErrorHead);
  b.Text(120, 248, QStringLiteral("Umf- h"), kErrorHead);
  for (int r = 1; r <= kErrorRows; ++r) {
    // Error rows start at y 296 and step 32; the cells from ErrorCellRect start 7 pixels higher,
    // at y 289.
    const int y = 296 + 32 * (r - 1);
    // The first history row is labelled 0 and later rows -1, -2 and so on.
    b.Text(16, y, r == 1 ? QStringLiteral("0") : QStringLiteral("-%1").arg(r - 1));
    b.Cell(QStringLiteral("QRLabelSp%1").arg(r), 64, y, 120);
    // The hours field ends before the first error cell of its row.
    b.Cell(QStringLiteral("QRLabelU%1").arg(r), 120, y, ErrorCellRect(r, 1).left());
    for (int c = 1; c <= kErrorColumns; ++c)
      b.Rep().AddShape(b.Band(), ErrorCell(r, c), ErrorCellRect(r, c), kCellLight);
  }
  b.Text(72, 808, "Fehleranzahl:", "Error count:");
  for (int c = 1; c <= kErrorColumns; ++c) {
    const int x = 208 + 40 * (c - 1);
    // Each count is fitted to its 40-pixel column, minus the cell gap.
    b.Cell(QStringLiteral("QRLabelW%1").arg(c), x, 808, x + 40);
  }
}

}  // namespace

// Only the width changes; x stays. With option rows, the fields end kCellGap before x 400, so
// QRLabel9 at x 192 gets width 204. Without option rows, they run to the band's edge.
void FitGeneralValuesBesideOptions(TQuickRep& rep, bool optionRowsPrint) {
  const int right = optionRowsPrint ? kOptionX - kCellGap : TQuickRep::BandWidthPixels();
  for (const char* name : kValuesBesideOptions) {
    QRect& r = rep[QString::fromLatin1(name)].Rect;
    r.setWidth(right - r.x());
  }
}

// The 0 is a fixed prefix, not padding: row 3 gives "QRLabel03" and row 12 gives "QRLabel012".
QString CurveNameField(int row) { return QStringLiteral("QRLabel0%1").arg(row); }
QString CurveField(int row, int column) { return QStringLiteral("QRLabel%1_%2").arg(row).arg(column); }

// Column 0 is the total and columns 1..3 are the bands; column must lie in 0..3.
QString SpindleHoursField(int row, int column) {
  static const char* const prefix[4] = {"Spinges_", "Spin30_", "Spin60_", "Spin100_"};
  return QString::fromLatin1(prefix[column]) + QString::number(row);
}

QString ErrorCell(int row, int column) { return QStringLiteral("QRShape%1_%2").arg(row).arg(column); }

// Each error cell is 25 by 25, 40 apart across and 32 down, so row 1, column 1 sits at (208, 289).
QRect ErrorCellRect(int row, int column) { return QRect(208 + 40 * (column - 1), 289 + 32 * (row - 1), 25, 25); }

void BuildLayout(TQuickRep& rep, int language) {
  rep.ReportTitle = QStringLiteral("Kavex Settings");
  Builder b(rep, language);
  // Pages are built in a fixed order of three bands: general, I/O tables, then the error page.
  b.Page(rep.AddBand(QStringLiteral("DetailBand1"), 259.3));
  Page1(b);
  b.Page(rep.AddBand(QStringLiteral("ChildBand1"), 264.6));
  Page2(b);
  b.Page(rep.AddBand(QStringLiteral("ChildBand2"), 264.6));
  Page3(b);
}

}  // namespace kavex::report
