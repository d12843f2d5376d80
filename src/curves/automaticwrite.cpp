#include "curves/automaticwrite.h"

#include <cstring>

#include "common/eventpump.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "services/messages.h"
#include "services/services.h"

namespace kavex::curves {

namespace {
using kavex::kReplyConfigOk;

constexpr std::uint16_t kFirstRowAddress = 2336;
constexpr std::uint16_t kRowStride = 30;
constexpr int kAckWaitMs = 500;

void PutWord(std::uint8_t* out, int at, std::uint16_t w) {
  out[at] = static_cast<std::uint8_t>(w & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(w >> 8);
}

std::uint16_t RecordWord(const TCurveRecord& c, int index) {
  std::uint16_t w = 0;
  std::memcpy(&w, reinterpret_cast<const std::uint8_t*>(&c) + 2 * index, 2);
  return w;
}

// A request keyed with the active configuration key.
kavex::Request KeyedRequest(std::uint8_t command) { return kavex::req::Keyed(command, kavex::ActiveConfigKey()); }

// Told where the link can be given up: in a measurement at its next point
// where pollers may take their turn (after the write has ended), else once
// the command that wrote has given the link back. The box never holds the
// link while it waits for the user.
void WriteError() {
  const auto tell = [] {
    kavex::services::Msg().ShowMsg(kavex::services::Msg().MsgWriteBlockError, kavex::services::Msg().MsgCaptionError,
                                   0x30);
  };
  if (kavex::InSequence()) kavex::WhenLinkCanBeLent(tell);
  else kavex::Link().WhenTurnEnds(tell);
}
}  // namespace

std::uint16_t AutomaticRowAddress(int row) { return static_cast<std::uint16_t>(kFirstRowAddress + kRowStride * row); }

std::uint16_t AutomaticPointAddress(int point) { return static_cast<std::uint16_t>((point - 1) * 2); }

void BuildRowBlock(const TCurveRecord& curve, int row, std::uint8_t* out) {
  for (int p = 0; p < 15; ++p) PutWord(out, 2 * p, curve.Row(row)[p]);
  PutWord(out, 30, curve.RowSum(row));
}

void BuildOptionsBlock(const TCurveRecord& curve, std::uint8_t* out) {
  // Words 23..32 of the record, then MinSpeed, MaxSpeed and the PWM period
  // (point 14 of the no-load current row).
  static constexpr int kWords[13] = {23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 19, 20, 223};
  std::memset(out, 0, kRowBlockSize);
  std::uint16_t sum = 0;
  for (int i = 0; i < 13; ++i) {
    const std::uint16_t w = RecordWord(curve, kWords[i]);
    PutWord(out, 2 * i, w);
    sum = static_cast<std::uint16_t>(sum + w);
  }
  PutWord(out, 30, sum);
}

void BuildPointBlock(const TCurveRecord& curve, int point, std::uint8_t* out) {
  std::memset(out, 0, kRowBlockSize);
  const std::uint16_t a = curve.VoltageNoLoad[point - 1];
  const std::uint16_t b = curve.VoltageFullLoad[point - 1];
  PutWord(out, 0, a);
  PutWord(out, 2, b);
  PutWord(out, 4, static_cast<std::uint16_t>(a + b));
}

bool EnterAutomaticMode() {
  const kavex::LinkReply f = kavex::Link().Exchange(KeyedRequest(kavex::kCmdAutomaticMode));
  kavex::Link().DropReply();
  return f && f[1] == kavex::ActiveConfigKey()[0] && f[2] == kavex::ActiveConfigKey()[1];
}

void AutomaticTransaction(std::uint8_t openCommand, std::uint16_t address, std::span<const std::uint8_t> data,
                          std::uint8_t& replyOk) {
  // Between two writes of a measurement a poller may take its turn; from
  // the opening to the close nothing may come between.
  kavex::LetUserAct();
  kavex::ConverterLink& link = kavex::Link();
  // No poller's request may come between the open and the close; the user
  // may act between the steps (a stop goes out there and then). A request
  // that the user's stop cut short is no write error of its own.
  const kavex::NoLendScope noLend;
  const auto failed = [&link] {
    if (!link.PortFailed() && !link.WaitCutByStop()) WriteError();
  };
  kavex::LetUserAct();
  kavex::Link().DropReply();
  replyOk = 1;
  // Open.
  const kavex::LinkReply opening = link.ExchangeFirst(KeyedRequest(openCommand));
  const bool opened = opening && opening[0] == kReplyConfigOk;
  if (!opened) {
    kavex::Link().DropReply();
    failed();
    replyOk = 0;
  } else {
    kavex::LetUserAct();
    bool dataOk = false;
    {
      // Header, data and their answer: no byte may come between them, so a
      // stop waits for the answer (at most the two time-outs).
      const kavex::UnbrokenStep unbroken;
      // Header with the byte address. Its answer must begin with 'J': a
      // converter that refused the header would take the data for requests
      // (the link sends no data then, and what goes out next waits until a
      // converter that took the header all the same has given up waiting).
      const kavex::LinkReply header = link.ExchangeFirst(kavex::req::WriteBlock(address));
      // The data, then their own acknowledgement: the "J" behind the
      // header's answer and what trails it, whenever they came.
      if (header && !link.PortFailed()) dataOk = link.SendBlockData(data, kAckWaitMs);
    }
    if (!dataOk) {
      failed();
      kavex::Link().DropReply();
      replyOk = 0;
      return;  // no close
    }
  }
  // Close; its echo must be exact.
  kavex::LetUserAct();
  kavex::Link().DropReply();
  const kavex::LinkReply closing = link.Exchange(KeyedRequest(kavex::kCmdCloseWrite));
  const bool closed = closing && closing[0] == kavex::kCmdCloseWrite && closing[1] == kavex::ActiveConfigKey()[0] &&
                      closing[2] == kavex::ActiveConfigKey()[1];
  kavex::Link().DropReply();
  if (!closed) {
    failed();
    replyOk = 0;
  }
}

}  // namespace kavex::curves
