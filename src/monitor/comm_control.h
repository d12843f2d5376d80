#pragma once
// The serial terminal "RS232 Test": opens the link's port with chosen line
// settings, sends ASCII or hex text once or repeatedly, shows every received
// byte as hex, switches the receive handler's bulk mode and asks the
// converter for its boot loader.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "link/converterlink.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "services/pollers.h"

class TFormcontrol : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormcontrol();

  // The two phases of the boot-loader search (9,600 then 115,200 baud), in
  // milliseconds; tests shorten them.
  static int BootPhase1Ms;
  static int BootPhase2Ms;

  QPlainTextEdit* Memo1 = nullptr;           // "Status": what the terminal did, and the count of each reception
  QPlainTextEdit* Memo2 = nullptr;           // "receive": the bytes received, in hex
  QLineEdit* EditTransmit = nullptr;         // the text to send
  QCheckBox* CheckBox1 = nullptr;            // "HEX/ASCII": ticked, EditTransmit is hex
  QCheckBox* CheckBoxAddLinefeed = nullptr;  // "Add linefeed" after ASCII text
  QPushButton* ButtonTransmit = nullptr;     // "Transmit" once
  QPushButton* Button1 = nullptr;            // "1000 X": sends the text Edit1 times, after a question
  QLineEdit* Edit1 = nullptr;                // "Anzahl Wiederholungen": how often Button1 sends
  QPushButton* Button2 = nullptr;            // "Stop" the repeated sending
  // The line settings that "Open" uses.
  QComboBox* ComboBaudrate = nullptr;
  QComboBox* ComboDatabits = nullptr;
  QComboBox* ComboStopbits = nullptr;
  QComboBox* ComboParity = nullptr;
  QLineEdit* EditDevName = nullptr;    // "DeviceName:" the port
  QPushButton* ButtonOpen = nullptr;   // "Open" the port with the chosen settings
  QPushButton* ButtonClose = nullptr;  // "Close"
  QPushButton* ButtonReset = nullptr;  // "Clear Memos"
  QCheckBox* CheckBox2 = nullptr;      // "Receive in HEX/ASCII"; the bytes show in hex either way
  QCheckBox* CheckBox3 = nullptr;      // "FlashReadMode": the receive handler's bulk mode
  QPushButton* Button3 = nullptr;      // "Enter Boot Mode": asks the converter for its boot loader
  QCheckBox* CheckBoxRTS = nullptr;    // RTS, DTR, BREAK, XON: hidden
  QCheckBox* CheckBoxDTR = nullptr;
  QCheckBox* CheckBoxBREAK = nullptr;
  QCheckBox* CheckBoxXON = nullptr;

  // Set by "Stop": ends a repeated transmission.
  bool RepeatAbort = false;

  void FormActivate() override;
  void FormClose() override;

 public slots:
  void ButtonOpenClick();
  void ButtonCloseClick();
  void ButtonResetClick();
  void ComboBaudrateChange();
  void ComboDatabitsChange();
  void ComboStopbitsChange();
  void ComboParityChange();
  void ButtonTransmitClick();
  void Button1Click();
  void Button2Click();
  void Edit1Change();
  void CheckBox3Click();
  void Button3Click();

 private:
  void Log(const QString& line);
  // The bytes of EditTransmit as the mode says; nothing for bad hex text
  // (the error line has been logged).
  std::optional<QByteArray> TransmitBytes();
  // Writes to the port (the caller holds the link); logs and refuses when
  // it is not open.
  bool Send(const QByteArray& bytes);
  // Asks for the boot loader until it answers or the time is up (holds the
  // link); a recording pauses meanwhile.
  void SearchBootLoader();
  // True when the boot loader answered, false when it did not within both
  // phases, nothing when the window closed or the port went away.
  std::optional<bool> SearchBootLoaderAtBothSpeeds();
  // A recording in the background pauses while the terminal needs the line
  // to itself; Memo1 says so, and says when it goes on.
  void HoldPause(std::optional<kavex::services::RecordingPause>& pause, const QString& why);
  void EndPause(std::optional<kavex::services::RecordingPause>& pause);
  // Runs a change of the line settings with the recording paused.
  void ChangeLine(const std::function<void()>& change);
  // Applies one list's setting to the port; false (logged, list set back)
  // when the port cannot do it.
  bool ApplyDataBits(bool log);
  bool ApplyStopBits(bool log);
  bool ApplyParity(bool log);
  void ApplyBaud(bool log);
  void Preselect();
  QObject* traced_ = nullptr;  // the link whose trace the memos show
  std::vector<std::uint8_t> hexTxBuffer_;
  std::vector<std::uint8_t> scratch1_;
  std::vector<std::uint8_t> scratch2_;
  bool closed_ = true;  // ends a repetition or a boot-loader search
  // Held while the port is closed here, and while FlashReadMode is on.
  std::optional<kavex::services::RecordingPause> portPause_;
  std::optional<kavex::services::RecordingPause> bulkPause_;
  // While FlashReadMode is on: every byte that comes goes into the link's
  // block buffer.
  std::optional<kavex::BulkReceiveScope> bulkReceive_;
};

extern TFormcontrol* Formcontrol;
