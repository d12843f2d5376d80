/*
 * Sends one read-word request and assembles the reply's value, low byte first.
 */
#include "monitor/readword.h"

#include "common/linkstate.h"
#include "link/converterlink.h"

namespace kavex {

bool ReadWord(std::uint16_t address, std::uint16_t& value) {
  TxBuffer[0] = kCmdReadWord;
  // Low byte first: address 0x1234 goes out as 0x34, 0x12.
  TxBuffer[1] = static_cast<std::uint8_t>(address & 0xFF);
  TxBuffer[2] = static_cast<std::uint8_t>(address >> 8);
  if (!Link().SendWait3()) return false;
  value = static_cast<std::uint16_t>(Link().ReplyFrame[1] | (Link().ReplyFrame[2] << 8));
  return true;
}

}  // namespace kavex
