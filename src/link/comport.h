#pragma once
// The program's serial port: a thin layer over QSerialPort with what the link
// needs. Events (received bytes, errors, break) are delivered on the GUI thread.
//
// Errors are reported through the Error signal with an operating-system style
// code (2: the port does not exist, 5: access denied, i.e. the port is busy, we
// may not open it, or the device went away) and a text. A port whose device
// went away is closed here before the event is raised, so a handler that
// shows a modal box is not flooded with repeats.
//
// A Linux pseudo-terminal (the converter simulator) differs from a serial
// port: it cannot set DTR or RTS and drops the parity bit. Both are accepted
// silently on a pseudo-terminal only.
//
// Tests can run the link without a device: AttachFakeLine routes Open, Close
// and Write to a callback, and InjectReceived delivers bytes as if the device
// had received them.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QSerialPort;

namespace kavex {

enum class TParity { None, Odd, Even };

class TComPort : public QObject {
  Q_OBJECT
 public:
  explicit TComPort(QObject* parent = nullptr);
  ~TComPort() override;

  // Settings used by the next Open (and applied at once when open).
  QString DeviceName = QStringLiteral("COM1");
  int BaudRate = 9600;
  int DataBits = 8;
  TParity Parity = TParity::None;
  int StopBits = 1;
  // Applies the settings above to the open port; false when the port refused
  // one of them (a pseudo-terminal's missing parity does not count).
  bool ApplySettings();

  // Opens the port; false for a missing or busy port (the error event has
  // been raised with the code first).
  bool Open();
  void Close();
  bool Connected() const;

  // Writes and waits until the port has taken the bytes; false when the port
  // is not open or failed (a failure raises the error event first).
  bool Write(const std::uint8_t* data, int count);
  // Called with the bytes before every write (the link counts writes made
  // outside a turn).
  std::function<void(const std::uint8_t* data, int count)> BeforeWrite;
  bool WriteString(const QByteArray& data) {
    return Write(reinterpret_cast<const std::uint8_t*>(data.constData()), int(data.size()));
  }
  // Bytes waiting in the input queue, and reading them.
  int InputCount() const;
  int Read(std::uint8_t* buffer, int count);
  void ClearInput();
  // The line's traffic of the open device, for the tests' simulated
  // converter (which cannot tell a busy machine from a late answer
  // otherwise): bytes written since bytes were last read, and bytes that
  // have arrived since the last write (read, thrown away, or waiting).
  std::uint64_t WrittenSinceRead() const { return writtenSinceRead_; }
  std::uint64_t ArrivedSinceWrite() const;

  // Modem lines. On a pseudo-terminal there are none: nothing is set and the
  // call succeeds.
  bool SetDTR(bool on);
  bool SetRTS(bool on);

  // Wakes the program (raises the receive event) only when at least `bytes`
  // have arrived, for a wait that cannot end before; 1 restores waking on
  // every byte. A wait that knows how many bytes it needs saves one wake-up
  // per byte this way. Where the terminal driver cannot do it (Windows, the
  // fake line) nothing changes.
  void SetWakeThreshold(int bytes);
  int WakeThreshold() const { return wakeThreshold_; }
  // Takes in what the device holds right now, raising the receive event for
  // it (after a raised threshold: bytes short of it are not left behind).
  void PollInput();
  // Sleeps until the device has a byte or `us` microseconds have passed,
  // whichever comes first; no message runs meanwhile. For waits shorter
  // than the event loop's timers can time (below a millisecond); where the
  // device cannot be asked so (Windows, the fake line) it returns at once.
  void WaitForInputUs(int us);

  // True when the open device is a pseudo-terminal (the simulator).
  bool IsPseudoTerminal() const { return pty_; }

