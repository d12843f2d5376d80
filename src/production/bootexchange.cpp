#include "production/bootexchange.h"

#include <algorithm>

#include "link/configkeysettings.h"
#include "link/converterlink.h"

namespace kavex::loader {

namespace {

// An answered request whose bytes 1 and 2 are both the loader's acknowledgement.
bool BothAcks(const LinkReply& r) { return r && r[1] == kBootAck && r[2] == kBootAck; }

}  // namespace

bool BootLoaderAnswers(bool keyed) {
  const Request r =
      keyed ? req::Keyed(kBootCmdEnter, ActiveConfigKey()) : Request{kBootUnkeyed, kBootUnkeyed, kBootUnkeyed};
  const LinkReply reply = Link().ExchangeFirst(r);
  return reply && reply[0] == kReplyBootLoader;
}

bool IdentifyRowDevice() {
  // Bytes 1 and 2 stay as the last request left them.
  const LinkReply reply = Link().Command(kBootCmdIdentifyDevice, ConverterLink::CommandForm::ThreeBytes);
  return reply && reply[0] == kBootReplyDsPic;
}

bool EnterProgramMode() { return BothAcks(Link().Exchange(req::Keyed(kBootCmdProgramMode, ActiveConfigKey()), 100)); }

RowResult WriteRow(const TFlashRow& row, std::uint8_t (&block)[kRowBlockSize]) {
  // The boot loader's own rows are left out (the finishing request still
  // carries the address of the last row).
  if (IsProtectedRow(row.Address)) {
    Link().LeaveOut(req::BootWriteRow(row.Address));
    return RowResult::Protected;
  }
  const LinkReply rowReply = Link().Exchange(req::BootWriteRow(row.Address), 100);
  if (!rowReply || rowReply[1] != kBootAck) return RowResult::RowRefused;
  const TRowBlock made = MakeRowBlock(row);
  std::copy(made.begin(), made.end(), block);
  if (!BothAcks(Link().BootPage(100, block, kRowBlockSize))) return RowResult::BlockRefused;
  return RowResult::Written;
}

bool FinishRows() {
  // With the address bytes of the last row.
  return static_cast<bool>(Link().Command(kBootCmdFinishRows, ConverterLink::CommandForm::ThreeBytes));
}

bool ResetAndRun() {
  return static_cast<bool>(Link().Exchange(req::Keyed(kBootCmdResetAndRun, ActiveConfigKey()), 100));
}

bool EraseFlash() { return BothAcks(Link().Exchange(req::Keyed(kBootCmdErase, ActiveConfigKey()), 4000)); }

void SetLine(int baud) { Link().SetLine(LineSettings{baud, 8, TParity::None, 1}); }

bool StartFlashDump() { return Link().StartBulkReceive(req::Keyed(kBootCmdReadFlash, ActiveConfigKey())); }

bool FlashDumpComplete() { return Link().BulkBlockComplete(); }

int FlashDumpReceived() { return Link().RxCount(); }

bool PortAlive() { return Link().PortOpen() && !Link().PortFailed(); }

bool EchoLoginTry() {
  if (const LinkReply reply = Link().MeasureCommand(kEchoCmdLogin, true)) return reply[0] == kEchoReplyLogin;
  // The flash device answers at once, but on a busy machine its answer may
  // come after the try's time. Logged in, the device takes the next login
  // byte for the first byte of the clear algorithm, and the download would
  // run a byte out of step: a late answer is listened for before another try
  // goes out, and counts.
  constexpr int kLateLoginMs = 100;
  return Link().WaitFor([] { return Link().RxCount() > 0; }, kLateLoginMs) && Link().LastReply()[0] == kEchoReplyLogin;
}

EchoResult SendEchoByte(std::uint8_t b) {
  EchoResult r;
  const LinkReply reply = Link().MeasureCommand(b, false);
  if (!reply) return r;
  if (Link().ExchangeBytes() >= 2) r.early = reply[1];
  r.echo = reply[0] == b ? Echo::Ok : Echo::Wrong;
  return r;
}

std::optional<std::uint8_t> PollAck(int ms) {
  Link().WaitFor([] { return kavex::Link().RxCount() > 0; }, ms);
  if (kavex::Link().RxCount() <= 0) return std::nullopt;
  return Link().LastReply()[0];
}

Ack JudgeAck(std::uint8_t got, bool zeroOnly, bool failOnOther) {
  if (!zeroOnly || got == 0x00) return Ack::Accepted;
  return failOnOther ? Ack::Refused : Ack::None;
}

}  // namespace kavex::loader
