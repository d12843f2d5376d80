#include "monitor/comm_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <limits>
#include <optional>

#include "common/eventpump.h"
#include "common/localformat.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "monitor/terminaltext.h"
#include "platform/msgbox.h"

TFormcontrol* Formcontrol = nullptr;

int TFormcontrol::BootPhase1Ms = 200;
int TFormcontrol::BootPhase2Ms = 5000;

namespace {
const QString kHexError = QStringLiteral("Ungültige Hex Zeichen- bitte neu eingeben !");
constexpr int kScratch1Size = 10000;
constexpr int kScratch2Size = 20000;
// What the converter answers to bytes the terminal wrote comes within this
// time; the next request of another window waits for the line to fall quiet.
constexpr int kAnswerMs = 100;
// A repeated transmission lets a recording in the background take its turn
// this often.
constexpr int kLendEveryMs = 200;

const QString kLoggerGoesOn = QStringLiteral("Datalogger goes on (the pause is marked in the data file)");

}  // namespace

TFormcontrol::TFormcontrol() : KavexForm(QStringLiteral("Formcontrol")) {
  namespace t = kavex::terminal;
  SetCaption(QStringLiteral("RS232 Test"));
  KeyPreview = true;
  kavex::FormLayout f(this, 6);
  f.Add<QLabel>("LabelStatus", QStringLiteral("Status"), 3);
  f.Add<QLabel>("LabelReceive", QStringLiteral("receive"), 3);
  Memo1 = f.Add<QPlainTextEdit>("Memo1", QString(), 3);
  Memo2 = f.Add<QPlainTextEdit>("Memo2", QString(), 3);
  for (QPlainTextEdit* m : {Memo1, Memo2}) {
    m->setReadOnly(true);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  f.NewRow();
  EditTransmit = f.Add<QLineEdit>("EditTransmit", QStringLiteral("01000A"), 2);
  CheckBox1 = f.Add<QCheckBox>("CheckBox1", QStringLiteral("HEX/ASCII"));
  CheckBox1->setChecked(true);
  CheckBoxAddLinefeed = f.Add<QCheckBox>("CheckBoxAddLinefeed", QStringLiteral("Add linefeed"));
  ButtonTransmit = f.Add<QPushButton>("ButtonTransmit", QStringLiteral("Transmit"));
  f.NewRow();
  f.Add<QLabel>("LabelRepeat", QStringLiteral("Anzahl Wiederholungen"));
  Edit1 = f.Add<QLineEdit>("Edit1", QStringLiteral("1000"));
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("1000 X"));
  Button2 = f.Add<QPushButton>("Button2", QStringLiteral("Stop"));
  Button2->hide();
  f.NewRow();
  ComboBaudrate = f.Add<QComboBox>("ComboBaudrate");
  ComboBaudrate->addItems(t::BaudItems());
  ComboDatabits = f.Add<QComboBox>("ComboDatabits");
  ComboDatabits->addItems(t::DataBitItems());
  ComboStopbits = f.Add<QComboBox>("ComboStopbits");
  ComboStopbits->addItems(t::StopBitItems());
  ComboParity = f.Add<QComboBox>("ComboParity");
  ComboParity->addItems(t::ParityItems());
  f.NewRow();
  f.Add<QLabel>("LabelDevName", QStringLiteral("DeviceName:"));
  EditDevName = f.Add<QLineEdit>("EditDevName", QStringLiteral("Com1"));
  ButtonOpen = f.Add<QPushButton>("ButtonOpen", QStringLiteral("Open"));
  ButtonClose = f.Add<QPushButton>("ButtonClose", QStringLiteral("Close"));
  ButtonReset = f.Add<QPushButton>("ButtonReset", QStringLiteral("Clear Memos"));
  f.NewRow();
  CheckBox2 = f.Add<QCheckBox>("CheckBox2", QStringLiteral("Receive in HEX/ASCII"));
  CheckBox2->setChecked(true);
  CheckBox3 = f.Add<QCheckBox>("CheckBox3", QStringLiteral("FlashReadMode"));
  Button3 = f.Add<QPushButton>("Button3", QStringLiteral("Enter Boot Mode"));
  CheckBoxRTS = f.Add<QCheckBox>("CheckBoxRTS", QStringLiteral("RTS"));
  CheckBoxDTR = f.Add<QCheckBox>("CheckBoxDTR", QStringLiteral("DTR"));
  CheckBoxBREAK = f.Add<QCheckBox>("CheckBoxBREAK", QStringLiteral("BREAK"));
  CheckBoxXON = f.Add<QCheckBox>("CheckBoxXON", QStringLiteral("XON"));
  for (QCheckBox* c : {CheckBoxRTS, CheckBoxDTR, CheckBoxBREAK, CheckBoxXON}) c->hide();
  for (QPushButton* b : {ButtonTransmit, Button1, Button2, ButtonOpen, ButtonClose, ButtonReset, Button3})
    b->setAutoDefault(false);

  connect(ButtonOpen, &QPushButton::clicked, this, &TFormcontrol::ButtonOpenClick);
  connect(ButtonClose, &QPushButton::clicked, this, &TFormcontrol::ButtonCloseClick);
  connect(ButtonReset, &QPushButton::clicked, this, &TFormcontrol::ButtonResetClick);
  connect(ComboBaudrate, &QComboBox::activated, this, &TFormcontrol::ComboBaudrateChange);
  connect(ComboDatabits, &QComboBox::activated, this, &TFormcontrol::ComboDatabitsChange);
  connect(ComboStopbits, &QComboBox::activated, this, &TFormcontrol::ComboStopbitsChange);
  connect(ComboParity, &QComboBox::activated, this, &TFormcontrol::ComboParityChange);
  connect(ButtonTransmit, &QPushButton::clicked, this, &TFormcontrol::ButtonTransmitClick);
  connect(Button1, &QPushButton::clicked, this, &TFormcontrol::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TFormcontrol::Button2Click);
  connect(Edit1, &QLineEdit::textEdited, this, &TFormcontrol::Edit1Change);
  connect(CheckBox3, &QCheckBox::clicked, this, &TFormcontrol::CheckBox3Click);
  connect(Button3, &QPushButton::clicked, this, &TFormcontrol::Button3Click);
}

