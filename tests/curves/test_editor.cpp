// The curve editor on screen: what it shows of a slot, entries typed into its
// grids, row fills, titles, the DC marker and its ways of closing.
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "curves/curvevalues.h"
#include "curves/spindelform1.h"
#include "editor_support.h"
#include "monitor/debug_0875.h"
#include "monitor/debugtool.h"
#include "support/core/linkseam.h"
#include "support/user_input.h"

namespace {
namespace editor_test {

namespace {

using curvetest::EditorTest;
using curvetest::SampleCurve;

// A slot with a valid sample curve opens without messages and shows its record in both grids, the
// name and option controls, and the voltage chart.
TEST_F(EditorTest, GridsAndChartShowTheSlot) {
  const TCurveRecord c = SampleCurve();
  PutSlot(4, c);
  OpenEditor(4);
  EXPECT_TRUE(messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
  // The caption carries the slot number the editor was opened on.
  EXPECT_EQ(Formkennlinien->Caption(), QStringLiteral("Spindel Nr.:4"));
  auto* g1 = Formkennlinien->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
  auto* g2 = Formkennlinien->findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
  ASSERT_TRUE(g1 && g2);
  // 13 value rows; the columns are the title, the unit and 15 points.
  EXPECT_EQ(g1->rowCount(), 13);
  EXPECT_EQ(g1->columnCount(), 17);
  // Titles 100 and units 40 pixels wide, wider where a text needs it.
  EXPECT_GE(g1->columnWidth(0), 100);
  EXPECT_GE(g1->columnWidth(1), 40);
  EXPECT_EQ(g2->rowCount(), 5);
  EXPECT_EQ(g2->columnCount(), 3);
  const QLocale de(QStringLiteral("de_DE"));
  // Point p of row r is word 33 + 16 * r + p of the record and sits in column p + 1, after the
  // title and unit columns.
  for (int r = 0; r < 13; ++r)
    for (int p = 1; p <= 15; ++p)
      EXPECT_EQ(Cell(g1, r, p + 1), kavex::FormatRowWord(r, c.Word(33 + 16 * r + p), QStringLiteral("0875"), false, de))
          << r << "," << p;
  // Last speed point of the sample, grouped in German.
  EXPECT_EQ(Cell(g1, 0, 16), QStringLiteral("56.000"));
  EXPECT_EQ(Cell(g1, 5, 2), QStringLiteral("10,0"));
  EXPECT_EQ(Cell(g2, 1, 2), QStringLiteral("60.000"));
  EXPECT_EQ(Cell(g2, 4, 2), QStringLiteral("12,30"));
  EXPECT_EQ(Formkennlinien->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
            QStringLiteral("Spindel 60000") + QString(19, QLatin1Char(' ')));
  EXPECT_EQ(Formkennlinien->findChild<QLineEdit*>(QStringLiteral("lk1"))->text(), QStringLiteral("3"));
  EXPECT_TRUE(Formkennlinien->findChild<QRadioButton*>(QStringLiteral("Pol_4"))->isChecked());
  EXPECT_TRUE(Formkennlinien->findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->isChecked());
  EXPECT_TRUE(Formkennlinien->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
  EXPECT_FALSE(Formkennlinien->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->isChecked());
  // 0875: the ceiling of a loaded curve, the hidden edits shown.
  EXPECT_EQ(Formkennlinien->Edit2->text(), QStringLiteral("13"));
  EXPECT_FALSE(Formkennlinien->Edit2->isEnabled());
  EXPECT_TRUE(Formkennlinien->Edit26->isVisible());

  auto* chart = Formkennlinien->findChild<QChartView*>(QStringLiteral("Chart1"));
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->chart()->title(), QStringLiteral("Spannungsdiagramm"));
  // Series are found by object name: Series3 is the no-load line and Series1 the full-load line.
  QLineSeries* noLoad = nullptr;
  QLineSeries* fullLoad = nullptr;
  for (QAbstractSeries* s : chart->chart()->series()) {
    if (s->objectName() == QLatin1String("Series3")) noLoad = qobject_cast<QLineSeries*>(s);
    if (s->objectName() == QLatin1String("Series1")) fullLoad = qobject_cast<QLineSeries*>(s);
  }
  ASSERT_TRUE(noLoad && fullLoad);
  EXPECT_EQ(noLoad->name(), QStringLiteral("Leerlauf"));
  EXPECT_EQ(fullLoad->name(), QStringLiteral("Vollast"));
  ASSERT_EQ(noLoad->count(), 15);
  ASSERT_EQ(fullLoad->count(), 15);
  // Each point pairs a speed with a voltage value from the sample; the y values follow the
  // expressions as written with integer division.
  EXPECT_EQ(noLoad->at(14), QPointF(56000, (100 + 150 * 14) / 10));
  EXPECT_EQ(fullLoad->at(3), QPointF(12000, (120 + 160 * 3) / 10));
  // The test expects a fixed upper limit for the speed axis.
  EXPECT_EQ(Formkennlinien->AxisX->max(), 180000);
}

// Two checksums are broken; the editor must report each wrong group once, with the basic group
// before row 5.
TEST_F(EditorTest, WrongSumsGiveOneMessagePerGroupInGroupOrder) {
  TCurveRecord c = SampleCurve();
  // Flipping the lowest bit makes the stored sum differ from the computed one.
  c.VoltageNoLoadSum ^= 1;  // row 5
  c.BasicSum ^= 1;          // basic group
  PutSlot(2, c);
  OpenEditor(2);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgCurveSumErrGeneral, Formstart->MsgCurveSumErrVoltNoLoad}));
  for (const auto& m : messages) EXPECT_EQ(m.caption, Formstart->MsgCaptionError);
  // Nothing is corrected by showing.
  EXPECT_NE(WorkCurve.BasicSum, kavex::CurveGroupSum(WorkCurve, 0));
}

// Row and basic titles change with the converter type; English titles come from language 1 and the
// loaded message set.
TEST_F(EditorTest, TitleSetsFollowTypeAndLanguage) {
  Formstart->LoadMessages(1);
  Form1->Language = 1;
  PutSlot(1, SampleCurve());
  auto* g1 = Formkennlinien->StringGrid1;
  struct Case {
    const char* type;
    const char* row7;
    const char* row11;
    const char* row12;
    const char* basic4;
  };
  const Case cases[] = {
      {"0875", "Current regulator full", "Current regulator zero", "1=norm,2=qu,3=kub", "Current limit"},
      {"0745", "Vector 100%", "Current regulator", "Vector 0%", "Nominal current"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The converter type is set before each opening, because titles are chosen when the editor
    // opens.
    kavex::Link().SetConverterType(QLatin1String(c.type));
    OpenEditor(1);
    EXPECT_EQ(Cell(g1, 0, 0), QStringLiteral("Speed"));
    EXPECT_EQ(Cell(g1, 0, 1), QStringLiteral("RPM"));
    EXPECT_EQ(Cell(g1, 7, 0), QLatin1String(c.row7));
    EXPECT_EQ(Cell(g1, 11, 0), QLatin1String(c.row11));
    EXPECT_EQ(Cell(g1, 12, 0), QLatin1String(c.row12));
    EXPECT_EQ(Cell(Formkennlinien->StringGrid2, 4, 0), QLatin1String(c.basic4));
    EXPECT_EQ(Formkennlinien->Button3->text(), QStringLiteral("write data (F5)"));
    // Hidden before the next case so that the next OpenEditor activates it again.
    Formkennlinien->Hide();
  }
}

// Every row title, unit and value shows whole, in both languages and with
// values of the widest kind (signed with grouping, scientific notation).
TEST_F(EditorTest, TitlesAndValuesShowWhole) {
  // Every point is set to the widest value of its row, and the sums are recomputed so that opening
  // raises no sum message.
  TCurveRecord c = SampleCurve();
  for (int p = 0; p < 15; ++p) {
    c.RampUp[p] = 65535;      // 655.350
    c.SlipNoLoad[p] = 32768;  // -327.680
    c.CurrentDisplay0[p] = 65535;
    c.VectorNoLoad[p] = 65535;  // 6,55E+04
  }
  kavex::BerechnePrfSum(c);
  for (const char* type : {"0875", "0745", "0918"}) {
    for (int language : {0, 1}) {
      SCOPED_TRACE(std::string(type) + (language ? " English" : " German"));
      kavex::Link().SetConverterType(QString::fromLatin1(type));
      Form1->Language = language;
      PutSlot(5, c);
      OpenEditor(5);
      // Lets the layout settle so column widths and cell rectangles are final before they are
      // measured.
      QApplication::processEvents();
      for (QTableWidget* grid : {Formkennlinien->StringGrid1, Formkennlinien->StringGrid2}) {
        const QFontMetrics fm(grid->font());
        for (int r = 0; r < grid->rowCount(); ++r)
          for (int col = 0; col < grid->columnCount(); ++col) {
            // Every grid cell is read, including titles and units.
            const QString text = grid->item(r, col)->text();
            // What the cell shows: the view elides a text that does not fit.
            const QRect cell = grid->visualItemRect(grid->item(r, col));
            // The text plus 8 pixels must fit the cell's width.
            EXPECT_LE(fm.horizontalAdvance(text) + 8, cell.width())
                << grid->objectName().toStdString() << " " << r << "," << col << " " << text.toStdString();
          }
        // The grid shows all its rows, and its last column, scrolled to where
        // values this wide do not fit beside the fills.
        const int last = grid->columnCount() - 1;
        const int lastRow = grid->rowCount() - 1;
        // The view is scrolled to the last cell, and that cell must then lie fully inside the
        // viewport in both directions.
        grid->scrollToItem(grid->item(lastRow, last));
        EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width())
            << grid->objectName().toStdString();
        EXPECT_LE(grid->rowViewportPosition(lastRow) + grid->rowHeight(lastRow), grid->viewport()->height())
            << grid->objectName().toStdString();
        // Scrolled back so the next type and language start from the top left.
        grid->scrollToItem(grid->item(0, 0));
      }
      Formkennlinien->Hide();
    }
  }
  // Language is reset because later tests assume German.
  Form1->Language = 0;
}

// A DC-motor curve opened from the menu shows the DC titles and units and no
// voltage chart; a standard curve opened after it shows the standard ones.
TEST_F(EditorTest, TitlesFollowTheCurveOpened) {
  // Files are written with raw record bytes: one with the DC marker in no-load current point 14
  // and a correct sum, and one standard curve.
  TCurveRecord dc = SampleCurve(QStringLiteral("DC Motor"));
  dc.NoLoadCurrent[14] = kavex::kDcMotorMarker;
  kavex::BerechnePrfSum(dc);
  const QString dcPath = folder.filePath(QStringLiteral("dc.skp"));
  curvetest::WriteRaw(dcPath, curvetest::Bytes(dc));
  const QString standardPath = folder.filePath(QStringLiteral("standard.skp"));
  curvetest::WriteRaw(standardPath, curvetest::Bytes(SampleCurve(QStringLiteral("Normal"))));
  PutSlot(5, SampleCurve());
  OpenEditor(5);
  auto* g1 = Formkennlinien->StringGrid1;
  ASSERT_EQ(Cell(g1, 3, 0), QStringLiteral("Schlupf Leerlauf"));
  ASSERT_FALSE(Formkennlinien->Chart1->isHidden());

  // The queued path answers the file dialog that the open action asks for next.
  fileAnswers.push_back(dcPath);
  Formkennlinien->ffnen1->trigger();
  // Loading the marked curve ticks the DC box and changes all row titles and units to the DC set.
  ASSERT_TRUE(Formkennlinien->CheckBox4->isChecked());
  const kavex::CurveTitles dcTitles = kavex::ActivationTitles(QStringLiteral("0875"), 0, true);
  for (int r = 0; r < 13; ++r) {
    EXPECT_EQ(Cell(g1, r, 0), dcTitles.rows[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(Cell(g1, r, 1), dcTitles.units[static_cast<std::size_t>(r)]) << r;
  }
  EXPECT_EQ(Cell(g1, 3, 0), QStringLiteral("I factor"));
  EXPECT_EQ(Cell(Formkennlinien->StringGrid2, 0, 0), QStringLiteral("Min rpm"));
  // The voltage chart is hidden for a DC curve.
  EXPECT_TRUE(Formkennlinien->Chart1->isHidden());

  fileAnswers.push_back(standardPath);
  Formkennlinien->ffnen1->trigger();
  // The standard curve clears the DC box and brings back the German titles, the units and the
  // chart.
  EXPECT_FALSE(Formkennlinien->CheckBox4->isChecked());
  EXPECT_EQ(Cell(g1, 3, 0), QStringLiteral("Schlupf Leerlauf"));
  EXPECT_EQ(Cell(g1, 3, 1), QStringLiteral("UPM"));
  EXPECT_FALSE(Formkennlinien->Chart1->isHidden());
  // Switching between the two files raises no message.
  EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();
}

// For 0875, only 1023 in no-load current point 14 marks a DC curve; 1024 must read as standard.
TEST_F(EditorTest, DcMarkerOf0875Is1023Not1024) {
  auto* dcBox = Formkennlinien->findChild<QCheckBox*>(QStringLiteral("CheckBox4"));
  for (const std::uint16_t marker : {std::uint16_t{1023}, std::uint16_t{1024}}) {
    SCOPED_TRACE(marker);
    TCurveRecord c = SampleCurve();
    c.NoLoadCurrent[14] = marker;
    // 65531 tells the two readings of row 3 apart: signed as -50 or raw as 65.531.
    c.SlipNoLoad[0] = 65531;
    kavex::BerechnePrfSum(c);
    PutSlot(3, c);
    OpenEditor(3);
    const bool dc = marker == 1023;
    EXPECT_EQ(dcBox->isChecked(), dc);
    EXPECT_TRUE(dcBox->isVisible());
    // Row 3 in the DC reading is raw, else signed rpm.
    EXPECT_EQ(Cell(Formkennlinien->StringGrid1, 3, 2), dc ? QStringLiteral("65.531") : QStringLiteral("-50"));
    // The chart is shown only for a standard curve.
    EXPECT_EQ(Formkennlinien->Chart1->isVisible(), !dc);
    Formkennlinien->Hide();
    // The next activation starts from the DC set of the curve shown before.
  }
}

// Clicking the DC box writes the marker into the working copy without resetting the sum or
// counting as a change, and clicking again writes 0.
TEST_F(EditorTest, DcBoxWritesTheMarkerOf0875) {
  PutSlot(3, SampleCurve());
  OpenEditor(3);
  QTest::mouseClick(Formkennlinien->CheckBox4, Qt::LeftButton);
  EXPECT_EQ(WorkCurve.NoLoadCurrent[14], 1023);
  // The marker alone leaves the stored sum stale.
  EXPECT_FALSE(kavex::CheckPrfSum(WorkCurve));
  // The titles switch to the DC set on the click itself.
  EXPECT_EQ(Cell(Formkennlinien->StringGrid1, 0, 0), QStringLiteral("Revolution"));
  EXPECT_EQ(Formkennlinien->CurveModified, 0);
  QTest::mouseClick(Formkennlinien->CheckBox4, Qt::LeftButton);
  EXPECT_EQ(WorkCurve.NoLoadCurrent[14], 0);
}

// Each typed value follows its row's scaling and clamping; invalid text gives a message on Enter
// and is dropped silently when moving away.
TEST_F(EditorTest, TypedValuesAreTakenWithTheirRowsRules) {
  PutSlot(5, SampleCurve());
  OpenEditor(5);
  auto* g1 = Formkennlinien->StringGrid1;

  // 12345 rpm is stored as 1234 after half-to-even rounding, and the cell shows that word times
  // 10.
  EnterInCell(g1, 0, 2, QStringLiteral("12345"));
  EXPECT_EQ(WorkCurve.Speed[0], 1234);
  EXPECT_EQ(Cell(g1, 0, 2), QStringLiteral("12.340"));
  EXPECT_EQ(Formkennlinien->CurveModified, 1);
  // A typed entry marks the curve as changed but leaves the sum to be recomputed later.
  EXPECT_FALSE(kavex::CheckPrfSum(WorkCurve));
  EXPECT_TRUE(messages.empty());
  // The chart follows the record.
  EXPECT_EQ(Formkennlinien->Series3->at(0).x(), 12340);

  // Overload values below 0 become 0; values above the ceiling of 13 become 1300.
  EnterInCell(g1, 10, 3, QStringLiteral("-5"));
  EXPECT_EQ(WorkCurve.CurrentOverload[1], 0);
  EXPECT_EQ(Cell(g1, 10, 3), QStringLiteral("0,00"));
  EnterInCell(g1, 10, 4, QStringLiteral("20"));
  EXPECT_EQ(WorkCurve.CurrentOverload[2], 1300);
  EXPECT_EQ(Cell(g1, 10, 4), QStringLiteral("13,00"));

  // Not a number: a message on Enter, the record keeps its value.
  EnterInCell(g1, 1, 2, QStringLiteral("abc"));
  // The message has the invalid-number text and the error caption.
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgInvalidNumber});
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionError);
  // The cell is reset to the stored value, 100 shown as 1.000.
  EXPECT_EQ(WorkCurve.RampUp[0], 100);
  EXPECT_EQ(Cell(g1, 1, 2), QStringLiteral("1.000"));

