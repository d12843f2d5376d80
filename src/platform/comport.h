#pragma once
// The program's serial port: a thin layer over QSerialPort with what the link
// needs. Events (received bytes, errors, break) are delivered on the GUI thread.
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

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
  void ApplySettings();

  // Opens the port; false for a missing or busy port (the error event has
  // been raised with the code first).
  bool Open();
  void Close();
  bool Connected() const;

  // Writes and waits until the bytes have left; false when the port failed.
  bool Write(const std::uint8_t* data, int count);
  bool WriteString(const QByteArray& data) {
    return Write(reinterpret_cast<const std::uint8_t*>(data.constData()), int(data.size()));
  }
  // Bytes waiting in the input queue, and reading them.
  int InputCount() const;
  int Read(std::uint8_t* buffer, int count);
  void ClearInput();

  bool SetDTR(bool on);
  bool SetRTS(bool on);

  // True when the open device is a pseudo-terminal (the simulator).
  bool IsPseudoTerminal() const { return pty_; }

  // Candidate device names for the port search: KAVEX_PORTS when set
  // (colon separated), else COM1..COM20 on Windows, else the serial device
  // files of this machine, at most 20.
  static QStringList CandidatePorts();

  // Operating-system error codes reported through Error.
  static constexpr int kErrorNotFound = 2;
  static constexpr int kErrorAccessDenied = 5;

 signals:
  void RxChar(int count);
  // handled: the receiver sets it when it has dealt with the failure.
  void Error(int code, const QString& text, bool* handled);
  void Break();

 private:
  void OnError(int qtError);
  QSerialPort* port_;
  bool pty_ = false;
};

}  // namespace kavex
