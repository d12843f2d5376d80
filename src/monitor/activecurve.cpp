/*
 * Keeps a copy of the active curve, refreshed from ParamImage by TakeActiveCurve.
 */
#include "monitor/activecurve.h"

#include "common/paramimage.h"
#include "monitor/startstoplogic.h"

TCurveRecord ActiveCurve{};

void TakeActiveCurve() {
  ActiveCurve = ParamImage.Curve(kavex::startstop::ActiveSlot(ParamImage.General.Options.CurrentCurveIndex));
}