  // Enter on a cell that still shows its value changes nothing, silently.
  messages.clear();
  // Enter on an unedited cell must leave the whole record unchanged byte for byte and keep the
  // change flag at 0.
  const TCurveRecord before = WorkCurve;
  Formkennlinien->CurveModified = 0;
  ClickCell(g1, 0, 5);
  ASSERT_EQ(Cell(g1, 0, 5), QStringLiteral("12.000"));
  PressEnter();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(std::memcmp(&before, &WorkCurve, sizeof before), 0);
  EXPECT_EQ(Formkennlinien->CurveModified, 0);

  // Moving on from a cell with an invalid text drops it silently.
  ClickCell(g1, 2, 2);
  // The invalid text is typed and then left for another cell instead of being confirmed.
  Type(QStringLiteral("x"));
  ClickCell(g1, 2, 5);
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.empty());
  // The cell falls back to its stored word.
  EXPECT_EQ(Cell(g1, 2, 2), QStringLiteral("1.200"));
}

// In the English interface "1,500" in a speed row is 1,500 rpm, in a current
// row 1.5 A; a text with both separators in a current row is refused with
// the invalid-number message.
TEST_F(EditorTest, GroupingIsTakenOnlyInTheSpeedRows) {
  // The English interface on a German PC: what is typed is read in the
  // interface's format, the cells show in it.
  QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
  // German is the system locale, but reading and showing use the English interface's separators.
  Formstart->LoadMessages(1);
  Form1->Language = 1;
  PutSlot(5, SampleCurve());
  OpenEditor(5);
  auto* g1 = Formkennlinien->StringGrid1;
  auto* g2 = Formkennlinien->StringGrid2;
  // Copied so the refused cases can be shown to change nothing in the record.
  const TCurveRecord before = WorkCurve;

  struct Case {
    QTableWidget* grid;
    int row;
    int col;
    const char* typed;
    const char* shown;  // the cell afterwards
  };
  // Both separators in a row of decimals: no number.
  const Case refused[] = {
      {g1, 8, 2, "1,500.5", "1.00"},    // current display 0 %
      {g1, 10, 3, "1,300.0", "10.00"},  // overload
      {g1, 5, 4, "1,230.5", "40.0"},    // no-load voltage
      {g2, 4, 2, "1,500.5", "12.30"},   // rated current
  };
  // Each refused case gives exactly one invalid-number message, and the cell falls back to its
  // stored value in English format.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.typed);
    messages.clear();
    EnterInCell(c.grid, c.row, c.col, QString::fromLatin1(c.typed));
    EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgInvalidNumber});
    EXPECT_EQ(Cell(c.grid, c.row, c.col), QString::fromLatin1(c.shown));
  }
  // None of the refused entries changed a byte of the working copy.
  EXPECT_EQ(std::memcmp(&before, &WorkCurve, sizeof before), 0);

  messages.clear();
  // Grouped thousands in the speed rows; in a row of decimals a separator
  // standing alone is the decimal one: 1,500 typed for 1.5 A is 1.5 A.
  EnterInCell(g1, 0, 3, QStringLiteral("1,500"));
  // 1500 rpm is stored as 150 and shown with English grouping.
  EXPECT_EQ(WorkCurve.Speed[1], 150);
  EXPECT_EQ(Cell(g1, 0, 3), QStringLiteral("1,500"));
  EnterInCell(g2, 1, 2, QStringLiteral("42,000"));
  EXPECT_EQ(WorkCurve.MaxSpeed, 4200);
  // In a current row the lone comma is decimal: 1.5 A is stored times 100.
  EnterInCell(g1, 8, 2, QStringLiteral("1,500"));
  EXPECT_EQ(WorkCurve.CurrentDisplay0[0], 150);
  EXPECT_EQ(Cell(g1, 8, 2), QStringLiteral("1.50"));
  // 0.125 times 100 is 12.5, which rounds half to even to 12.
  EnterInCell(g2, 4, 2, QStringLiteral("0,125"));
  EXPECT_EQ(WorkCurve.RatedCurrent, 12);  // 12.5 to the even neighbour
  EXPECT_TRUE(messages.empty()) << MessageTexts().join('|').toStdString();

  // A constant fill of a current row refuses a text that is no number
  // before any point.
  Formkennlinien->Edit14->setText(QStringLiteral("2,000.0"));
  messageAnswers = {kavex::IDYES};
  QTest::mouseClick(Formkennlinien->Button11, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgTakeValues, Formstart->MsgInvalidNumber}));
  EXPECT_EQ(WorkCurve.CurrentDisplay0[0], 150);
  // Messages and language go back to German for the tests that follow.
  Formstart->LoadMessages(0);
  Form1->Language = 0;
}