void TFormcontrol::Log(const QString& line) { Memo1->appendPlainText(line); }

void TFormcontrol::FormActivate() {
  kavex::ConverterLink& link = kavex::Link();
  if (traced_ != &link) {
    // What the link receives while the terminal is open shows in the memos.
    traced_ = &link;
    connect(&link, &kavex::ConverterLink::traceEvent, this,
            [this](const QString& line) { Memo1->appendPlainText(line); });
    connect(&link, &kavex::ConverterLink::traceBytes, this, [this](const QString& count, const QString& hex) {
      if (!isVisible()) return;
      Memo1->appendPlainText(count);
      Memo2->appendPlainText(hex);
    });
  }
  if (closed_) {
    // A recording in the background goes on: the terminal's sends take
    // their turns, and it pauses only while the terminal needs the line to
    // itself.
    hexTxBuffer_.assign(kavex::terminal::kHexTxBufferSize, 0);
    scratch1_.assign(kScratch1Size, 0);
    scratch2_.assign(kScratch2Size, 0);
    closed_ = false;
  }
  link.SetTerminalTrace(true);
  CheckBox3->setChecked(kavex::Link().BulkReceiveMode());
  Preselect();
}

void TFormcontrol::Preselect() {
  const kavex::LineSettings line = kavex::Link().Line();
  ComboBaudrate->setCurrentText(line.baud == 115200 ? QStringLiteral("br115200") : QStringLiteral("br9600"));
  ComboParity->setCurrentText(line.parity == kavex::TParity::Even ? QStringLiteral("paEven")
                                                                  : QStringLiteral("paNone"));
  ComboDatabits->setCurrentText(QStringLiteral("da8"));
  ComboStopbits->setCurrentText(QStringLiteral("sb10"));
  EditDevName->setText(kavex::Link().PortName());
}

