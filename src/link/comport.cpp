#include "link/comport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSet>
#include <QtGlobal>
#include <algorithm>
#include <cstring>

#include "common/filemessage.h"

#ifndef Q_OS_WIN
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#endif

namespace kavex {

namespace {

// Whether we may not open the device at all (as opposed to: it is busy).
bool LacksPermission(const QString& device) {
#ifdef Q_OS_WIN
  Q_UNUSED(device);
  return false;
#else
  const QByteArray path = QFile::encodeName(device);
  return ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
#endif
}

// Orders tty names naturally: ttyS2 before ttyS10.
bool NaturalLess(const QString& a, const QString& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

TComPort::SerialFlagsAccess& FlagsAccess() {
  static TComPort::SerialFlagsAccess access;
  return access;
}

std::optional<int> ReadSerialFlags(int fd) {
  if (FlagsAccess().read) return FlagsAccess().read(fd);
#ifdef Q_OS_LINUX
  serial_struct info{};
  if (::ioctl(fd, TIOCGSERIAL, &info) != 0) return std::nullopt;
  return info.flags;
#else
  Q_UNUSED(fd);
  return std::nullopt;
#endif
}

bool WriteSerialFlags(int fd, int flags) {
  if (FlagsAccess().write) return FlagsAccess().write(fd, flags);
#ifdef Q_OS_LINUX
  // The driver takes the whole structure back: read it afresh and change
  // only the flags.
  serial_struct info{};
  if (::ioctl(fd, TIOCGSERIAL, &info) != 0) return false;
  info.flags = flags;
  return ::ioctl(fd, TIOCSSERIAL, &info) == 0;
#else
  Q_UNUSED(fd);
  Q_UNUSED(flags);
  return false;
#endif
}

}  // namespace

void TComPort::SetSerialFlagsAccess(SerialFlagsAccess access) { FlagsAccess() = std::move(access); }

int TComPort::LowLatencyFlag() {
#ifdef Q_OS_LINUX
  return ASYNC_LOW_LATENCY;
#else
  return 0;
#endif
}

void TComPort::RequestLowLatency() {
  lowLatencySet_ = false;
  if (LowLatencyFlag() == 0 || fake_ || !port_->isOpen()) return;
  const int fd = int(port_->handle());
  const std::optional<int> flags = ReadSerialFlags(fd);
  // No serial driver behind the device, or the port runs so already.
  if (!flags || (*flags & LowLatencyFlag()) != 0) return;
  lowLatencySet_ = WriteSerialFlags(fd, *flags | LowLatencyFlag());
}

void TComPort::ReleaseLowLatency() {
  if (!lowLatencySet_) return;
  lowLatencySet_ = false;
  // The port is left as it was found. A device that went away takes its
  // flags with it.
  const int fd = int(port_->handle());
  if (const std::optional<int> flags = ReadSerialFlags(fd)) WriteSerialFlags(fd, *flags & ~LowLatencyFlag());
}

TComPort::TComPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this)) {
  // The converter's largest transfers (the loader's flash read-back) fit.
  port_->setReadBufferSize(262144);
  connect(port_, &QSerialPort::readyRead, this, &TComPort::DeliverReceived);
  connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(int(e)); });
}

TComPort::~TComPort() {
  // No events to a receiver that is going away.
  disconnect(port_, nullptr, this, nullptr);
  ClosePort();
}

QStringList TComPort::CandidatePorts() {
  QStringList out;
  const QByteArray env = qgetenv("KAVEX_PORTS");
  if (!env.isEmpty()) {
    for (const QString& p : QString::fromLocal8Bit(env).split(QLatin1Char(':'), Qt::SkipEmptyParts)) out << p;
    return out;
  }
#ifdef Q_OS_WIN
  for (int i = 1; i <= 20; ++i) out << QStringLiteral("COM%1").arg(i);
#else
  // The kernel makes device files for serial ports that have no hardware
  // behind them (ttyS0..ttyS31 on most PCs); the port list knows which ones
  // are real.
  QSet<QString> real;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) real.insert(info.systemLocation());
  const QDir dev(QStringLiteral("/dev"));
  for (const char* pattern : {"ttyS*", "ttyUSB*", "ttyACM*"}) {
    QStringList names =
        dev.entryList({QString::fromLatin1(pattern)}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), NaturalLess);
    for (const QString& n : names) {
      const QString path = dev.filePath(n);
      if (real.contains(path)) out << path;
    }
  }