TEST_F(EditorTest, BasicGridAndRatedCurrentButtons) {
  PutSlot(5, SampleCurve());
  OpenEditor(5);
  // A German grouped 42000 in the basic max speed row is stored as 4200.
  EnterInCell(Formkennlinien->StringGrid2, 1, 2, QStringLiteral("42.000"));
  EXPECT_EQ(WorkCurve.MaxSpeed, 4200);
  // This button sets the rated current word to 1000 (10,00 shown) without a message and leaves the
  // sum stale.
  QTest::mouseClick(Formkennlinien->Button19, Qt::LeftButton);
  EXPECT_EQ(WorkCurve.RatedCurrent, 1000);
  EXPECT_EQ(Cell(Formkennlinien->StringGrid2, 4, 2), QStringLiteral("10,00"));
  EXPECT_FALSE(kavex::CheckPrfSum(WorkCurve));
  EXPECT_TRUE(messages.empty());
}

TEST_F(EditorTest, RowFills) {
  PutSlot(5, SampleCurve());
  OpenEditor(5);
  // Spread of the speeds from the fixed 0 to 42,000 rpm.
  Formkennlinien->Edit13->setText(QStringLiteral("42000"));
  QTest::mouseClick(Formkennlinien->Button17, Qt::LeftButton);
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgTakeValues});
  EXPECT_EQ(messages[0].flags, kavex::MB_YESNO);
  // 42000 / 14 = 3000 rpm per point, stored divided by 10 as 300 * p.
  for (int p = 0; p < 15; ++p) EXPECT_EQ(WorkCurve.Speed[p], 300 * p) << p;

  // A constant fill passes every point through the row's ceiling.
  messages.clear();
  // 99 exceeds the overload ceiling of 13, so every point stores 1300.
  Formkennlinien->Edit16->setText(QStringLiteral("99"));
  QTest::mouseClick(Formkennlinien->Button13, Qt::LeftButton);
  for (int p = 0; p < 15; ++p) EXPECT_EQ(WorkCurve.CurrentOverload[p], 1300) << p;

  // The line of the no-load voltages through the speed points.
  messages.clear();
  Formkennlinien->Edit10->setText(QStringLiteral("0"));
  Formkennlinien->Edit12->setText(QStringLiteral("420"));
  // The voltage runs 0 to 420 V over speeds 0 to 42000, so point p is 30 * p V, stored times 10 as
  // 300 * p.
  QTest::mouseClick(Formkennlinien->Button10, Qt::LeftButton);
  for (int p = 0; p < 15; ++p) EXPECT_EQ(WorkCurve.VoltageNoLoad[p], 300 * p) << p;
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgTakeValues});

  // "No" does nothing; an invalid fill value stores nothing.
  messages.clear();
  const TCurveRecord before = WorkCurve;
  // Both clicks are asked first: "No" cancels the first, and the second, with no answer queued,
  // goes on to refuse "x".
  messageAnswers = {kavex::IDNO};
  Formkennlinien->Edit3->setText(QStringLiteral("7"));
  QTest::mouseClick(Formkennlinien->Button4, Qt::LeftButton);
  Formkennlinien->Edit3->setText(QStringLiteral("x"));
  QTest::mouseClick(Formkennlinien->Button4, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(),
            (QStringList{Formstart->MsgTakeValues, Formstart->MsgTakeValues, Formstart->MsgInvalidNumber}));
  EXPECT_EQ(std::memcmp(&before, &WorkCurve, sizeof before), 0);

  // A line over equal first and last speed points stops with a report.
  messages.clear();
  // With all speeds equal the line has no span, so the fill reports an invalid number after the
  // question and stores nothing.
  for (auto& s : WorkCurve.Speed) s = 100;
  const TCurveRecord flat = WorkCurve;
  QTest::mouseClick(Formkennlinien->Button9, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgTakeValues, Formstart->MsgInvalidNumber}));
  EXPECT_EQ(std::memcmp(&flat, &WorkCurve, sizeof flat), 0);
}

