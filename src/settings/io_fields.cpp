/*
 * Implements the block 260 word accessors and codecs, the relay release-mask bit helpers and the
 * item texts of the analog scaling lists. DigInputIndex and DigInputWord work as a pair. The first
 * turns a stored word into a list position, and the second turns a chosen position and level back
 * into a word.
 */
#include "settings/io_fields.h"

namespace kavex::io {

std::uint16_t& DigInWord(TDigitalInputsBlock& b, int word) {
  switch (word) {
    case 0:
    case 1:
    case 2:
    case 3: return b.DigInCurveAddr[word];
    case 4: return b.DigInStartStop;
    case 5: return b.DigInInterlock;
    case 6: return b.DigInStageOff;
    case 7: return b.DigInDirection;
    case 8: return b.DigInErrorReset;
    // Word 9 and every number outside 0..8, negative ones included, map to the pulse inhibit word.
    default: return b.DigInPulseInhibit;
  }
}

std::uint16_t DigInWord(const TDigitalInputsBlock& b, int word) {
  // Reuses the mutable overload and returns a copy, so nothing is written through it.
  return DigInWord(const_cast<TDigitalInputsBlock&>(b), word);
}

int DigInputIndex(std::uint16_t word, bool lowActive) {
  // For example, 0x8004 masks to 4 and gives list position 2. 0x0003 names two inputs and falls
  // through to "always inactive".
  const std::uint16_t input = word & static_cast<std::uint16_t>(~kDigInLowBit);
  for (int i = 0; i < static_cast<int>(kDigInputBits.size()); ++i)
    if (input == kDigInputBits[static_cast<std::size_t>(i)]) return i;
  // Word 0 reads as "always active" only while the row's low-active bit is clear. 0x8000 masks to
  // 0, matches no input bit and shows "always inactive".
  if (word == 0 && !lowActive) return kInputAlwaysActive;
  return kInputAlwaysInactive;
}

std::uint16_t DigInputCode(int index) {
  if (index < 0 || index >= static_cast<int>(kDigInputBits.size())) return 0;
  return kDigInputBits[static_cast<std::size_t>(index)];
}

std::uint16_t DigInLowActiveMask(std::uint16_t mask, const std::array<bool, 9>& lowActive) {
  // For example, mask 0xFE01 with only lowActive[2] set becomes 0xFE04.
  auto out = static_cast<std::uint16_t>(mask & ~kDigInEditedMask);
  for (int i = 0; i < 9; ++i)
    if (lowActive[static_cast<std::size_t>(i)]) out = static_cast<std::uint16_t>(out | (1u << i));
  return out;
}

std::uint16_t DigInputWord(int index, bool lowActive) {
  if (index == kInputAlwaysActive) return 0;
  if (index == kInputAlwaysInactive) return kDigInLowBit;
  return static_cast<std::uint16_t>(DigInputCode(index) | (lowActive ? kDigInLowBit : 0));
}

bool RelayReleased(const std::uint16_t (&mask)[2], int code) {
  if (code < 0 || code >= 32) return false;
  // Code 18 reads bit 2 of mask[1]; codes outside 0..31 read as not released.
  return ((mask[code / 16] >> (code % 16)) & 1u) != 0;
}

void SetRelayReleased(std::uint16_t (&mask)[2], int code) {
  if (code < 0 || code >= 32) return;
  // Only sets the bit; nothing here clears a release.
  mask[code / 16] = static_cast<std::uint16_t>(mask[code / 16] | (1u << (code % 16)));
}

QStringList AnInSpeedScaleItems(int language) {
  if (language == 1)
    return {QStringLiteral("1V/10,000 RPM"), QStringLiteral("1V/  1,000 RPM"), QStringLiteral("0-10V Min-Max")};
  return {QStringLiteral("1V/10.000 UPM"), QStringLiteral("1V/  1.000 UPM"), QStringLiteral("0-10V Min-Max")};
}

QStringList AnInLoadScaleItems() { return {QStringLiteral("1V/10%")}; }

QStringList AnOutScaleItems(int signal, int language) {
  switch (signal) {
    case 0:
    case 1:
    case 2:
      if (language == 1)
        return {QStringLiteral("1V = 10,000 RPM"), QStringLiteral("1V =   1,000 RPM"),
                QStringLiteral("0V-10V = Min -Max.")};
      return {QStringLiteral("1V = 10.000 UPM"), QStringLiteral("1V =   1.000 UPM"),
              QStringLiteral("0V-10V = Min -Max.")};
    case 3: return {QStringLiteral("1V = 10%")};
    case 4:
    case 5: return {QStringLiteral("1V = 1A"), QStringLiteral("1V = 2A"), QStringLiteral("1V = 5A")};
    case 6:
    case 7: return {QStringLiteral("1V = 50V"), QStringLiteral("1V = 100V")};
    // Signal 8 (deactivated) and any other code get an empty list.
    default: return {};
  }
}

}  // namespace kavex::io