#endif
  return out;
}

bool TComPort::ApplySettings() {
  if (fake_ || !port_->isOpen()) return true;
  bool ok = port_->setBaudRate(BaudRate);
  ok = port_->setDataBits(static_cast<QSerialPort::DataBits>(DataBits)) && ok;
  // A pseudo-terminal keeps the baud rate but not the parity bit; that is
  // expected there and not an error (the failure's error event is dropped
  // in OnError).
  const bool parityOk = port_->setParity(Parity == TParity::Even  ? QSerialPort::EvenParity
                                         : Parity == TParity::Odd ? QSerialPort::OddParity
                                                                  : QSerialPort::NoParity);
  if (!pty_) ok = parityOk && ok;
  ok = port_->setStopBits(StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
  ok = port_->setFlowControl(QSerialPort::NoFlowControl) && ok;
  port_->clearError();
  return ok;
}

bool TComPort::Open() {
  injected_.clear();
  if (fake_) {
    fakeOpen_ = true;
    return true;
  }
  ClosePort();
  port_->setPortName(DeviceName);
  const QString target = QFileInfo(DeviceName).canonicalFilePath();
  pty_ = target.startsWith(QStringLiteral("/dev/pts/"));
  // Parity that a pseudo-terminal cannot keep is not asked for at open.
  port_->setParity(QSerialPort::NoParity);
  wakeThreshold_ = 1;
  writtenSinceRead_ = 0;
  readSinceWrite_ = 0;
  opening_ = true;
  const bool opened = port_->open(QIODevice::ReadWrite);
  opening_ = false;
  if (!opened) return false;
  ApplySettings();
  RequestLowLatency();
  return port_->isOpen();
}

void TComPort::Close() {
  injected_.clear();
  if (fake_) {
    fakeOpen_ = false;
    return;
  }
  ClosePort();
  wakeThreshold_ = 1;
}

void TComPort::ClosePort() {
  if (port_->isOpen()) {
    ReleaseLowLatency();
    // What the port reports while it closes belongs to no line any more.
    closing_ = true;
    port_->close();
    closing_ = false;
  }
  lowLatencySet_ = false;
}

bool TComPort::Connected() const { return fake_ ? fakeOpen_ : port_->isOpen(); }

void TComPort::CountWritten(int count) {
  writtenSinceRead_ += std::uint64_t(count);
  readSinceWrite_ = 0;
}

void TComPort::CountRead(qint64 count) {
  if (count <= 0) return;
  readSinceWrite_ += std::uint64_t(count);
  writtenSinceRead_ = 0;
}

qint64 TComPort::DeviceInput() const {
  if (fake_ || !port_->isOpen()) return 0;
  qint64 waiting = port_->bytesAvailable();
#ifdef Q_OS_LINUX
  int queued = 0;
  if (::ioctl(int(port_->handle()), FIONREAD, &queued) == 0 && queued > 0) waiting += queued;
#endif
  return waiting;
}

std::uint64_t TComPort::ArrivedSinceWrite() const { return readSinceWrite_ + std::uint64_t(DeviceInput()); }

bool TComPort::Write(const std::uint8_t* data, int count) {
  if (count <= 0) return Connected();
  if (BeforeWrite) BeforeWrite(data, count);
  if (fake_) {
    if (!fakeOpen_) return false;
    if (fakeWritten_) fakeWritten_(QByteArray(reinterpret_cast<const char*>(data), count));
    return true;
  }
  if (!port_->isOpen()) return false;
#ifndef Q_OS_WIN
  // With nothing queued, the bytes go to the driver here and now. QSerialPort
  // would queue them and hand them over through a write notifier, which
  // costs a few passes through the event loop per request, all of them
  // between the request and the converter's answer. What the driver cannot
  // take at once (or a failure) goes the QSerialPort way below, which waits
  // for room or raises the error event.
  if (port_->bytesToWrite() == 0) {
    const int fd = int(port_->handle());
    while (count > 0) {
      const ssize_t n = ::write(fd, data, std::size_t(count));
      if (n > 0) {
        data += n;
        count -= int(n);
        CountWritten(int(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    if (count == 0) return true;
  }
#endif
  if (port_->write(reinterpret_cast<const char*>(data), count) != count) return false;
  CountWritten(count);
  // Hand the bytes to the driver now; what it cannot take at once is waited
  // for. A failure on the way raises the error event (and may close the port).
  port_->flush();
  while (port_->isOpen() && port_->bytesToWrite() > 0) {
    if (!port_->waitForBytesWritten(1000)) break;
  }
  return port_->isOpen() && port_->bytesToWrite() == 0;
}

int TComPort::InputCount() const {
  const qint64 device = (!fake_ && port_->isOpen()) ? port_->bytesAvailable() : 0;
  return int(std::min<qint64>(qint64(injected_.size()) + device, 0x7FFFFFFF));
}

int TComPort::Read(std::uint8_t* buffer, int count) {
  if (count <= 0) return 0;
  int n = 0;
  if (!injected_.isEmpty()) {
    n = std::min(count, int(injected_.size()));
    std::memcpy(buffer, injected_.constData(), std::size_t(n));
    injected_.remove(0, n);
  }
  if (n < count && !fake_ && port_->isOpen()) {
    const qint64 r = port_->read(reinterpret_cast<char*>(buffer + n), count - n);
    CountRead(r);
    if (r > 0) n += int(r);
  }
  return n;
}

void TComPort::ClearInput() {
  injected_.clear();
  if (!fake_ && port_->isOpen()) {
    CountRead(DeviceInput());
    port_->clear(QSerialPort::Input);
    port_->readAll();
  }
}

bool TComPort::SetDTR(bool on) {
  if (fake_) return fakeOpen_;
  if (!port_->isOpen()) return false;
  if (pty_) return true;
  return port_->setDataTerminalReady(on);
}

bool TComPort::SetRTS(bool on) {
  if (fake_) return fakeOpen_;
  if (!port_->isOpen()) return false;
  if (pty_) return true;
  return port_->setRequestToSend(on);
}

void TComPort::SetWakeThreshold(int bytes) {
  const int n = std::clamp(bytes, 1, 255);
#ifdef Q_OS_LINUX
  if (n == wakeThreshold_ || fake_ || !port_->isOpen()) return;
  // In raw mode with no inter-byte timer the terminal driver reports the port
  // readable only when VMIN bytes are there. Reads stay non-blocking.
  const int fd = int(port_->handle());
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  if (wakeThreshold_ == 1) {
    savedVmin_ = t.c_cc[VMIN];
    savedVtime_ = t.c_cc[VTIME];
  }
  t.c_cc[VMIN] = n == 1 ? savedVmin_ : static_cast<cc_t>(n);
  t.c_cc[VTIME] = n == 1 ? savedVtime_ : 0;
  if (::tcsetattr(fd, TCSANOW, &t) == 0) wakeThreshold_ = n;
#else
  Q_UNUSED(n);
#endif
}

void TComPort::PollInput() {
  if (fake_ || !port_->isOpen()) return;
#ifndef Q_OS_WIN
  pollfd p{int(port_->handle()), POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
#endif
  // Reads what is there and raises the receive event (or the error event).
  polling_ = true;
  port_->waitForReadyRead(0);
  polling_ = false;
}

void TComPort::WaitForInputUs(int us) {
  if (fake_ || !port_->isOpen() || us <= 0 || !injected_.isEmpty()) return;
#ifdef Q_OS_LINUX
  // The kernel may let a sleep run on by the thread's timer slack (50 us
  // unless set): far too much for a look of a few character times.
  static const bool slackSet = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  Q_UNUSED(slackSet);
  pollfd p{int(port_->handle()), POLLIN, 0};
  const timespec limit{0, long(std::min(us, 999999)) * 1000};
  ::ppoll(&p, 1, &limit, nullptr);
#elif !defined(Q_OS_WIN)
  pollfd p{int(port_->handle()), POLLIN, 0};
  ::poll(&p, 1, (us + 999) / 1000);
#endif
}

void TComPort::DeliverReceived() {
  // The next receive event goes out only after the handler of the last one
  // has returned; what arrived meanwhile is delivered right after it.
  if (delivering_) {
    redeliver_ = true;
    return;
  }
  delivering_ = true;
  for (int round = 0; round < 16; ++round) {
    redeliver_ = false;
    const int n = InputCount();
    if (n > 0) emit RxChar(n);
    if (!redeliver_ || InputCount() == 0) break;
  }
  delivering_ = false;
}

void TComPort::OnError(int qtError) {
  const auto e = static_cast<QSerialPort::SerialPortError>(qtError);
  if (e == QSerialPort::NoError) return;
  // DTR, RTS and parity on a pseudo-terminal.
  if (e == QSerialPort::UnsupportedOperationError && pty_) {
    port_->clearError();
    return;
  }
  // Nothing more to take in when polling is not a failure.
  if (e == QSerialPort::TimeoutError && polling_) {
    port_->clearError();
    return;
  }
  // A line that is being closed or is closed already has nothing more to
  // report: a late failure of it must not be taken for one of the line
  // opened after it.
  if (closing_ || (!opening_ && !port_->isOpen())) {
    port_->clearError();
    return;
  }
  int code = kErrorGeneralFailure;
  QString text = port_->errorString();
  switch (e) {
    case QSerialPort::DeviceNotFoundError: code = kErrorNotFound; break;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
      // Busy (locked by another program, or opened twice), or not ours to open.
      code = kErrorAccessDenied;
      if (LacksPermission(DeviceName)) {
#ifdef Q_OS_WIN
        text = LocalReason(text) +
               OwnText(" (keine Berechtigung, den Port zu öffnen)", " (no permission to open the port)");
#else
        text = LocalReason(text) +
               OwnText(
                   " (keine Berechtigung, den Port zu öffnen: den Benutzer in die Gruppe 'dialout' aufnehmen und neu "
                   "anmelden)",
                   " (no permission to open the port: add the user to the group 'dialout' and log in again)");
#endif
      }
      break;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
      if (opening_) {
        // A device file without a device behind it.
        code = kErrorNotFound;
        break;
      }
      // The device went away (adapter unplugged, simulator ended). Qt keeps
      // the port open and its notifier firing, so close it here, before
      // anybody shows a message about it.
      code = kErrorAccessDenied;
      text = OwnText("Das Gerät wurde entfernt oder arbeitet nicht mehr (%1)",
                     "The device was removed or stopped working (%1)")
                 .arg(LocalReason(text));
      ClosePort();
      port_->clearError();
      lineDropped_ = true;
      RaiseError(code, text);
      lineDropped_ = false;
      return;
    case QSerialPort::NotOpenError: code = kErrorInvalidHandle; break;
    case QSerialPort::TimeoutError: code = kErrorTimeout; break;
    default: break;
  }
  port_->clearError();
  RaiseError(code, text);
}

void TComPort::RaiseError(int code, const QString& text) {
  // A failure while the handler of the last one still runs (it may show a
  // modal box) is the same failure.
  if (inError_) return;
  inError_ = true;
  bool handled = false;
  emit Error(code, text, &handled);
  inError_ = false;
}

void TComPort::AttachFakeLine(std::function<void(const QByteArray&)> written) {
  ClosePort();
  fake_ = true;
  fakeOpen_ = false;
  pty_ = false;
  fakeWritten_ = std::move(written);
  injected_.clear();
}

void TComPort::DetachFakeLine() {
  fake_ = false;
  fakeOpen_ = false;
  fakeWritten_ = nullptr;
  injected_.clear();
}

void TComPort::InjectInput(const QByteArray& bytes) { injected_.append(bytes); }

void TComPort::InjectReceived(const QByteArray& bytes) {
  injected_.append(bytes);
  QMetaObject::invokeMethod(this, &TComPort::DeliverReceived, Qt::QueuedConnection);
}

void TComPort::InjectError(int code, const QString& text, bool closePort) {
  if (closePort) {
    if (fake_) fakeOpen_ = false;
    else ClosePort();
    injected_.clear();
  }
  lineDropped_ = closePort;
  RaiseError(code, text);
  lineDropped_ = false;
}

}  // namespace kavex
