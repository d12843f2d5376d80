#pragma once
// What the power-stage test of the types 0714, 0743 and 0767 computes apart
// from its window: the requests, the commands the buttons leave pending and
// the order in which a cycle sends them, the read-outs, the self-test lamps
// and the invalid-curve list.
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "link/requests.h"

namespace kavex::powerstage {

// The pair requests (kCmdPair*), "all off" and the self-test of link/requests.h
// carry two more bytes that the test does not set (what the request buffer
// still holds).

// The self-test may take this long.
inline constexpr int kSelfTestTimeoutMs = 10000;
// Once the self-test's answer has begun, its other bytes follow within this.
inline constexpr int kSelfTestRestMs = 100;

// The live values at (page, index) by the type's register rule.
struct LiveAddresses {
  std::uint16_t dcLink = 0;        // (5, 27) 0.1 V
  std::uint16_t totalCurrent = 0;  // (4, 41) 0.01 A
  std::uint16_t slip = 0;          // (5, 5) raw
};
LiveAddresses AddressesFor(const QString& typeCode);

// The six pairs in the order a cycle sends them.
inline constexpr std::array<std::uint8_t, 6> kPairCommands = {kCmdPairT2T4, kCmdPairT3T4, kCmdPairT3T5,
                                                              kCmdPairT1T5, kCmdPairT1T6, kCmdPairT2T6};

// The test state: zero at program start, kept for the whole run.
struct TestState {
  bool DcLinkOn = false;
  std::uint16_t DcLinkSetValue = 0;  // 0.1 V
  bool DcLinkPending = false;
  std::array<bool, 6> PairPending{};  // in the order of kPairCommands
  bool AllZeroPending = false;
  bool TestPending = false;
  double DcLinkSum = 0;
  double DcLinkAvg = 0;
  double TotalCurrentSum = 0;
  double TotalCurrentAvg = 0;

  // "EIN" (or a click on the DC-link read-out).
  void SwitchOn(int volts);
  // The set voltage changed: sent only while the DC link is on.
  void SetVolts(int volts);
  // "Aus", "ESC" and closing: everything off by "all off"; no set value,
  // also none that "EIN" left pending, and no pair or self-test that was
  // chosen before.
  void SwitchOff();
  // A pair chosen (index into kPairCommands).
  void ChoosePair(int index) { PairPending[std::size_t(index)] = true; }
};

// One request of a cycle's command part: [command, lo, hi] with `full`, or
// the command byte with the two bytes left in the buffer.
struct Command {
  std::uint8_t command = 0;
  bool full = false;
  std::uint16_t value = 0;
};
// The commands pending now, in the order a cycle sends them (DC-link value,
// pairs '&' .. '+', then "all off"); clears their flags. The self-test is
// not among them.
std::vector<Command> TakePending(TestState& state);

// Read-outs: the DC link in whole volts from the average of 0.1 V; the total
// current in amperes (two decimals) from the average of 0.01 A; the slip as
// the raw word. The last two with thousands separator and four significant
// digits.
QString DcLinkText(double avg);
QString TotalCurrentText(double avg);
QString SlipText(std::uint16_t raw);

// The self-test lamps T1..T6: bit n of the word set is a good transistor
// T(n+1).
std::array<bool, 6> TransistorsGood(std::uint16_t word);

// The invalid curve slots as 16 characters, slot 1 first: "1" invalid.
QString InvalidCurveText(std::uint16_t word);

// Lamp colours.
inline const QColor kLampGrey{0x80, 0x80, 0x80};
inline const QColor kLampGreen{0, 255, 0};
inline const QColor kLampRed{255, 0, 0};

// The test parameter file of a type ("" for a type that has none).
QString TestFileOf(const QString& typeCode);
// The box when the file is no parameter file.
QString BadFileText(const QString& typeCode);

}  // namespace kavex::powerstage
