// The whole exchanges and the port operations that windows use: each sets
// its own request and hands back what came, so no window writes the
// request buffer, reads the reply frame or touches the port.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "link/converterlink.h"

namespace kavex {

namespace {
LinkReply Answered(const ConverterLink& link, bool answered) {
  LinkReply reply = link.LastReply();
  reply.answered = answered;
  return reply;
}
}  // namespace

LinkReply ConverterLink::LastReply() const {
  LinkReply reply;
  std::copy(std::begin(ReplyFrame), std::end(ReplyFrame), reply.bytes.begin());
  return reply;
}

// ---- the port ----------------------------------------------------------------------

bool ConverterLink::PortOpen() const { return ComPort && ComPort->Connected(); }

QString ConverterLink::PortName() const { return ComPort ? ComPort->DeviceName : QString(); }

void ConverterLink::SetPortName(const QString& device) {
  if (ComPort) ComPort->DeviceName = device;
}

bool ConverterLink::OpenPort() { return ComPort && ComPort->Open(); }

bool ConverterLink::OpenPortAfresh() {
  portFailed_ = false;
  return OpenPort();
}

bool ConverterLink::OpenPortKeepingFailure(bool& told) {
  const bool failedBefore = portFailed_;
  const bool opened = OpenPortAfresh();
  told = portFailed_;
  portFailed_ = failedBefore;
  return opened;
}

void ConverterLink::ClosePort() {
  if (ComPort) ComPort->Close();
}

LineSettings ConverterLink::Line() const {
  // No port: all zero.
  if (!ComPort) return LineSettings{0, 0, TParity::None, 0};
  return LineSettings{ComPort->BaudRate, ComPort->DataBits, ComPort->Parity, ComPort->StopBits};
}

void ConverterLink::SetLine(const LineSettings& line) {
  if (!ComPort) return;
  ComPort->BaudRate = line.baud;
  ComPort->DataBits = line.dataBits;
  ComPort->Parity = line.parity;
  ComPort->StopBits = line.stopBits;
  // A closed port takes them at its next opening.
  ComPort->ApplySettings();
}

void ConverterLink::RaiseModemLines() {
  if (!ComPort) return;
  ComPort->SetRTS(true);
  ComPort->SetDTR(true);
}

bool ConverterLink::WriteUnanswered(const QByteArray& bytes, int answerMs) {
  // From here on what comes is the answer to these bytes (the terminal's
  // trace shows it); nothing of a poller's exchange before them.
  SettleBeforeUnansweredWrite();
  if (!ComPort || !ComPort->WriteString(bytes)) return false;
  // What the converter answers may still come: the next request of another
  // window waits until it has.
  NoteWrittenWithoutWait(answerMs);
  return true;
}

// ---- whole exchanges -----------------------------------------------------------------

bool ConverterLink::ReadWord(std::uint16_t address, std::uint16_t& value) {
  const LinkReply reply = Exchange(req::ReadWord(address));
  if (!reply) return false;
  if (batchDepth_ == 0) {
    if (!WordAnswerStandsAlone()) return false;
  } else if (exchangeBytes_ > 3) {
    // More than three bytes: the batch is doubtful, and the rest of them is
    // let come and dropped, so that its next read begins on a quiet line.
    DropDoubtfulRest();
  }
  value = reply.Word();
  return true;
}

LinkReply ConverterLink::Exchange(const Request& r, int timeoutMs) {
  SetRequest(r);
  return Answered(*this, SendWait3Timeout(timeoutMs));
}

LinkReply ConverterLink::ExchangeFirst(const Request& r) {
  SetRequest(r);
  return Answered(*this, SendWaitAck());
}

LinkReply ConverterLink::Command(std::uint8_t command, CommandForm form) {
  if (form == CommandForm::ByLine) {
    form = ComPort && ComPort->BaudRate == 115200 ? CommandForm::ThreeBytes : CommandForm::OneByte;
  }
  SetRequestCommand(command);
  return Answered(*this, form == CommandForm::ThreeBytes ? SendWait3() : SendByteWait3());
}

LinkReply ConverterLink::CommandSlow(std::uint8_t command) {
  SetRequestCommand(command);
  return Answered(*this, SendWaitAny10s());
}

LinkReply ConverterLink::MeasureCommand(std::uint8_t command, bool fast) {
  SetRequestCommand(command);
  return Answered(*this, fast ? SendByteMeasureFast() : SendByteMeasure());
}

LinkReply ConverterLink::BootPage(int timeoutMs, const std::uint8_t* page, int size) {
  return Answered(*this, SendBootPage(timeoutMs, page, size));
}

LinkReply ConverterLink::Frame(const Request& r, int timeoutMs, bool block) {
  SetRequest(r);
  return Answered(*this, block ? SendWaitFrame24(timeoutMs) : SendWaitFrame3(timeoutMs));
}

bool ConverterLink::SetPassword(std::uint16_t value) {
  SetRequest(req::SetPassword(value));
  const bool ok = SendWait3();
  // The password does not stay behind in the request, the reply or the
  // trace (the terminal would show the trace, and a command byte sent alone
  // would carry the request's bytes 1 and 2).
  SetRequest(0, 0, 0);
  std::fill(std::begin(ReplyFrame), std::end(ReplyFrame), std::uint8_t(0));
  hexTrace_ = QString();
  return ok;
}

void ConverterLink::KeepReplyBehind3() {
  const int behind = std::clamp(rxCount_ - 3, 0, kReplyFrameSize - 3);
  std::memmove(ReplyFrame, ReplyFrame + 3, std::size_t(behind));
  rxCount_ = behind;
  replyMin3_ = behind >= 3 ? 1 : 0;
}

// ---- scopes ----------------------------------------------------------------------------

BulkReceiveScope::BulkReceiveScope(ConverterLink& link) : link_(link) { link_.bulkReceiveMode_ = true; }

BulkReceiveScope::~BulkReceiveScope() { link_.bulkReceiveMode_ = false; }

LineSettingsScope::LineSettingsScope(ConverterLink& link) : link_(link), saved_(link.Line()) {}

LineSettingsScope::~LineSettingsScope() { link_.SetLine(saved_); }

}  // namespace kavex
