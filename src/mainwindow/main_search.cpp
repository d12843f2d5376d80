// Finding the converter: the four probes, the search over the listed ports on
// the main window's activation and for the read and the writes, and what the
// main window shows after it.
#include <algorithm>
#include <initializer_list>

#include "common/fixedtext.h"
#include "common/linkstate.h"
#include "common/paramimage.h"
#include "curves/sp_1.h"
#include "link/activekey.h"
#include "mainwindow/kavex_all.h"
#include "common/localformat.h"
#include "mainwindow/main.h"
#include "mainwindow/select.h"
#include "platform/comport.h"
#include "platform/msgbox.h"

namespace {

using kavex::TParity;

enum class ProbeRequest { Identify, OlderGeneration };

constexpr std::uint8_t kCmdIdentify = 0x06;
constexpr std::uint8_t kCmdSetSpeed = 0x01;
constexpr std::uint8_t kIdentFirstByte = '0';
constexpr std::uint8_t kReplyOldGeneration = 0xC1;
constexpr int kProbeTries = 5;
constexpr int kIdentLength = 16;
constexpr int kTypeCodeLength = 4;
constexpr int kOlderGenerationPauseMs = 200;

bool TypeIn(const QString& code, std::initializer_list<const char*> codes) {
  return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == QLatin1String(c); });
}

