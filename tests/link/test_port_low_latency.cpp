// The port asks the serial driver for low latency when it opens and leaves
// the driver as it found it when it closes; where the driver has no such flag
// or refuses it (a pseudo-terminal) the port works as before and nothing is
// reported.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "link/converterlink.h"
#include "simulated_converter.h"
#include "support/core/link_fixture.h"
#include "support/core/linkseam.h"

namespace {
namespace port_low_latency_test {

namespace {

using kavex::TComPort;

// A serial driver's flag word, as the port reads and writes it.
struct FakeDriver {
  bool hasFlags = true;  // false: no serial driver behind the device
  bool refuses = false;  // the driver refuses new flags
  int flags = 0;
  std::vector<int> written;  // every flag word the port asked for
};

class LowLatencyTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    port = kavex::TestSeam(kavex::Link()).ComPort;
    QObject::connect(port, &TComPort::Error, [this](int code, const QString&, bool*) { errors.push_back(code); });
  }
  void TearDown() override {
    TComPort::SetSerialFlagsAccess({});
    port->Close();
    sim.stop();
    LinkTest::TearDown();
  }
  void UseDriver(FakeDriver& driver) {
    TComPort::SetSerialFlagsAccess({[&driver](int) -> std::optional<int> {
                                      if (!driver.hasFlags) return std::nullopt;
                                      return driver.flags;
                                    },
                                    [&driver](int, int flags) {
                                      driver.written.push_back(flags);
                                      if (driver.refuses) return false;
                                      driver.flags = flags;
                                      return true;
                                    }});
  }
  // Opens the simulated converter's port and asks for its identification.
  void OpenAndExchange() {
    port->DeviceName = QString::fromStdString(sim.start());
    port->BaudRate = 115200;
    ASSERT_TRUE(port->Open());
    SetTx(0x06);
    ASSERT_TRUE(kavex::TestSeam(*link).SendIdentRequest());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kavex::TestSeam(*link).ReplyFrame), 4), "0875");
  }

  TComPort* port = nullptr;
  kavex::sim::SimulatedConverter sim;
  std::vector<int> errors;
};

TEST_F(LowLatencyTest, OnAPseudoTerminalThePortOpensAndWorksAndNothingIsReported) {
  OpenAndExchange();
  EXPECT_FALSE(port->LowLatencySet());
  port->Close();
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(portErrors.empty());
}

TEST_F(LowLatencyTest, TheDriversLowLatencyFlagIsAskedForAtOpenAndGivenBackAtClose) {
  const int low = TComPort::LowLatencyFlag();
  ASSERT_NE(low, 0);
  const int other = 0x1000;  // a flag of the driver's that the port leaves alone
  struct Case {
    const char* name;
    FakeDriver driver;
    std::vector<int> writtenAtOpen;
    bool set;
    std::vector<int> writtenAtClose;  // all the writes after Close
  };
  const Case cases[] = {
      {"serial driver", {.flags = other, .written = {}}, {other | low}, true, {other | low, other}},
      {"already low latency", {.flags = other | low, .written = {}}, {}, false, {}},
      {"driver refuses", {.refuses = true, .flags = other, .written = {}}, {other | low}, false, {other | low}},
      {"no serial driver", {.hasFlags = false, .written = {}}, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriver driver = c.driver;
    UseDriver(driver);
    OpenAndExchange();
    EXPECT_EQ(driver.written, c.writtenAtOpen);
    EXPECT_EQ(port->LowLatencySet(), c.set);
    port->Close();
    EXPECT_FALSE(port->LowLatencySet());
    EXPECT_EQ(driver.written, c.writtenAtClose);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(portErrors.empty());
    sim.stop();
  }
}

TEST_F(LowLatencyTest, AReopenedPortAsksAgainAndTheDriverEndsAsItWas) {
  FakeDriver driver;
  UseDriver(driver);
  OpenAndExchange();
  // The search and the terminal open the port again over an open one.
  ASSERT_TRUE(port->Open());
  EXPECT_TRUE(port->LowLatencySet());
  EXPECT_EQ(driver.flags, TComPort::LowLatencyFlag());
  port->Close();
  EXPECT_EQ(driver.flags, 0);
  EXPECT_EQ(driver.written, (std::vector<int>{TComPort::LowLatencyFlag(), 0, TComPort::LowLatencyFlag(), 0}));
}

}  // namespace

}  // namespace port_low_latency_test
}  // namespace
