#pragma once
// Filling the settings report: what the report prints of the parameter image,
// the main window and the settings dialogs. The dialogs' own fill steps
// (FormActivate) run on the closed dialogs, and the report copies what their
// controls then show; a dialog that is open on the screen is left alone and
// a copy of it does the work instead.
#include <QString>
#include <cstdint>

#include "common/paramimage.h"
#include "platform/quickrep.h"

namespace kavex::report {

// Speeds of a curve record as printed: rpm (the record holds rpm / 10) with
// the locale's thousands separator.
QString SpeedText(std::uint16_t speedBy10);

// Steps that read only the image: the 16 curve rows, the converter and
// spindle hours, the error grid and its counters.
void FillCurves(TQuickRep& rep, const TParameterImage& image, const QString& notUsed);
void FillHours(TQuickRep& rep, const TParameterImage& image);
void FillErrors(TQuickRep& rep, const TParameterImage& image);

// The whole before-print step in the report's language: every field from
// the image, the main window and the dialogs.
void FillReport(TQuickRep& rep, int language);

}  // namespace kavex::report
