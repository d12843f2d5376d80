#pragma once
// The whole program with a simulated converter on a pty, the link's port
// open on it and the type code of the converter set, for the live windows.
#include <QCoreApplication>
#include <string>
#include <vector>

#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "monitor/startstoppanel.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/program_fixture.h"

class MonitorSimTest : public SimulatedConverterTest<ProgramTest> {
 protected:
  void TearDown() override {
    SimulatedConverterTest::TearDown();
    kavex::StartStopPanel::TickIntervalMs = 100;
  }
  // Starts the converter of this type and opens the link's port on it.
  void Connect(const std::string& type) {
    kavex::sim::SimOptions options;
    options.typeCode = type;
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(options));
    kavex::Link().SetConverterType(QString::fromStdString(type));
  }
  std::vector<std::string> Log() const { return sim.requestLogHex(); }
  // Requests after the first `from`.
  std::vector<std::string> LogFrom(std::size_t from) const {
    std::vector<std::string> all = sim.requestLogHex();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
};
