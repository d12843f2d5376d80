#pragma once
// The link's waits know the simulated converters of the test process: a
// wait whose time is up goes on while one of them still has an answer on
// its way (ConverterLink::SetAnswerGuard). On a busy machine the converter's
// thread, or the bytes between it and the program, can be held up past the
// program's time-out; the converter, not the machine, then decides whether a
// request went unanswered. A converter that stays silent, or answers later
// than the wait's time on purpose, still ends the wait on time.
#include "link/comport.h"
#include "link/converterlink.h"
#include "simulated_converter.h"

inline void GuardAnswersOfSimulatedConverters() {
  kavex::ConverterLink::SetAnswerGuard([](const kavex::TComPort& port, int withinMs, int gapMs) {
    return kavex::sim::SimulatedConverter::answerOnItsWay(port.DeviceName.toStdString(), port.WrittenSinceRead(),
                                                          port.ArrivedSinceWrite(), withinMs, gapMs);
  });
}