// The fill edits and "OK" that a user finds beside a grid row fill that row
// and no other, on both types of the rows' rules and in both languages.
TEST_F(EditorTest, EachRowFillSitsBesideTheRowItFills) {
  auto* g1 = Formkennlinien->StringGrid1;
  // The enabled controls right of the grid whose middle lies within row r.
  const auto beside = [g1](int row) {
    const QRect cell = g1->visualItemRect(g1->item(row, 2));
    // The row's top is taken from the viewport, because item rectangles are in viewport
    // coordinates.
    const int top = g1->viewport()->mapToGlobal(cell.topLeft()).y();
    const int right = g1->mapToGlobal(QPoint(g1->width(), 0)).x();
    std::vector<QWidget*> found;
    for (QWidget* w : Formkennlinien->findChildren<QWidget*>()) {
      if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPushButton*>(w)) continue;
      if (!w->isVisible() || !w->isEnabled()) continue;
      const QPoint middle = w->mapToGlobal(w->rect().center());
      if (middle.x() > right && middle.y() >= top && middle.y() < top + cell.height()) found.push_back(w);
    }
    std::sort(found.begin(), found.end(),
              [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    return found;
  };
  // Reads the 15 point words of a row with the same layout the grid uses: word 33 + 16 * row + p.
  const auto rowWords = [](int row) {
    std::array<std::uint16_t, 15> w{};
    for (int p = 1; p <= 15; ++p) w[std::size_t(p - 1)] = WorkCurve.Word(33 + 16 * row + p);
    return w;
  };
  for (const char* type : {"0875", "0873"}) {
    for (int language : {0, 1}) {
      SCOPED_TRACE(std::string(type) + (language ? " English" : " German"));
      kavex::Link().SetConverterType(QString::fromLatin1(type));
      Form1->Language = language;
      for (int row = 0; row < 13; ++row) {
        SCOPED_TRACE(row);
        // A fresh slot and editor for each row, so that one row's fill cannot change what another
        // row's check sees.
        PutSlot(5, SampleCurve());
        OpenEditor(5);
        QApplication::processEvents();
        const std::vector<QWidget*> controls = beside(row);
        std::vector<QLineEdit*> edits;
        std::vector<QPushButton*> oks;
        for (QWidget* w : controls) {
          if (auto* e = qobject_cast<QLineEdit*>(w)) edits.push_back(e);
          else if (auto* b = qobject_cast<QPushButton*>(w); b && b->text() == QLatin1String("OK")) oks.push_back(b);
        }
        ASSERT_EQ(oks.size(), 1u);
        // Rows 5 and 6 take a line with two edits; every other row has one.
        ASSERT_EQ(edits.size(), row == 5 || row == 6 ? 2u : 1u);
        const QStringList values = row == 5 || row == 6 ? QStringList{QStringLiteral("100"), QStringLiteral("200")}
                                   : row == 0           ? QStringList{QStringLiteral("42000")}
                                                        : QStringList{QStringLiteral("7")};
        for (std::size_t i = 0; i < edits.size(); ++i) {
          QTest::mouseClick(edits[i], Qt::LeftButton);
          // Ctrl+A selects the current text, so the typed value replaces it.
          QTest::keyClick(edits[i], Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(edits[i], values[qsizetype(i)]);
        }
        std::array<std::array<std::uint16_t, 15>, 13> before{};
        for (int r = 0; r < 13; ++r) before[std::size_t(r)] = rowWords(r);
        messages.clear();
        // Each fill asks once whether to take the values, and with no queued answer it goes ahead.
        QTest::mouseClick(oks[0], Qt::LeftButton);
        ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgTakeValues});
        for (int r = 0; r < 13; ++r) {
          // The filled row must change, and every other row must keep its words.
          if (r == row) EXPECT_NE(rowWords(r), before[std::size_t(r)]) << "row " << r << " was not filled";
          else EXPECT_EQ(rowWords(r), before[std::size_t(r)]) << "row " << r << " was filled";
        }
        Formkennlinien->Hide();
      }
    }
  }
  Form1->Language = 0;
}

