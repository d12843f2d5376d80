/*
 * Carries out the power-stage test's exchanges over the shared converter link: live reads, cycle
 * commands, the self-test and the curve-validity query. Each returns false and leaves its
 * out-value untouched when the converter does not answer as required.
 */
#include "production/powerstagelink.h"

#include <QElapsedTimer>
#include <algorithm>

#include "link/converterlink.h"
#include "monitor/spindlerequests.h"

namespace kavex::powerstage {

bool ReadLiveWord(std::uint16_t address, std::uint16_t& value) { return spindlereq::ReadWord(address, value); }

bool SendCommand(const Command& command) {
  // Only a full command carries its value as the two trailing bytes.
  if (command.full) return static_cast<bool>(Link().WriteWord(command.command, command.value));
  return static_cast<bool>(Link().Command(command.command, ConverterLink::CommandForm::ThreeBytes));
}

bool RunSelfTest(std::uint16_t& word) {
  ConverterLink& link = Link();
  QElapsedTimer clock;
  clock.start();
  if (!link.CommandSlow(kCmdPowerStageTest)) return false;
  // The word counts only when the whole answer came: a lone byte is no
  // result, whatever the reply frame still holds from before.
  const int rest = int(std::min<qint64>(kSelfTestRestMs, std::max<qint64>(0, kSelfTestTimeoutMs - clock.elapsed())));
  // The last argument is the number of bytes still missing, counted before the wait.
  if (kavex::Link().RxCount() < 3 &&
      !link.WaitFor([] { return kavex::Link().RxCount() >= 3; }, rest, 3 - kavex::Link().RxCount()))
    return false;
  word = link.LastReply().Word();
  return true;
}

bool QueryCurveValidity(std::uint16_t& word) {
  const LinkReply reply = Link().Command(kCmdQueryCurveValidity, ConverterLink::CommandForm::OneByte);
  if (!reply) return false;
  word = reply.Word();
  return true;
}

}  // namespace kavex::powerstage
