#include "monitor/spindlerequests.h"

#include "link/converterlink.h"

namespace kavex::spindlereq {

namespace {
bool Send3(std::uint8_t command, std::uint16_t word) {
  Link().SetRequest(req::Word(command, word));
  return Link().SendWait3();
}
}  // namespace

bool ReadWord(std::uint16_t address, std::uint16_t& value) {
  if (!Send3(kCmdReadWord, address)) return false;
  value = static_cast<std::uint16_t>(Link().ReplyFrame[1] | (Link().ReplyFrame[2] << 8));
  return true;
}

bool SendSetPoint(std::uint16_t setPoint) { return Send3(kCmdSetSpeed, setPoint); }

}  // namespace kavex::spindlereq