void TFormcontrol::FormClose() {
  // A repetition or a boot-loader search running below ends now.
  closed_ = true;
  RepeatAbort = true;
  kavex::Link().SetTerminalTrace(false);
  hexTxBuffer_.clear();
  scratch1_.clear();
  scratch2_.clear();
  bulkReceive_.reset();
  CheckBox3->setChecked(false);
  // A recording paused here goes on (the main window opens a closed port
  // again before its next sample).
  bulkPause_.reset();
  portPause_.reset();
}

// ---- the recording in the background ------------------------------------------

void TFormcontrol::HoldPause(std::optional<kavex::services::RecordingPause>& pause, const QString& why) {
  if (pause) return;
  pause.emplace();
  if (pause->PausedARecording()) Log(QStringLiteral("Datalogger paused ") + why);
}

void TFormcontrol::EndPause(std::optional<kavex::services::RecordingPause>& pause) {
  if (!pause) return;
  const bool told = pause->PausedARecording();
  pause.reset();
  if (told && !kavex::services::RecordingPaused()) Log(kLoggerGoesOn);
}

void TFormcontrol::ChangeLine(const std::function<void()>& change) {
  // The line changes between two requests, never under one: the user's
  // input does not run inside a wait.
  const kavex::services::RecordingPause pause;
  change();
  if (pause.PausedARecording())
    Log(QStringLiteral("Datalogger paused for the line change, goes on (the pause is marked in the data file)"));
}

// ---- line settings ------------------------------------------------------------

void TFormcontrol::ApplyBaud(bool log) {
  kavex::LineSettings line = kavex::Link().Line();
  line.baud = kavex::terminal::BaudOfItem(ComboBaudrate->currentIndex());
  kavex::Link().SetLine(line);
  if (log) Log(QStringLiteral("Baudrate: ") + ComboBaudrate->currentText());
}

bool TFormcontrol::ApplyDataBits(bool log) {
  kavex::LineSettings line = kavex::Link().Line();
  const int bits = kavex::terminal::DataBitsOfItem(ComboDatabits->currentIndex());
  if (bits < 5) {
    // The serial port cannot do it: the line stays as it is.
    Log(QStringLiteral("Databits: ") + ComboDatabits->currentText() + QStringLiteral(" not supported"));
    ComboDatabits->setCurrentText(QStringLiteral("da%1").arg(line.dataBits));
    return false;
  }
  line.dataBits = bits;
  kavex::Link().SetLine(line);
  if (log) Log(QStringLiteral("Databits: ") + ComboDatabits->currentText());
  return true;
}

bool TFormcontrol::ApplyStopBits(bool log) {
  kavex::LineSettings line = kavex::Link().Line();
  const int tenths = kavex::terminal::StopBitsOfItem(ComboStopbits->currentIndex());
  if (tenths == 15) {
    Log(QStringLiteral("StopBits: ") + ComboStopbits->currentText() + QStringLiteral(" not supported"));
    ComboStopbits->setCurrentText(line.stopBits == 2 ? QStringLiteral("sb20") : QStringLiteral("sb10"));
    return false;
  }
  line.stopBits = tenths / 10;
  kavex::Link().SetLine(line);
  if (log) Log(QStringLiteral("StopBits: ") + ComboStopbits->currentText());
  return true;
}

bool TFormcontrol::ApplyParity(bool log) {
  kavex::LineSettings line = kavex::Link().Line();
  const int index = ComboParity->currentIndex();
  if (index > 2) {
    // Mark and space parity: not offered by the serial port.
    Log(QStringLiteral("Parity: ") + ComboParity->currentText() + QStringLiteral(" not supported"));
    static const char* const kNames[] = {"paNone", "paOdd", "paEven"};
    ComboParity->setCurrentText(QString::fromLatin1(kNames[static_cast<int>(line.parity)]));
    return false;
  }
  line.parity = static_cast<kavex::TParity>(index);
  kavex::Link().SetLine(line);
  if (log) Log(QStringLiteral("Parity: ") + ComboParity->currentText());
  return true;
}

void TFormcontrol::ComboBaudrateChange() {
  ChangeLine([this] { ApplyBaud(true); });
}
void TFormcontrol::ComboDatabitsChange() {
  ChangeLine([this] { ApplyDataBits(true); });
}
void TFormcontrol::ComboStopbitsChange() {
  ChangeLine([this] { ApplyStopBits(true); });
}
void TFormcontrol::ComboParityChange() {
  ChangeLine([this] { ApplyParity(true); });
}

