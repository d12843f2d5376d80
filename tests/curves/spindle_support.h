#pragma once
// The simulated converter for the spindle windows' tests: a 0875 with zeroed
// memory on a pseudo-terminal, the program's port open on it, the default
// key, and the spindle's clock and the program's both `scale` times faster.
#include <gtest/gtest.h>

#include <string>

#include "common/configkeys.h"
#include "common/linkstate.h"
#include "curves/spindlecommands.h"
#include "link/converterlink.h"
#include "simulated_converter.h"

namespace curvetest {

inline void StartSpindleConverter(kavex::sim::SimulatedConverter& sim, double scale) {
  kavex::sim::SimOptions options;
  options.demoMemory = false;
  options.timeScale = scale;
  const std::string path = sim.start(options);
  kavex::Link().ComPort->DeviceName = QString::fromStdString(path);
  kavex::Link().ComPort->BaudRate = 115200;
  ASSERT_TRUE(kavex::Link().ComPort->Open());
  kavex::Link().Connected = 1;
  ConfigKey1 = kavex::kConfigKeyDefault[0];
  ConfigKey2 = kavex::kConfigKeyDefault[1];
  spindle::SetTimeScale(scale);
}

}  // namespace curvetest
