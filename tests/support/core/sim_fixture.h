#pragma once
// A simulated converter on a pseudo-terminal with the program's link on it:
// the one way the tests point the link's port at the simulator.
#include <gtest/gtest.h>

#include <QString>

#include "link/comport.h"
#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"

// Opens the link's port on `path` at `baud`, 8 data bits, `parity`, one stop
// bit (as a probe leaves it); false when the port would not open.
[[nodiscard]] inline bool OpenLinkPort(const QString& path, int baud, kavex::TParity parity = kavex::TParity::None) {
  kavex::TComPort* port = kavex::TestSeam(kavex::Link()).ComPort;
  port->DeviceName = path;
  port->BaudRate = baud;
  port->DataBits = 8;
  port->Parity = parity;
  port->StopBits = 1;
  return port->Open();
}

// Starts `sim` with `options` and opens the link's port on it at the
// converter's rate; its port, or an empty text when the port would not open.
[[nodiscard]] inline QString StartAndOpenLink(kavex::sim::SimulatedConverter& sim,
                                              const kavex::sim::SimOptions& options = {}) {
  const QString path = QString::fromStdString(sim.start(options));
  return OpenLinkPort(path, options.baud) ? path : QString();
}

// While it lives, every wait of the link lasts at least `ms` unless its
// answer comes (ConverterLink::SetLeastWaitMs). For a fixture whose converter
// answers every request: on a busy machine an answer sent at once can arrive
// after the program's 100 ms and would be taken for a converter that fell
// silent. A converter that stays silent still ends each wait, that much later.
class LeastWait {
 public:
  explicit LeastWait(int ms) { kavex::ConverterLink::SetLeastWaitMs(ms); }
  ~LeastWait() { kavex::ConverterLink::SetLeastWaitMs(0); }
  LeastWait(const LeastWait&) = delete;
  LeastWait& operator=(const LeastWait&) = delete;
};

// The fixture `Base` (LinkTest, ProgramTest or one made from them) with a
// simulated converter. After the test the link's port is closed and the
// converter stopped, then `Base` ends; a fixture that must do so earlier in
// its own end calls CloseAndStop there (a second time does nothing).
template <class Base>
class SimulatedConverterTest : public Base {
 protected:
  void TearDown() override {
    CloseAndStop();
    Base::TearDown();
  }
  void CloseAndStop() {
    if (kavex::HasLink() && kavex::TestSeam(kavex::Link()).ComPort) kavex::TestSeam(kavex::Link()).ComPort->Close();
    sim.stop();
  }
  // Starts the converter and opens the link's port on it (`path`).
  void StartAndOpen(const kavex::sim::SimOptions& options = {}) {
    path = StartAndOpenLink(sim, options);
    ASSERT_FALSE(path.isEmpty()) << "the link's port did not open on the simulated converter";
  }

  // Mutable: the tests' const helpers read its log and memory.
  mutable kavex::sim::SimulatedConverter sim;
  QString path;
};