void TFormcontrol::ButtonOpenClick() {
  kavex::ConverterLink& link = kavex::Link();
  // A recording pauses while the port is closed.
  HoldPause(portPause_, QStringLiteral("while the port is closed"));
  link.ClosePort();
  link.SetPortName(EditDevName->text());
  ApplyBaud(false);
  ApplyDataBits(false);
  ApplyStopBits(false);
  ApplyParity(false);
  if (!link.OpenPortAfresh()) {
    // A port error the link has shown already is not shown twice.
    if (!link.PortFailed())
      kavex::MessageBox(QStringLiteral("Cannot open ") + link.PortName(), QStringLiteral("Error"), kavex::MB_ICONERROR);
    return;
  }
  link.RaiseModemLines();
  Log(QStringLiteral("Device ready: ") + link.PortName());
  EndPause(portPause_);
}

void TFormcontrol::ButtonCloseClick() {
  HoldPause(portPause_, QStringLiteral("while the port is closed"));
  kavex::Link().ClosePort();
  Log(QStringLiteral("Device closed: ") + kavex::Link().PortName());
}

void TFormcontrol::ButtonResetClick() {
  Memo1->clear();
  Memo2->clear();
}

// ---- sending --------------------------------------------------------------------------

std::optional<QByteArray> TFormcontrol::TransmitBytes() {
  const QString text = EditTransmit->text();
  if (CheckBox1->isChecked()) {
    std::optional<QByteArray> bytes = kavex::terminal::HexTextToBytes(text);
    if (!bytes) {
      Log(kHexError);
      return std::nullopt;
    }
    // The bytes go out from the terminal's transmit buffer (while it exists).
    if (hexTxBuffer_.size() < std::size_t(bytes->size())) return bytes;
    std::copy(bytes->begin(), bytes->end(), hexTxBuffer_.begin());
    return QByteArray(reinterpret_cast<const char*>(hexTxBuffer_.data()), bytes->size());
  }
  QByteArray ascii = text.toLatin1();
  if (CheckBoxAddLinefeed->isChecked()) ascii.append("\r\n");
  return ascii;
}

bool TFormcontrol::Send(const QByteArray& bytes) {
  kavex::ConverterLink& link = kavex::Link();
  if (!link.PortOpen()) {
    Log(QStringLiteral("Device not open: ") + link.PortName());
    return false;
  }
  if (bytes.isEmpty()) return true;
  // The answer is the terminal's: the next request of another window waits
  // until it has come.
  return link.WriteUnanswered(bytes, kAnswerMs);
}

void TFormcontrol::ButtonTransmitClick() {
  kavex::Link().DropReply();
  const std::optional<QByteArray> bytes = TransmitBytes();
  if (!bytes) return;
  const QByteArray data = *bytes;
  // In its turn, as every window's send.
  kavex::Link().StartCommand([this, data] {
    if (Send(data)) Log(QStringLiteral("Transmitting %1 characters").arg(data.size()));
  });
}

