#include "production/bootexchange.h"

#include <algorithm>

#include "link/configkeysettings.h"
#include "link/converterlink.h"

namespace kavex::loader {

namespace {

bool BothAcks() {
  const std::uint8_t* r = Link().ReplyFrame;
  return r[1] == kBootAck && r[2] == kBootAck;
}

}  // namespace

bool BootLoaderAnswers(bool keyed) {
  if (keyed) Link().SetRequest(req::Keyed(kBootCmdEnter, ActiveConfigKey()));
  else Link().SetRequest(kBootUnkeyed, kBootUnkeyed, kBootUnkeyed);
  return Link().SendWaitAck() && Link().ReplyFrame[0] == kReplyBootLoader;
}

bool IdentifyRowDevice() {
  Link().SetRequestCommand(kBootCmdIdentifyDevice);  // bytes 1 and 2 stay as the last request left them
  return Link().SendWait3() && Link().ReplyFrame[0] == kBootReplyDsPic;
}

bool EnterProgramMode() {
  Link().SetRequest(req::Keyed(kBootCmdProgramMode, ActiveConfigKey()));
  return Link().SendWait3Timeout(100) && BothAcks();
}

RowResult WriteRow(const TFlashRow& row, std::uint8_t (&block)[kRowBlockSize]) {
  Link().SetRequest(req::BootWriteRow(row.Address));
  if (IsProtectedRow(row.Address)) return RowResult::Protected;  // the boot loader's own rows
  if (!Link().SendWait3Timeout(100) || Link().ReplyFrame[1] != kBootAck) return RowResult::RowRefused;
  const TRowBlock made = MakeRowBlock(row);
  std::copy(made.begin(), made.end(), block);
  if (!Link().SendBootPage(100, block, kRowBlockSize) || !BothAcks()) return RowResult::BlockRefused;
  return RowResult::Written;
}

bool FinishRows() {
  Link().SetRequestCommand(kBootCmdFinishRows);  // with the address bytes of the last row
  return Link().SendWait3();
}

bool ResetAndRun() {
  Link().SetRequest(req::Keyed(kBootCmdResetAndRun, ActiveConfigKey()));
  return Link().SendWait3Timeout(100);
}

bool EraseFlash() {
  Link().SetRequest(req::Keyed(kBootCmdErase, ActiveConfigKey()));
  return Link().SendWait3Timeout(4000) && BothAcks();
}

void SetLine(int baud) {
  TComPort* port = Link().ComPort;
  if (!port) return;
  port->BaudRate = baud;
  port->DataBits = 8;
  port->Parity = TParity::None;
  port->StopBits = 1;
  port->ApplySettings();
}

bool StartFlashDump() { return Link().StartBulkReceive(req::Keyed(kBootCmdReadFlash, ActiveConfigKey())); }

bool FlashDumpComplete() { return Link().BulkBlockComplete(); }

int FlashDumpReceived() { return Link().RxCount(); }

bool PortAlive() { return Link().ComPort && Link().ComPort->Connected() && !Link().PortFailed; }

bool EchoLoginTry() {
  Link().SetRequestCommand(kEchoCmdLogin);
  if (Link().SendByteMeasureFast()) return Link().ReplyFrame[0] == kEchoReplyLogin;
  // The flash device answers at once, but on a busy machine its answer may
  // come after the try's time. Logged in, the device takes the next login
  // byte for the first byte of the clear algorithm, and the download would
  // run a byte out of step: a late answer is listened for before another try
  // goes out, and counts.
  constexpr int kLateLoginMs = 100;
  return Link().WaitFor([] { return Link().RxCount() > 0; }, kLateLoginMs) && Link().ReplyFrame[0] == kEchoReplyLogin;
}

EchoResult SendEchoByte(std::uint8_t b) {
  Link().SetRequestCommand(b);
  EchoResult r;
  if (!Link().SendByteMeasure()) return r;
  if (Link().ExchangeBytes() >= 2) r.early = Link().ReplyFrame[1];
  r.echo = Link().ReplyFrame[0] == b ? Echo::Ok : Echo::Wrong;
  return r;
}

std::optional<std::uint8_t> PollAck(int ms) {
  Link().WaitFor([] { return kavex::Link().RxCount() > 0; }, ms);
  if (kavex::Link().RxCount() <= 0) return std::nullopt;
  return Link().ReplyFrame[0];
}

Ack JudgeAck(std::uint8_t got, bool zeroOnly, bool failOnOther) {
  if (!zeroOnly || got == 0x00) return Ack::Accepted;
  return failOnOther ? Ack::Refused : Ack::None;
}

}  // namespace kavex::loader
