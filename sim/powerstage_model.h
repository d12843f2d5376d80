#pragma once
// The power stage of the older types 0714, 0743 and 0767 (either
// generation), as its serial line shows it to the power-stage test.
//
//   05 lo hi   set the DC-link voltage (0.1 V)   -> 05 lo hi; 0x29B follows within 500 ms
//   26 .. 2B   drive one transistor pair          -> the request echoed
//              (the two bytes behind the command byte are ignored)
//   2C x x     all pairs off, DC link off         -> the request echoed; 0x29B falls to 0
//   2D x x     power-stage self-test              -> 2D lo hi, the T1..T6 word (bit n = T(n+1) good),
//                                                    after the test time (default 0x003F, 1 s)
//   2E         (one byte) which curves are invalid -> 2E lo hi, bit n = slot n+1 invalid (default 0)
// Live registers: 0x29B DC-link voltage (0.1 V), 0x229 total current
// (0.01 A, the spindle's current plus the load of a driven pair), 0x285 the
// slip word (0). Each can be given a script: words answered one after the
// other, the last one staying.
//
// Knobs (also as convsim stdin lines, numbers in hex unless said):
//   selftest WORD [MS]   the self-test word and time (MS decimal)
//   invalid WORD         the invalid-curve word
//   script ADDR W...     a register's script (0x29B, 0x229 or 0x285)
//   silence-at N         no answer to the Nth request from now (N decimal)
//   silence OP           no answer to requests starting with OP
//   short OP [N]         requests starting with OP answer their first N
//                        bytes only (N decimal, 0..2; 2 when left out)
//   selftest-short       the self-test answers one byte only
//   selftest-late        the self-test answers after more than 10 s
//   powerstage-clear     all of these back to their defaults, faults removed
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kavex::sim {

class ConverterModel;

inline constexpr std::uint8_t kCmdSetDcLink = 0x05;
inline constexpr std::uint8_t kCmdPairFirst = 0x26;  // T2-T4
inline constexpr std::uint8_t kCmdPairLast = 0x2B;   // T2-T6
inline constexpr std::uint8_t kCmdPairsOff = 0x2C;
inline constexpr std::uint8_t kCmdPowerStageTest = 0x2D;
inline constexpr std::uint8_t kCmdCurveValidity = 0x2E;  // one byte

inline constexpr std::uint16_t kRegDcLink = 0x29B;
inline constexpr std::uint16_t kRegTotalCurrent = 0x229;
inline constexpr std::uint16_t kRegSlip = 0x285;

// How long the DC link takes to reach a new set value.
inline constexpr double kDcLinkSettleMs = 400.0;
// The self-test time of the late knob: beyond the program's 10 s.
inline constexpr double kSelfTestLateMs = 10500.0;

class PowerStageModel {
 public:
  static bool servesType(const std::string& typeCode);
  static bool isPowerStageCommand(std::uint8_t command);

  // The answer to a request (none: not a power-stage request) and how long
  // after the request it is due.
  struct Answer {
    std::vector<std::uint8_t> bytes;
    double afterMs = 0;
  };
  std::optional<Answer> answer(const std::vector<std::uint8_t>& request);

  // The clock of the DC link (the converter's scaled clock).
  void advance(double dtMs);
  // A live register of the power stage; `spindleCurrent` is the motor
  // current of the spindle (0.01 A). Scripts advance on each read.
  std::optional<std::uint16_t> readRegister(std::uint16_t address, std::uint16_t spindleCurrent);

  std::uint16_t dcLinkSet() const { return dcSet_; }
  // The pair driven now (0x26..0x2B), 0 for none.
  std::uint8_t pairDriven() const { return pair_; }

  std::uint16_t selfTestWord = 0x003F;
  double selfTestMs = 1000;
  std::uint16_t invalidCurves = 0;
  void script(std::uint16_t address, std::vector<std::uint16_t> words) {
    scripts_[address] = {words.begin(), words.end()};
  }

 private:
  void setTarget(double target);
  std::uint16_t dcSet_ = 0;
  std::uint8_t pair_ = 0;
  double dcActual_ = 0;
  double dcFrom_ = 0;
  double dcTarget_ = 0;
  double dcElapsed_ = 0;
  std::map<std::uint16_t, std::deque<std::uint16_t>> scripts_;
};

// True when the line's first word is a power-stage knob.
bool isPowerStageLine(const std::string& line);
// Applies a power-stage knob to the model (faults go to the model's fault
// list); false (and why) for a bad line or a converter without power stage.
bool applyPowerStageLine(ConverterModel& model, const std::string& line, std::string* error = nullptr);

}  // namespace kavex::sim
