// The simulated converter as the program's port layer sees it: through
// QSerialPort, opened and closed again and again as the port search does.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QSerialPort>

#include "simulated_converter.h"

namespace {
namespace serialport_client_test {

using namespace kavex::sim;

namespace {

QByteArray readAtLeast(QSerialPort& port, int count, int timeoutMs = 2000) {
  QByteArray got;
  QElapsedTimer timer;
  timer.start();
  while (got.size() < count && timer.elapsed() < timeoutMs) {
    if (port.bytesAvailable() > 0 || port.waitForReadyRead(50)) got += port.readAll();
  }
  return got;
}

bool openPort(QSerialPort& port, const std::string& path, qint32 baud) {
  port.setPortName(QString::fromStdString(path));
  if (!port.open(QIODevice::ReadWrite)) return false;
  return port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8) && port.setStopBits(QSerialPort::OneStop);
}

TEST(SimSerialPortClient, ProbesAtEverySettingAndFindsTheConverter) {
  SimulatedConverter sim;
  const std::string path = sim.start();
  const QByteArray identify("\x06\x00\x00", 3);
  // The program's search: several opens at 9600 and 115200 with tries.
  int answered = 0;
  for (int round = 0; round < 3; ++round) {
    for (qint32 baud : {9600, 115200}) {
      QSerialPort port;
      ASSERT_TRUE(openPort(port, path, baud)) << port.errorString().toStdString();
      port.write(identify);
      port.waitForBytesWritten(1000);
      const QByteArray reply = readAtLeast(port, 16, baud == 115200 ? 2000 : 150);
      if (baud == 115200) {
        EXPECT_EQ(reply.left(4), QByteArray("0875"));
        ++answered;
      } else {
        EXPECT_TRUE(reply.isEmpty());
      }
      port.close();
    }
  }
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(sim.requestLog().size(), 3u);
}

TEST(SimSerialPortClient, EvenParityIsSeenAsTheBaudRateAlone) {
  SimulatedConverter sim;
  const std::string path = sim.start();
  QSerialPort port;
  ASSERT_TRUE(openPort(port, path, 115200));
  port.setParity(QSerialPort::EvenParity);  // a pty cannot keep it; the converter does not care
  port.write(QByteArray("\x06\x00\x00", 3));
  port.waitForBytesWritten(1000);
  EXPECT_EQ(readAtLeast(port, 16).size(), 16);
}

// A port name kept from a converter that has stopped or hung up leads
// nowhere, even when the kernel has given its terminal to the next converter:
// tests running side by side never reach each other's converter.
TEST(SimSerialPortClient, AStoppedOrUnpluggedConvertersPortLeadsNowhere) {
  for (const bool unplug : {false, true}) {
    SCOPED_TRACE(unplug ? "hung up" : "stopped");
    SimulatedConverter first;
    const std::string old = first.start();
    if (unplug) {
      first.hangUp();
    } else {
      first.stop();
    }
    SimulatedConverter next;
    const std::string path = next.start();
    EXPECT_NE(path, old);
    QSerialPort stale;
    EXPECT_FALSE(openPort(stale, old, 115200));
    QSerialPort port;
    ASSERT_TRUE(openPort(port, path, 115200));
    port.write(QByteArray("\x06\x00\x00", 3));
    port.waitForBytesWritten(1000);
    EXPECT_EQ(readAtLeast(port, 16).size(), 16);
  }
}

}  // namespace

}  // namespace serialport_client_test
}  // namespace
