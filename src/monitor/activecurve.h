#pragma once
// The copy of the active spindle curve that the live windows take at their
// activation: the curve of the slot the options block selects.
#include "common/curverecord.h"

extern TCurveRecord ActiveCurve;

// ActiveCurve := the curve of slot CurrentCurveIndex + 1 of ParamImage (slot 1
// for an index outside 0..15).
void TakeActiveCurve();