  // Low latency. A USB serial adapter holds received bytes for up to 16 ms
  // before passing them on unless its driver runs the port in low-latency
  // mode; at one request per answer that would cost more than the wire time.
  // On Linux, Open sets the serial driver's low-latency flag where the
  // driver has one, and Close clears it again if Open set it. Where there is
  // no such flag (a pseudo-terminal) or the driver refuses, nothing changes
  // and nothing is reported. True while the port runs in low-latency mode
  // because Open asked for it.
  bool LowLatencySet() const { return lowLatencySet_; }
  // The driver's flag word is read and written through these two calls
  // (TIOCGSERIAL and TIOCSSERIAL); tests replace them to see the request.
  struct SerialFlagsAccess {
    // The port's flags; nothing when the device has none.
    std::function<std::optional<int>(int fd)> read;
    // False when the driver refuses the flags.
    std::function<bool(int fd, int flags)> write;
  };
  // Empty functions: the driver's own calls again.
  static void SetSerialFlagsAccess(SerialFlagsAccess access);
  // The low-latency bit of the flag word (0 where there is none).
  static int LowLatencyFlag();

  // True while the error event reports that the open line went away (the
  // device was removed or stopped working; code 5), as opposed to a port
  // that could not be opened. Such a line has been closed already.
  bool LineDropped() const { return lineDropped_; }

  // Candidate device names for the port search: KAVEX_PORTS when set
  // (colon separated), else COM1..COM20 on Windows, else the serial device
  // files of this machine (ttyS*, ttyUSB*, ttyACM*, in that order) that have
  // a device behind them.
  static QStringList CandidatePorts();

  // Operating-system error codes reported through Error.
  static constexpr int kErrorNotFound = 2;
  static constexpr int kErrorAccessDenied = 5;
  static constexpr int kErrorInvalidHandle = 6;
  static constexpr int kErrorGeneralFailure = 31;
  static constexpr int kErrorTimeout = 121;

  // ---- test seam ---------------------------------------------------------
  // While a fake line is attached no device is used: Open and Close only set
  // the open state, Write hands the bytes to `written` and succeeds.
  void AttachFakeLine(std::function<void(const QByteArray&)> written);
  void DetachFakeLine();
  // Puts bytes into the input queue without a receive event.
  void InjectInput(const QByteArray& bytes);
  // Puts bytes into the input queue and raises the receive event from the
  // event loop, as the device does.
  void InjectReceived(const QByteArray& bytes);
  // Raises the error event as a failing device would; with closePort the
  // port is closed first (a device that went away: LineDropped() holds
  // while the event is raised).
  void InjectError(int code, const QString& text, bool closePort);

 signals:
  void RxChar(int count);
  // handled: the receiver sets it when it has dealt with the failure.
  void Error(int code, const QString& text, bool* handled);

 private:
  void OnError(int qtError);
  void RaiseError(int code, const QString& text);
  void DeliverReceived();
  void RequestLowLatency();
  void ReleaseLowLatency();
  // Closes the device, leaving its driver's flags as Open found them.
  void ClosePort();
  QSerialPort* port_;
  bool pty_ = false;
  bool lowLatencySet_ = false;
  int wakeThreshold_ = 1;
  std::uint64_t writtenSinceRead_ = 0;
  std::uint64_t readSinceWrite_ = 0;
  // Bytes the device holds that the program has not read yet.
  qint64 DeviceInput() const;
  void CountWritten(int count);
  void CountRead(qint64 count);
  unsigned char savedVmin_ = 0;
  unsigned char savedVtime_ = 0;
  bool opening_ = false;
  // Set while the port is being closed: a failure of a line that is going
  // away anyway (a vanished device refusing its settings back) is no news.
  bool closing_ = false;
  bool lineDropped_ = false;
  bool polling_ = false;
  bool inError_ = false;
  bool delivering_ = false;
  bool redeliver_ = false;
  // Fake line (tests).
  bool fake_ = false;
  bool fakeOpen_ = false;
  std::function<void(const QByteArray&)> fakeWritten_;
  // Injected bytes, read before the device's.
  QByteArray injected_;
};

}  // namespace kavex