TEST_F(EditorTest, PowerClassAndNameAreTakenOnStore) {
  PutSlot(6, SampleCurve());
  OpenEditor(6);
  // An invalid power class, an empty name and a new pole choice are taken only when the curve is
  // stored.
  Formkennlinien->lk1->setText(QStringLiteral("x"));
  Formkennlinien->Edit1->setText(QString());
  Formkennlinien->Pol_6->setChecked(true);
  // OK accepts the default power class; No answers the save question.
  messageAnswers = {kavex::IDOK, kavex::IDNO};
  QTest::mouseClick(Formkennlinien->Button2, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgPowerClassDefault, Formstart->MsgSaveChanges}));
  const TCurveRecord& slot = ParamImage.Curve(6);
  // The invalid power class was replaced by the default 5, and the poles were set from the chosen
  // button.
  EXPECT_EQ(slot.PowerClass, 5);
  EXPECT_EQ(slot.Poles, 8);
  // The empty name is stored as 32 spaces.
  EXPECT_EQ(QByteArray(slot.SpindleName, 32), QByteArray(32, ' '));
  EXPECT_FALSE(kavex::CurveSlotUsed(6));
  EXPECT_FALSE(kavex::CheckPrfSum(slot));
  EXPECT_FALSE(Formkennlinien->isVisible());
  // The main window is shown as modified, with its panel visible.
  EXPECT_FALSE(Formstart->Panel8->isHidden());
  EXPECT_EQ(Formstart->Modified, 1);
}