void TFormcontrol::Button1Click() {
  RepeatAbort = false;
  const QString count = Edit1->text();
  if (kavex::MessageBox(QStringLiteral("This will sent the input") + count + QStringLiteral("times, continue?"),
                        QStringLiteral("Confirm"), kavex::MB_OKCANCEL_QUESTION) != kavex::IDOK)
    return;
  // Read as every typed number: in the interface language's format.
  const std::optional<double> typed = kavex::ParseTypedNumber(count, kavex::NumberLanguage());
  const bool ok = typed && *typed == std::trunc(*typed) && std::fabs(*typed) <= std::numeric_limits<int>::max();
  const int n = ok ? static_cast<int>(*typed) : 0;
  if (!ok) {
    kavex::MessageBox(QStringLiteral("'%1' is not a valid integer value").arg(count), QStringLiteral("Error"),
                      kavex::MB_ICONERROR);
    return;
  }
  Button2->show();
  kavex::Link().StartCommand([this, n] {
    // "Stop", Esc and the close box are taken between two sends. The sends
    // go out back to back; a recording in the background takes its turn
    // every so often (after the line has fallen quiet).
    kavex::SequenceScope sequence(kavex::Sharing::LendBetweenRequests);
    QElapsedTimer sinceLent;
    sinceLent.start();
    const auto letUserAct = [&sinceLent] {
      if (sinceLent.elapsed() >= kLendEveryMs) {
        kavex::LetUserAct();
        sinceLent.restart();
        return;
      }
      const kavex::NoLendScope noLend;
      kavex::LetUserAct();
    };
    letUserAct();
    for (int j = 1; j <= n; ++j) {
      letUserAct();
      // "Stop" or closing the window ends the run, also a run of bad hex text.
      if (RepeatAbort || closed_) break;
      Button1->setText(QString::number(n - j + 1));
      const std::optional<QByteArray> bytes = TransmitBytes();
      if (!bytes) continue;
      if (!Send(*bytes)) break;
      letUserAct();
      if (RepeatAbort || closed_) break;
      Log(QStringLiteral("Transmitting %1 characters").arg(bytes->size()));
    }
  });
  Button2->hide();
}

void TFormcontrol::Button2Click() { RepeatAbort = true; }

void TFormcontrol::Edit1Change() { Button1->setText(Edit1->text()); }

void TFormcontrol::CheckBox3Click() {
  // Bulk mode takes every byte that comes: a recording pauses meanwhile.
  if (CheckBox3->isChecked()) HoldPause(bulkPause_, QStringLiteral("while FlashReadMode is on"));
  if (CheckBox3->isChecked()) bulkReceive_.emplace();
  else bulkReceive_.reset();
  if (!CheckBox3->isChecked()) EndPause(bulkPause_);
}

// ---- boot loader ---------------------------------------------------------------------------

void TFormcontrol::Button3Click() {
  if (!kavex::Link().PortOpen()) {
    Log(QStringLiteral("Device not open: ") + kavex::Link().PortName());
    return;
  }
  kavex::Link().StartCommand([this] { SearchBootLoader(); });
}

void TFormcontrol::SearchBootLoader() {
  std::optional<bool> found;
  {
    // The search changes the line speed: a recording pauses meanwhile.
    std::optional<kavex::services::RecordingPause> pause;
    HoldPause(pause, QStringLiteral("for the boot loader search"));
    found = SearchBootLoaderAtBothSpeeds();
    EndPause(pause);
  }
  if (!found) return;
  // The outcome waits for the user with the link given back and the
  // recording going on.
  kavex::Link().WhenTurnEnds([found = *found] {
    if (found)
      kavex::MessageBox(QStringLiteral("Bootloader found!! "), QStringLiteral("Success !"), kavex::MB_ICONEXCLAMATION);
    else
      kavex::MessageBox(QStringLiteral("Error-Bootloader not found!! "), QStringLiteral("Error !"),
                        kavex::MB_ICONEXCLAMATION);
  });
}

std::optional<bool> TFormcontrol::SearchBootLoaderAtBothSpeeds() {
  kavex::ConverterLink& link = kavex::Link();
  // The search holds the line; the close box is taken between two requests.
  kavex::SequenceScope sequence(kavex::Sharing::Exclusive);
  // First at 9,600 baud for a moment, then at 115,200 baud for a while.
  const int phaseBaud[2] = {9600, 115200};
  const int phaseMs[2] = {BootPhase1Ms, BootPhase2Ms};
  for (int phase = 0; phase < 2; ++phase) {
    kavex::LineSettings line = link.Line();
    line.baud = phaseBaud[phase];
    link.SetLine(line);
    QElapsedTimer t0;
    t0.start();
    for (;;) {
      const qint64 t = t0.elapsed();
      const kavex::LinkReply reply = link.ExchangeFirst(kavex::req::EnterBootLoader(kavex::ActiveConfigKey()));
      kavex::LetUserAct();
      if (closed_ || !link.PortOpen()) return std::nullopt;
      if (reply && reply[0] == kavex::kReplyBootLoader) return true;
      if (t > phaseMs[phase]) break;
    }
  }
  return false;
}
