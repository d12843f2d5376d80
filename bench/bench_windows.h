#pragma once
// Set-ups of windows that several benchmarks use.
#include <QString>
#include <functional>

#include "monitor/variableset.h"

class QWidget;
class TFormSpindleAutomatic;

namespace kavex::bench {

class Bench;

// The automatic measurement window on screen with its example entries
// (30,000 rpm, 230 V, 115 V free wheel, 5 A) against the paced 0875 whose
// spindle and the program's clock run `scale` times faster; the converter
// is started.
TFormSpindleAutomatic* PrepareMeasurement(Bench& bench, double scale);
// Ends what PrepareMeasurement set.
void EndMeasurement();

// Automatic mode with a test-run curve of 200..3,000 rpm in the
// work curve (the run keeps it), the default configuration key.
void PrepareTestRunCurve();

// A left click on the control's middle put into the window system's queue,
// as a user's click comes.
void QueueClick(QWidget* control);
// The same click prepared now (on the program's thread) and put into the
// queue when the function returned is called, from any thread.
std::function<void()> ClickOn(QWidget* control);

// The data logger recording `texts` into files named after `base`.
void StartRecording(const kavex::varset::SetTexts& texts, const QString& base);

}  // namespace kavex::bench
