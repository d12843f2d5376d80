// Finding the converter: the ports that open, the four probes on each,
// and the configuration key for what the search found.
#include <algorithm>

#include "link/activekey.h"
#include "link/linkcore.h"

namespace kavex {

void ConverterLink::EnumerateComPorts() {
  // Opening and closing ports under an exchange in progress would cut it off.
  if (linkBusy_) {
    ++busyRefusals_;
    return;
  }
  comPorts_.clear();
  if (!ComPort) return;
  for (const QString& name : TComPort::CandidatePorts()) {
    if (comPorts_.size() >= kMaxComPorts) break;
    ComPort->DeviceName = name;
    // A missing port fails silently; a busy one has shown its error first.
    if (!ComPort->Open()) continue;
    const bool stillOpen = ComPort->Connected();
    ComPort->Close();
    if (!stillOpen) continue;
    comPorts_ << name;
  }
}

namespace {

constexpr int kProbeTries = 5;
constexpr int kIdentLength = 16;
constexpr int kTypeCodeLength = 4;

// The type code chooses menus, dialogs and file names, so it must be four
// letters or digits; anything else is not a converter's answer.
bool IsTypeCodeByte(std::uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Characters of the identification text that are not printable ASCII are
// shown as '?'.
QChar IdentChar(std::uint8_t b) { return b >= 0x20 && b < 0x7F ? QChar(b) : QChar(u'?'); }

}  // namespace

// One probe: open the port at the line setting, send the request up to five
// times, and on a good answer take the identification.
void ConverterLink::Probe(const QString& device, int baud, TParity parity, bool identify, bool& Found, bool& PortOk) {
  TComPort& port = *ComPort;
  auto notFound = [&](bool portOk) {
    PortOk = portOk;
    Found = false;
    connected_ = 0;
    if (search_.fixedComPort != 1) port.Close();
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

  bool answered = false;
  for (int i = 0; i < kProbeTries && !answered; ++i) {
    SetRequest(identify ? req::Identify() : req::SetSpeed(0));
    answered = identify ? SendIdentRequest() : SendWaitOldIdent();
  }
  if (!answered || ReplyFrame[0] != (identify ? kReplyIdentFirst : kReplyOldGeneration)) {
    notFound(true);
    return;
  }

  if (identify) {
    if (!std::all_of(ReplyFrame, ReplyFrame + kTypeCodeLength, IsTypeCodeByte)) {
      notFound(true);
      return;
    }
    QString text;
    for (int i = 0; i < kIdentLength; ++i) text += IdentChar(ReplyFrame[i]);
    typeCode_ = text.left(kTypeCodeLength);
    identText_ = text;
    // The raw reply, as the data logger records it for the converter.
    std::fill(std::begin(identBytes_), std::end(identBytes_), std::uint8_t(' '));
    std::copy(ReplyFrame, ReplyFrame + kIdentLength, identBytes_);
  }

  // Speed set-point 0; the answer does not matter.
  SetRequest(req::SetSpeed(0));
  SendWait3();

  PortOk = true;
  Found = true;
  connected_ = 1;
}

void ConverterLink::ProbeNewerAt9600(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 9600, TParity::None, true, Found, PortOk);
}

void ConverterLink::ProbeOlderAt9600(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 9600, TParity::None, false, Found, PortOk);
}

void ConverterLink::ProbeNewerAt115200(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 115200, TParity::None, true, Found, PortOk);
}

void ConverterLink::ProbeNewerAt115200Even(const QString& device, bool& Found, bool& PortOk) {
  Probe(device, 115200, TParity::Even, true, Found, PortOk);
}

ProbeOutcome ConverterLink::ProbePorts(ProbeOrder probeOrder) {
  using ProbeFn = void (ConverterLink::*)(const QString&, bool&, bool&);
  const ProbeFn slowFirst[] = {&ConverterLink::ProbeNewerAt9600, &ConverterLink::ProbeNewerAt115200,
                               &ConverterLink::ProbeOlderAt9600, &ConverterLink::ProbeNewerAt115200Even};
  const ProbeFn fastFirst[] = {&ConverterLink::ProbeNewerAt115200, &ConverterLink::ProbeNewerAt9600,
                               &ConverterLink::ProbeOlderAt9600, &ConverterLink::ProbeNewerAt115200Even};
  const ProbeFn* order = probeOrder == ProbeOrder::FastLineFirst ? fastFirst : slowFirst;
  const QStringList ports = comPorts_;
  for (const QString& device : ports) {
    for (int p = 0; p < 4; ++p) {
      bool found = false;
      bool portOk = false;
      (this->*order[p])(device, found, portOk);
      if (found) return order[p] == &ConverterLink::ProbeOlderAt9600 ? ProbeOutcome::Older : ProbeOutcome::Newer;
      // A port that cannot be opened is not tried at the other settings.
      if (!portOk) break;
    }
  }
  return ProbeOutcome::NotFound;
}

bool ConverterLink::OlderGenerationAnswersOn(const QString& device) {
  bool found = false;
  bool portOk = false;
  ProbeOlderAt9600(device, found, portOk);
  return found;
}

ProbeOutcome ConverterLink::FindConverter(ProbeOrder order, bool keepKey) {
  const ProbeOutcome outcome = ProbePorts(order);
  ChooseConfigKey(outcome, keepKey);
  return outcome;
}

void ConverterLink::ChooseConfigKey(ProbeOutcome outcome, bool keepKey) {
  switch (outcome) {
    case ProbeOutcome::Newer:
      search_.olderGeneration = 0;
      if (!keepKey) SetActiveConfigKey(KeyRole::Default);
      if (UsesAltKey(typeCode_)) SetActiveConfigKey(KeyRole::Alt);
      break;
    case ProbeOutcome::Older:
      search_.olderGeneration = 1;
      if (!keepKey) SetActiveConfigKey(KeyRole::Gen2004);
      break;
    case ProbeOutcome::NotFound: break;
  }
}

}  // namespace kavex
