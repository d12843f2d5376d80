/*
 * Wraps QSerialPort for the converter link. Callers set DeviceName and the line settings in the
 * public fields, then call Open, which applies those settings to the opened port. Incoming data is
 * announced through RxChar with the available byte count, and the caller fetches it with Read.
 * Port errors are mapped to the program's codes and sent through Error. Write blocks until Qt has
 * handed all its bytes to the device or a one-second wait fails.
 */
#include "platform/comport.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QtGlobal>

namespace kavex {

TComPort::TComPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this)) {
  // Qt buffers no more than 262144 bytes (256 KiB) of input; beyond that it stops reading from the
  // device until Read drains the buffer.
  port_->setReadBufferSize(262144);
  connect(port_, &QSerialPort::readyRead, this, [this] {
    const int n = InputCount();
    if (n > 0) emit RxChar(n);
  });
  connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(int(e)); });
}

TComPort::~TComPort() { Close(); }

QStringList TComPort::CandidatePorts() {
  QStringList out;
  // A colon-separated KAVEX_PORTS list replaces the scan. For example, "/dev/pts/3:/dev/ttyUSB0"
  // gives two entries, and empty parts are skipped.
  const QByteArray env = qgetenv("KAVEX_PORTS");
  if (!env.isEmpty()) {
    for (const QString& p : QString::fromLocal8Bit(env).split(QLatin1Char(':'), Qt::SkipEmptyParts)) out << p;
    return out.mid(0, 20);
  }
#ifdef Q_OS_WIN
  // COM1 to COM20 are listed whether or not they exist.
  for (int i = 1; i <= 20; ++i) out << QStringLiteral("COM%1").arg(i);
#else
  const QDir dev(QStringLiteral("/dev"));
  for (const char* pattern : {"ttyS*", "ttyUSB*", "ttyACM*"}) {
    // QDir::System is needed for device nodes to be listed.
    QStringList names = dev.entryList({QString::fromLatin1(pattern)}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      // Sorting by length first puts ttyS2 before ttyS10. Groups keep the pattern order, and the
      // combined list is cut to 20.
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString& n : names) out << dev.filePath(n);
  }
#endif
  return out.mid(0, 20);
}

void TComPort::ApplySettings() {
  // Does nothing while the port is closed, so settings changed before Open take effect only
  // through Open's call.
  if (!port_->isOpen()) return;
  port_->setBaudRate(BaudRate);
  // QSerialPort's DataBits enumerators equal the bit counts, so 8 maps to Data8.
  port_->setDataBits(static_cast<QSerialPort::DataBits>(DataBits));
  // A pseudo-terminal keeps the baud rate but not the parity bit; that is
  // expected there and not an error.
  const bool parityOk = port_->setParity(Parity == TParity::Even  ? QSerialPort::EvenParity
                                         : Parity == TParity::Odd ? QSerialPort::OddParity
                                                                  : QSerialPort::NoParity);
  Q_UNUSED(parityOk);
  // A StopBits value of 2 gives two stop bits; any other value gives one.
  port_->setStopBits(StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  // Clears any error raised while applying settings, such as a refused parity on a
  // pseudo-terminal.
  port_->clearError();
}

bool TComPort::Open() {
  // Closing first lets a changed DeviceName take effect on reopen.
  if (port_->isOpen()) port_->close();
  port_->setPortName(DeviceName);
  // Symlinks are resolved, so a link to /dev/pts/N counts as a pseudo-terminal. A missing device
  // gives an empty path, which counts as not a pseudo-terminal.
  const QString target = QFileInfo(DeviceName).canonicalFilePath();
  pty_ = target.startsWith(QStringLiteral("/dev/pts/"));
  if (!port_->open(QIODevice::ReadWrite)) return false;
  ApplySettings();
  return true;
}

void TComPort::Close() {
  if (port_->isOpen()) port_->close();
}

bool TComPort::Connected() const { return port_->isOpen(); }

bool TComPort::Write(const std::uint8_t* data, int count) {
  if (!port_->isOpen()) return false;
  // A partial hand-over counts as a failure.
  if (port_->write(reinterpret_cast<const char*>(data), count) != count) return false;
  while (port_->bytesToWrite() > 0) {
    // Waits in one-second steps. When a wait fails, the write still succeeds if the port is open
    // and nothing is left to send.
    if (!port_->waitForBytesWritten(1000)) return port_->isOpen() && port_->bytesToWrite() == 0;
  }
  return port_->isOpen();
}

int TComPort::InputCount() const { return port_->isOpen() ? int(port_->bytesAvailable()) : 0; }

int TComPort::Read(std::uint8_t* buffer, int count) {
  if (!port_->isOpen()) return 0;
  const qint64 n = port_->read(reinterpret_cast<char*>(buffer), count);
  // Qt's -1 for a read error becomes 0 bytes.
  return n < 0 ? 0 : int(n);
}

void TComPort::ClearInput() {
  if (port_->isOpen()) {
    // clear drops input held by the driver, and readAll drops what Qt has already buffered.
    port_->clear(QSerialPort::Input);
    port_->readAll();
  }
}

// False when the port is closed or the line cannot be set.
bool TComPort::SetDTR(bool on) { return port_->isOpen() && port_->setDataTerminalReady(on); }
bool TComPort::SetRTS(bool on) { return port_->isOpen() && port_->setRequestToSend(on); }

void TComPort::OnError(int qtError) {
  const auto e = static_cast<QSerialPort::SerialPortError>(qtError);
  if (e == QSerialPort::NoError) return;
  if (e == QSerialPort::UnsupportedOperationError && pty_) return;  // DTR/RTS on a pty
  int code = 0;
  QString text = port_->errorString();
  switch (e) {
    case QSerialPort::DeviceNotFoundError: code = kErrorNotFound; break;
    case QSerialPort::PermissionError:
      code = kErrorAccessDenied;
#ifndef Q_OS_WIN
      // The group hint is added only when the device exists but cannot be written.
      if (QFileInfo::exists(DeviceName) && !QFileInfo(DeviceName).isWritable())
        text += QStringLiteral(" (no permission: add the user to the group 'dialout')");
#endif
      break;
    case QSerialPort::ResourceError:
      code = kErrorAccessDenied;
      // The device went away (adapter unplugged, simulator ended): the port
      // stays open at the Qt level, so close it here.
      port_->close();
      break;
    // Any other Qt error becomes 1000 plus its Qt value.
    default: code = 1000 + qtError; break;
  }
  bool handled = false;
  emit Error(code, text, &handled);
  // Clearing after the emit lets the next failure be reported as a new error.
  port_->clearError();
}

}  // namespace kavex