TEST_F(EditorTest, BlankSlotDeclinedThenOkStoresABlankCurve) {
  // The current curve index does not match slot 8, and the blank-slot offer to load a file is
  // declined.
  ParamImage.General.Options.CurrentCurveIndex = 7;
  messageAnswers = {kavex::IDNO};
  OpenEditor(8);
  ASSERT_EQ(MessageTexts(), QStringList{Formstart->MsgNoCurveLoaded});
  EXPECT_EQ(Cell(Formkennlinien->StringGrid1, 0, 2), QStringLiteral("0"));
  EXPECT_EQ(Formkennlinien->Edit1->text(), QString());
  messages.clear();
  QTest::mouseClick(Formkennlinien->Button2, Qt::LeftButton);
  const QByteArray bytes = curvetest::Bytes(ParamImage.Curve(8));
  // Storing the blank curve writes a header and a name of 32 spaces, but no valid sum.
  EXPECT_EQ(bytes.left(4), QByteArray("SKP5"));
  EXPECT_EQ(bytes.mid(4, 32), QByteArray(32, ' '));
  EXPECT_FALSE(kavex::CheckPrfSum(ParamImage.Curve(8)));
}

TEST_F(EditorTest, EscKeyClosesAtOnceEscButtonAsksFirst) {
  PutSlot(2, SampleCurve());
  OpenEditor(2);
  // The working copy changes, but the slot still holds the sample value 1.
  EnterInCell(Formkennlinien->StringGrid1, 12, 2, QStringLiteral("3"));
  ASSERT_EQ(WorkCurve.VectorNoLoad[0], 3);
  // The Esc key closes the editor without a question and without storing.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(Formkennlinien->isVisible());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ParamImage.Curve(2).VectorNoLoad[0], 1);  // nothing stored

  OpenEditor(2);
  messageAnswers = {kavex::IDCANCEL};
  // The Esc button asks first, with the OK/Cancel exclamation style; Cancel keeps the editor open.
  QTest::mouseClick(Formkennlinien->Passoverbtn2, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgReallyCancel});
  EXPECT_EQ(messages[0].flags, kavex::MB_OKCANCEL_EXCL);
  EXPECT_TRUE(Formkennlinien->isVisible());
  // With no answer queued, the second click closes the editor.
  QTest::mouseClick(Formkennlinien->Passoverbtn2, Qt::LeftButton);
  EXPECT_FALSE(Formkennlinien->isVisible());
}

