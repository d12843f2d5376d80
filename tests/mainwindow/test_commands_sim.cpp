// Line settings around the firmware loader and the serial terminal, seen on
// the simulated converter's line.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "link/converterlink.h"
#include "mainwindow/main.h"
#include "monitor/comm_control.h"
#include "production/bootloader1.h"
#include "simulated_converter.h"
#include "support/core/linkseam.h"
#include "support/core/sim_fixture.h"
#include "support/program_fixture.h"

namespace {
namespace commands_sim_test {

namespace {

struct LineSettings {
  int baud = 0;
  int stopBits = 0;
  bool operator==(const LineSettings&) const = default;
};

// What the line itself is set to. A pseudo-terminal keeps the speed and the
// stop bits (not the parity or the data bits); the port object has the rest.
LineSettings LineOf(const QString& path) {
  LineSettings s;
  // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the pseudo-terminal
  // from becoming the test process's controlling terminal.
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  // If the device cannot be opened, the result is {0, 0}, which matches no expected setting, so
  // the comparing assertion fails instead of the test stopping here.
  if (fd < 0) return s;
  termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    // cfgetospeed gives a termios speed constant, not a number of bits per second;
    // PtyTransport::baudOf turns it into a plain rate so it can be compared with values like
    // 115200.
    s.baud = kavex::sim::PtyTransport::baudOf(static_cast<unsigned>(cfgetospeed(&t)));
    // CSTOPB set in the control flags means two stop bits; clear means one.
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  }
  ::close(fd);
  return s;
}

class LineAroundToolsTest : public SimulatedConverterTest<ProgramTest> {
 protected:
  void SetUp() override {
    // The variable is set before the base SetUp runs, so it is already in place while the program
    // fixture starts, and TearDown removes it again.
    qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
    ProgramTest::SetUp();
    // sim.start() gives the device path of the simulated converter's line, and this test opens and
    // inspects that path.
    path = QString::fromStdString(sim.start());
    // The link is opened at 115200 with even parity; since the pseudo-terminal keeps only speed
    // and stop bits, LineOf then reads {115200, 1}.
    ASSERT_TRUE(OpenLinkPort(path, 115200, kavex::TParity::Even));
  }
  void TearDown() override {
    SimulatedConverterTest::TearDown();
    // The variable is removed only after the base TearDown, so it stays set for all of the
    // fixture's own cleanup and does not reach later tests.
    qunsetenv("KAVEX_PORTS");
  }
};

TEST_F(LineAroundToolsTest, TheFirmwareLoaderGetsItsOwnLineSettingsAndTheLinksComeBack) {
  const LineSettings before = LineOf(path);
  ASSERT_EQ(before, (LineSettings{115200, 1}));
  LineSettings whileShown;
  // onModal runs while the loader form is shown modally, that is, inside the trigger() call below.
  onModal = [&](kavex::KavexForm* w) {
    ASSERT_EQ(w, bootloader);
    kavex::TComPort* com = kavex::TestSeam(kavex::Link()).ComPort;
    com->BaudRate = 9600;
    com->DataBits = 7;
    com->Parity = kavex::TParity::None;
    com->StopBits = 2;
    com->ApplySettings();
    // The line has to be read inside the callback: once trigger() returns, the settings are
    // already back to 115200 and one stop bit.
    whileShown = LineOf(path);
  };
  Formstart->Bootloader1->trigger();
  // Only speed and stop bits show up on the line, so the 7 data bits and no parity are checked on
  // the port object afterwards instead.
  EXPECT_EQ(whileShown, (LineSettings{9600, 2}));
  EXPECT_EQ(LineOf(path), before);
  kavex::TComPort* com = kavex::TestSeam(kavex::Link()).ComPort;
  EXPECT_EQ(com->BaudRate, 115200);
  EXPECT_EQ(com->DataBits, 8);
  EXPECT_EQ(com->Parity, kavex::TParity::Even);
  EXPECT_EQ(com->StopBits, 1);
  EXPECT_TRUE(com->Connected());
}

// The loader closes the port and points it at another device. The device name it chose survives
// the loader, but the speed goes back to 115200.
TEST_F(LineAroundToolsTest, TheLoadersDeviceStaysAsTheLoaderLeftIt) {
  onModal = [&](kavex::KavexForm*) {
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    kavex::TestSeam(kavex::Link()).ComPort->DeviceName = QStringLiteral("/nonexistent/loader-port");
    kavex::TestSeam(kavex::Link()).ComPort->BaudRate = 57600;
  };
  Formstart->Bootloader1->trigger();
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName, QStringLiteral("/nonexistent/loader-port"));
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->BaudRate, 115200);
}

// The terminal closes the port and changes its settings. Afterwards the port is open again on the
// same device, with the terminal's 9600 baud and two stop bits on the line.
TEST_F(LineAroundToolsTest, AfterTheSerialTerminalThePortIsOpenAgainAsTheTerminalLeftIt) {
  onModal = [&](kavex::KavexForm* w) {
    ASSERT_EQ(w, Formcontrol);
    kavex::TestSeam(kavex::Link()).ComPort->Close();
    kavex::TestSeam(kavex::Link()).ComPort->BaudRate = 9600;
    kavex::TestSeam(kavex::Link()).ComPort->StopBits = 2;
  };
  Formstart->Test->trigger();
  EXPECT_TRUE(kavex::TestSeam(kavex::Link()).ComPort->Connected());
  EXPECT_EQ(kavex::TestSeam(kavex::Link()).ComPort->DeviceName, path);
  EXPECT_EQ(LineOf(path), (LineSettings{9600, 2}));
  // The converter answers on the port opened again (at its own speed).
  kavex::TestSeam(kavex::Link()).ComPort->BaudRate = 115200;
  kavex::TestSeam(kavex::Link()).ComPort->StopBits = 1;
  kavex::TestSeam(kavex::Link()).ComPort->ApplySettings();
  kavex::TestSeam(kavex::Link()).SetRequest(0x06, 0, 0);
  // The ident request is sent through InTurn, and its success shows that the converter answers on
  // the reopened port.
  kavex::Link().InTurn([] { EXPECT_TRUE(kavex::TestSeam(kavex::Link()).SendIdentRequest()); });
}

}  // namespace

}  // namespace commands_sim_test
}  // namespace
