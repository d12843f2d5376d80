#include "production/bootexchange.h"

#include <algorithm>

#include "link/configkeysettings.h"
#include "link/converterlink.h"

namespace kavex::loader {

namespace {

void SetTx(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
  kavex::Link().TxBuffer()[0] = b0;
  kavex::Link().TxBuffer()[1] = b1;
  kavex::Link().TxBuffer()[2] = b2;
}

bool BothAcks() {
  const std::uint8_t* r = Link().ReplyFrame;
  return r[1] == kBootAck && r[2] == kBootAck;
}

}  // namespace

bool BootLoaderAnswers(bool keyed) {
  if (keyed)
    SetTx(0x11, kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]);
  else
    SetTx(0x55, 0x55, 0x55);
  return Link().SendWaitAck() && Link().ReplyFrame[0] == kReplyBootLoader;
}

bool IdentifyRowDevice() {
  kavex::Link().TxBuffer()[0] = 0x15;  // bytes 1 and 2 stay as the last request left them
  return Link().SendWait3() && Link().ReplyFrame[0] == kBootReplyDsPic;
}

bool EnterProgramMode() {
  SetTx(0x12, kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]);
  return Link().SendWait3Timeout(100) && BothAcks();
}

RowResult WriteRow(const TFlashRow& row, std::uint8_t (&block)[kRowBlockSize]) {
  SetTx(0x33, std::uint8_t(row.Address >> 8), std::uint8_t(row.Address & 0xFF));
  if (IsProtectedRow(row.Address)) return RowResult::Protected;  // the boot loader's own rows
  if (!Link().SendWait3Timeout(100) || Link().ReplyFrame[1] != kBootAck) return RowResult::RowRefused;
  const TRowBlock made = MakeRowBlock(row);
  std::copy(made.begin(), made.end(), block);
  if (!Link().SendBootPage(100, block, kRowBlockSize) || !BothAcks()) return RowResult::BlockRefused;
  return RowResult::Written;
}

bool FinishRows() {
  kavex::Link().TxBuffer()[0] = 0x44;  // with the address bytes of the last row
  return Link().SendWait3();
}

bool ResetAndRun() {
  SetTx(0x14, kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]);
  return Link().SendWait3Timeout(100);
}

bool EraseFlash() {
  SetTx(0x17, kavex::ActiveConfigKey()[0], kavex::ActiveConfigKey()[1]);
  return Link().SendWait3Timeout(4000) && BothAcks();
}

bool EchoLoginTry() {
  kavex::Link().TxBuffer()[0] = 0x0D;
  return Link().SendByteMeasureFast() && Link().ReplyFrame[0] == kEchoReplyLogin;
}

EchoResult SendEchoByte(std::uint8_t b) {
  kavex::Link().TxBuffer()[0] = b;
  EchoResult r;
  if (!Link().SendByteMeasure()) return r;
  // The receive trace holds two digits for each byte of the exchange.
  if (kavex::Link().HexTrace().size() >= 4) r.early = Link().ReplyFrame[1];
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