TEST_F(EditorTest, DeleteEmptiesTheSlotNewOnlyTheWorkingCopy) {
  PutSlot(2, SampleCurve());
  OpenEditor(2);
  // New only resets the working copy to the empty curve and marks it changed; the slot stays used.
  Formkennlinien->Neu1->trigger();
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgClearDiagram});
  EXPECT_EQ(std::memcmp(&WorkCurve, &EmptyCurve, sizeof WorkCurve), 0);
  EXPECT_TRUE(kavex::CurveSlotUsed(2));
  EXPECT_EQ(Formkennlinien->CurveModified, 1);
  EXPECT_EQ(Formkennlinien->Series3->count(), 15);  // the blank curve on display

  messages.clear();
  Formstart->Panel8->hide();
  // Delete asks with the safety caption and empties the slot itself.
  Formkennlinien->Lschen1->trigger();
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgDeleteCurve});
  EXPECT_EQ(messages[0].caption, Formstart->MsgCaptionSafety);
  EXPECT_FALSE(kavex::CurveSlotUsed(2));
  // The slot now differs from what the converter holds.
  EXPECT_FALSE(Formstart->Panel8->isHidden());
}

TEST_F(EditorTest, CurrentCurveQuestionAtClose) {
  PutSlot(2, SampleCurve());
  // Slot 2 is not the current curve, so the question is asked at opening, with an empty caption.
  ParamImage.General.Options.CurrentCurveIndex = 0;
  messageAnswers = {kavex::IDNO, kavex::IDNO};
  OpenEditor(2);
  EXPECT_EQ(MessageTexts(), QStringList{Formstart->MsgMakeCurrentCurve});
  EXPECT_EQ(messages[0].caption, QString());
  // Both answers are No, so the question is asked again on closing with Esc.
  QTest::keyClick(Formkennlinien, Qt::Key_Escape);
  EXPECT_EQ(MessageTexts(), (QStringList{Formstart->MsgMakeCurrentCurve, Formstart->MsgMakeCurrentCurve}));
}

