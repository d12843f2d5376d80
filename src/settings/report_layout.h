#pragma once
// The settings report: three A4 pages of the converter's configuration as the
// parameter image holds it, in German (language 0) or English (1).
//
// Page 1 (DetailBand1): general data, options, the 16 stored curves, the
//   operating hours of the converter and of each spindle.
// Page 2 (ChildBand1): digital inputs, relay outputs, analog inputs and
//   outputs, shutdown delays.
// Page 3 (ChildBand2): the error history grid with its error counters.
//
// Every field is a named item of the report (QRLabel4, Umfges, QRShape3_12 ...).
#include <QColor>
#include <QString>

#include "platform/quickrep.h"

namespace kavex::report {

inline constexpr int kCurveRows = 16;
inline constexpr int kErrorRows = 16;
inline constexpr int kErrorColumns = 13;
inline constexpr int kRelayRows = 8;
inline constexpr int kOutputSignals = 8;

// Cell colours of the error grid: a class that was active, and the light
// 3-D colour of the rest.
inline const QColor kCellActive{255, 0, 0};
inline const QColor kCellLight{227, 227, 227};

// The text of one language: German for 0, English otherwise.
inline QString Tr(int language, const char* german, const char* english) {
  return QString::fromUtf8(language == 1 ? english : german);
}

// Builds the title, the three bands and every item in the language.
void BuildLayout(TQuickRep& rep, int language);

// The current curve's name, the device text and the serial number stand
// beside the option rows of page 1. They keep to their column where the
// option rows print, and use the row to the band's edge where those print
// nothing, so that a long text stays on one line.
void FitGeneralValuesBesideOptions(TQuickRep& rep, bool optionRowsPrint);

// Names of the fields of curve row n (1..16): name, minimum and maximum
// speed, temperature and speed sensor.
QString CurveNameField(int row);
QString CurveField(int row, int column);  // column 1..4
// The spindle-hours fields of row n: total, 0-40 %, 40-80 %, 80-100 %.
QString SpindleHoursField(int row, int column);  // column 0..3
// The error grid: cell (row 1..16, column 1..13).
QString ErrorCell(int row, int column);

// Where the cells of the error grid lie on page 3 (layout pixels).
QRect ErrorCellRect(int row, int column);

}  // namespace kavex::report