// The type code chooses menus, dialogs and file names, so it must be four
// letters or digits; anything else is not a converter's answer.
bool IsTypeCodeByte(std::uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Characters of the identification text that are not printable ASCII are
// shown as '?'.
QChar IdentChar(std::uint8_t b) { return b >= 0x20 && b < 0x7F ? QChar(b) : QChar(u'?'); }

// One probe: open the port at the line setting, send the request up to five
// times, and on a good answer take the identification.
void Probe(TFormstart& f, const QString& device, int baud, TParity parity, ProbeRequest request, bool& Found,
           bool& PortOk) {
  kavex::TComPort& port = *f.ComPort;
  auto notFound = [&](bool portOk) {
    PortOk = portOk;
    Found = false;
    f.Connected = 0;
    if (FixedComPort != 1) port.Close();
  };

  port.Close();
  port.DeviceName = device;
  port.BaudRate = baud;
  port.DataBits = 8;
  port.Parity = parity;
  port.StopBits = 1;
  if (!port.Open()) {
    notFound(false);
    return;
  }

  const bool identify = request == ProbeRequest::Identify;
  bool answered = false;
  for (int i = 0; i < kProbeTries && !answered; ++i) {
    TxBuffer[0] = identify ? kCmdIdentify : kCmdSetSpeed;
    TxBuffer[1] = 0;
    TxBuffer[2] = 0;
    answered = identify ? f.SendIdentRequest() : f.SendWaitOldIdent();
  }
  if (!answered || f.ReplyFrame[0] != (identify ? kIdentFirstByte : kReplyOldGeneration)) {
    notFound(true);
    return;
  }

  if (identify) {
    if (!std::all_of(f.ReplyFrame, f.ReplyFrame + kTypeCodeLength, IsTypeCodeByte)) {
      notFound(true);
      return;
    }
    QString text;
    for (int i = 0; i < kIdentLength; ++i) text += IdentChar(f.ReplyFrame[i]);
    f.TypeCode = text.left(kTypeCodeLength);
    f.IdentText = text;
    // The raw reply, as the data logger records it for the converter.
    std::fill(std::begin(f.IdentBytes), std::end(f.IdentBytes), std::uint8_t(' '));
    std::copy(f.ReplyFrame, f.ReplyFrame + kIdentLength, f.IdentBytes);
  }

  // Speed set-point 0; the answer does not matter.
  TxBuffer[0] = kCmdSetSpeed;
  TxBuffer[1] = 0;
  TxBuffer[2] = 0;
  f.SendWait3();

  PortOk = true;
  Found = true;
  f.Connected = 1;
}

enum class SearchMode { Activation, Connect };
enum class Outcome { NotFound, Newer, Older };

using ProbeFn = void (TFormstart::*)(const QString&, bool&, bool&);

Outcome ProbePorts(TFormstart& f, SearchMode mode) {
  const ProbeFn activationOrder[] = {&TFormstart::initcoma, &TFormstart::initcoma2, &TFormstart::initcoma1,
                                     &TFormstart::initcoma3};
  const ProbeFn connectOrder[] = {&TFormstart::initcoma2, &TFormstart::initcoma, &TFormstart::initcoma1,
                                  &TFormstart::initcoma3};
  const ProbeFn* order = mode == SearchMode::Activation ? activationOrder : connectOrder;
  const int count = std::clamp(ComPortCount, 0, kMaxComPorts);
  for (int i = 0; i < count; ++i) {
    const QString device = ComPortNames[i];
    for (int p = 0; p < 4; ++p) {
      bool found = false;
      bool portOk = false;
      (f.*order[p])(device, found, portOk);
      if (found) return order[p] == &TFormstart::initcoma1 ? Outcome::Older : Outcome::Newer;
      // A port that cannot be opened is not tried at the other settings.
      if (!portOk) break;
    }
  }
  return Outcome::NotFound;
}

void ShowCommandControls(TFormstart& f) {
  f.Tools->menuAction()->setVisible(true);
  for (QWidget* w : {static_cast<QWidget*>(f.Label9), static_cast<QWidget*>(f.Panel12),
                     static_cast<QWidget*>(f.Panel9), static_cast<QWidget*>(f.Panel10),
                     static_cast<QWidget*>(f.Panel1), static_cast<QWidget*>(f.Panel2)})
    w->show();
  f.Panel8->setText(f.MsgDataNotSaved);
}

void HideCurveByInputsControls(TFormstart& f) {
  for (QWidget* w : {static_cast<QWidget*>(f.Label13), static_cast<QWidget*>(f.Label14),
                     static_cast<QWidget*>(f.Label15), static_cast<QWidget*>(f.RadioButton11),
                     static_cast<QWidget*>(f.RadioButton12)})
    w->hide();
}

void SetMenusByType(TFormstart& f) {
  for (QAction* a : {f.Umformertest_0743, f.Test08731, f.Test07411, f.Test09181}) a->setVisible(false);
  f.Datalogger1->menuAction()->setVisible(true);
  const QString& t = f.TypeCode;
  if (TypeIn(t, {"0714", "0743", "0767"})) {
    f.Umformertest_0743->setVisible(true);
    if (t == QLatin1String("0767")) Formkennlinien->CheckBox4->setChecked(true);
  } else if (TypeIn(t, {"0873", "0884", "0875"})) {
    f.Test08731->setVisible(true);
  } else if (kavex::UsesAltKey(t)) {
    kavex::SetActiveConfigKey(kavex::KeyRole::Alt);
    f.Test07411->setVisible(true);
  } else if (TypeIn(t, {"0918", "0948", "0926", "0956"})) {
    f.Test09181->setVisible(true);
  }
}

void Search(TFormstart& f, SearchMode mode) {
  ShowCommandControls(f);

  const Outcome outcome =
      FixedComPort == 1 || ComPortCount <= 0 ? Outcome::NotFound : ProbePorts(f, mode);

  switch (outcome) {
    case Outcome::Newer:
      OlderGeneration = 0;
      if (f.KeepConfigKey == 0) kavex::SetActiveConfigKey(kavex::KeyRole::Default);
      if (kavex::UsesAltKey(f.TypeCode)) kavex::SetActiveConfigKey(kavex::KeyRole::Alt);
      f.SetCaption(f.ConnectedCaption());
      f.CaptionCopy = f.Caption();
      if (mode == SearchMode::Connect)
        Form1->Offline = 0;
      else
        f.Panel1Click();
      break;

    case Outcome::Older:
      OlderGeneration = 1;
      if (f.KeepConfigKey == 0) {
        kavex::SetActiveConfigKey(kavex::KeyRole::Gen2004);
        // This generation does not report its type: the user names it. The
        // model named here is the one just found, so the read that follows
        // need not search again for it.
        Formselect->ShowModal();
        ModelChanged = 0;
      }
      f.SetCaption(f.ConnectedCaption());
      f.CaptionCopy = f.Caption();
      if (TypeIn(f.TypeCode, {"0714", "0743", "0767"})) {
        if (f.TypeCode == QLatin1String("0767")) Formkennlinien->CheckBox4->setChecked(true);
        HideCurveByInputsControls(f);
      }
      f.Panel8->hide();
      for (int slot = 1; slot <= kavex::kSlotCount; ++slot)
        kavex::SetFixedText(ParamImage.CurveFileName(slot), QString());
      if (mode == SearchMode::Connect) Form1->Offline = 0;
      f.WaitFor([] { return false; }, kOlderGenerationPauseMs);
      if (mode == SearchMode::Activation) f.Panel1Click();
      break;

    case Outcome::NotFound:
      // A port fixed by hand is not searched, but it is opened, so that the
      // read and the writes reach the converter on it.
      if (FixedComPort == 1 && !f.ComPort->Connected()) f.ComPort->Open();
      f.SetCaption(ProgramTitle + (Form1->Language == 1 ? QStringLiteral("     not connected !")
                                                        : QStringLiteral("    nicht verbunden !")));
      f.CaptionCopy = f.Caption();
      f.ShowMsg(f.MsgNoConverterFound, f.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
      Formselect->ShowModal();
      Form1->Offline = 1;
      break;
  }

  f.Panel8->setText(f.MsgDataNotSaved);
  f.ShowData();
  SetMenusByType(f);
  if (mode == SearchMode::Connect && TypeIn(f.TypeCode, {"0873", "0884", "0875"}) &&
      f.ComPort->Parity == TParity::Even) {
    f.SpinEdit2->show();
    f.Label10->show();
  }
}

}  // namespace

void TFormstart::initcoma(const QString& device, bool& Found, bool& PortOk) {
  Probe(*this, device, 9600, TParity::None, ProbeRequest::Identify, Found, PortOk);
}

void TFormstart::initcoma1(const QString& device, bool& Found, bool& PortOk) {
  Probe(*this, device, 9600, TParity::None, ProbeRequest::OlderGeneration, Found, PortOk);
}

void TFormstart::initcoma2(const QString& device, bool& Found, bool& PortOk) {
  Probe(*this, device, 115200, TParity::None, ProbeRequest::Identify, Found, PortOk);
}

void TFormstart::initcoma3(const QString& device, bool& Found, bool& PortOk) {
  Probe(*this, device, 115200, TParity::Even, ProbeRequest::Identify, Found, PortOk);
}

QString TFormstart::ConnectedCaption() const {
  const QString& converter = OlderGeneration == 1 ? TypeCode : IdentText;
  const QString device = ComPort ? ComPort->DeviceName : QString();
  if (Form1->Language == 1)
    return ProgramTitle + QStringLiteral("     connected to:") + device + QStringLiteral("    type of converter: ") +
           converter;
  return ProgramTitle + QStringLiteral("     verbunden mit:") + device + QStringLiteral("    Umformer Typ: ") +
         converter;
}

void TFormstart::ConnectConverter() { Search(*this, SearchMode::Connect); }

void TFormstart::FormActivate() {
  TakeUserLocale();
  if (ActivatedOnce == 1) return;
  ActivatedOnce = 1;
  Search(*this, SearchMode::Activation);
  KeyPreview = true;
}