TEST_F(EditorTest, SlotChooserOpensTheEditorOnTheClickedSlot) {
  PutSlot(7, SampleCurve());
  ParamImage.General.Options.CurrentCurveIndex = 6;
  Formstart->ShowData();
  Spindelform->Show();
  int activatedOn = 0;
  // Records the slot number current at the moment the editor is shown modally.
  onModal = [&](kavex::KavexForm* form) {
    if (form == Formkennlinien) activatedOn = CurrentCurveNo;
  };
  auto* label = Spindelform->findChild<QLabel*>(QStringLiteral("Label7"));
  ASSERT_TRUE(label);
  // The label's Tag property holds the slot it opens.
  EXPECT_EQ(label->property("Tag").toInt(), 7);
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(activatedOn, 7);
  EXPECT_EQ(CurrentCurveNo, 7);
  EXPECT_EQ(Formstart->SpinEdit1->value(), 7);
  EXPECT_EQ(Formkennlinien->Caption(), QStringLiteral("Spindel Nr.:7"));

  // The number panels open it too; an empty slot offers to load a file.
  messages.clear();
  messageAnswers = {kavex::IDNO};
  // The panel opens slot 12, which is empty; declining the offer still leaves the editor on that
  // slot.
  QTest::mouseClick(Spindelform->findChild<kavex::TPanel*>(QStringLiteral("Panel012")), Qt::LeftButton);
  EXPECT_EQ(activatedOn, 12);
  EXPECT_EQ(Formstart->SpinEdit1->value(), 12);
  EXPECT_EQ(MessageTexts().value(0), Formstart->MsgNoCurveLoaded);

  // "ESC" and the Esc key hide the chooser.
  QTest::mouseClick(Spindelform->findChild<kavex::TPanel*>(QStringLiteral("Passoverbtn17")), Qt::LeftButton);
  EXPECT_FALSE(Spindelform->isVisible());
  Spindelform->Show();
  // Esc sent to a child label reaches the chooser and hides it.
  QTest::keyClick(Spindelform->Label17, Qt::Key_Escape);
  EXPECT_FALSE(Spindelform->isVisible());
}

TEST_F(EditorTest, MainWindowCurveButtonOpensTheEditor) {
  PutSlot(3, SampleCurve());
  Formstart->SpinEdit1->setValue(3);
  bool shown = false;
  // Only counts as shown if the editor's name field already holds the curve of slot 3 when it
  // becomes modal.
  onModal = [&](kavex::KavexForm* form) {
    shown = form == Formkennlinien && Formkennlinien->Edit1->text().startsWith(QStringLiteral("Spindel 60000"));
  };
  ShowMainWindow();
  // The curve panel opens the editor on the slot selected in SpinEdit1.
  user::Click(Formstart->Panel7);
  EXPECT_TRUE(shown);
  EXPECT_EQ(CurrentCurveNo, 3);
}

}  // namespace

namespace {

TEST_F(EditorTest, ConsolesPauseWhileTheEditorWorksAndHideWhenItCloses) {
  // A connected 0745 makes the tool entries available in the editor.
  kavex::Link().SetConverterType(QStringLiteral("0745"));
  kavex::TestSeam(kavex::Link()).Connected = 1;
  PutSlot(2, SampleCurve());
  Formdebug->Timer1->start();
  Form7->Timer1->start();
  // Opening the editor stops both console timers.
  OpenEditor(2);
  EXPECT_FALSE(Formdebug->Timer1->isActive());
  EXPECT_FALSE(Form7->Timer1->isActive());
  ASSERT_TRUE(Formkennlinien->Debugtool1->isVisible());
  // The debug console opens alongside the editor without blocking it.
  Formkennlinien->Debugtool1->trigger();
  EXPECT_TRUE(Formdebug->isVisible());
  EXPECT_TRUE(Formkennlinien->isVisible());  // not blocked by the console
  // Closing the editor also hides the console.
  QTest::keyClick(Formkennlinien, Qt::Key_Escape);
  EXPECT_FALSE(Formdebug->isVisible());
  // After disconnecting, the next opening hides both tool entries.
  kavex::TestSeam(kavex::Link()).Connected = 0;
  // Without a converter the two tool entries are hidden.
  OpenEditor(2);
  EXPECT_FALSE(Formkennlinien->Debugtool1->isVisible());
  EXPECT_FALSE(Formkennlinien->StartStopPlatform1->isVisible());
}

}  // namespace

}  // namespace editor_test
}  // namespace
