#include "production/powerstagelink.h"

#include <QElapsedTimer>
#include <algorithm>

#include "link/converterlink.h"
#include "monitor/spindlerequests.h"

namespace kavex::powerstage {

namespace {
std::uint16_t ReplyWordOf(const ConverterLink& link) {
  return static_cast<std::uint16_t>(link.ReplyFrame[1] | (link.ReplyFrame[2] << 8));
}
}  // namespace

bool ReadLiveWord(std::uint16_t address, std::uint16_t& value) { return spindlereq::ReadWord(address, value); }

bool SendCommand(const Command& command) {
  if (command.full) Link().SetRequest(req::Word(command.command, command.value));
  else Link().SetRequestCommand(command.command);
  return Link().SendWait3();
}

bool RunSelfTest(std::uint16_t& word) {
  ConverterLink& link = Link();
  link.SetRequestCommand(CmdPowerStageTest);
  QElapsedTimer clock;
  clock.start();
  if (!link.SendWaitAny10s()) return false;
  // The word counts only when the whole answer came: a lone byte is no
  // result, whatever the reply frame still holds from before.
  const int rest = int(std::min<qint64>(kSelfTestRestMs, std::max<qint64>(0, kSelfTestTimeoutMs - clock.elapsed())));
  if (kavex::Link().RxCount() < 3 &&
      !link.WaitFor([] { return kavex::Link().RxCount() >= 3; }, rest, 3 - kavex::Link().RxCount()))
    return false;
  word = ReplyWordOf(link);
  return true;
}

bool QueryCurveValidity(std::uint16_t& word) {
  Link().SetRequestCommand(CmdQueryCurveValidity);
  if (!Link().SendByteWait3()) return false;
  word = ReplyWordOf(Link());
  return true;
}

}  // namespace kavex::powerstage
