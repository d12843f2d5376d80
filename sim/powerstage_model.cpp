/*
 * Models the power stage of the types whose row sets powerStage. It answers the stage's commands,
 * ramps the DC-link voltage toward the last set target, and serves three registers, either live or
 * from scripted values. ConverterModel's hooks forward to it only when the type is served and
 * otherwise answer nullopt, so the converter's own handling applies. Input lines from standard
 * input set its knobs and add faults to the model. A request goes through powerStageAnswer to
 * answer, time goes through advance, and a register read goes through powerStageValue to
 * readRegister.
 */
#include "powerstage_model.h"

#include <algorithm>
#include <cmath>

#include "converter_model.h"
#include "model_helpers.h"
#include "sim_commands.h"

namespace kavex::sim {

namespace {

// The whole text must parse in the given base, with no trailing characters and a value of at most
// max. Empty text and stoul's exceptions both give false.
bool parseNumber(const std::string& text, int base, unsigned long max, unsigned long& out) {
  if (text.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stoul(text, &used, base);
  } catch (...) {
    return false;
  }
  return used == text.size() && out <= max;
}
}  // namespace

// An unknown code gets the default row, whose powerStage is false.
bool PowerStageModel::servesType(const std::string& typeCode) { return typeRow(typeCode).powerStage; }

bool PowerStageModel::isPowerStageCommand(std::uint8_t command) {
  return command == kCmdSetDcLink || (command >= kCmdPairFirst && command <= kCmdCurveValidity);
}

// The ramp restarts from the present voltage, so a new target set mid-ramp continues from there
// instead of jumping.
void PowerStageModel::setTarget(double target) {
  dcFrom_ = dcActual_;
  dcTarget_ = target;
  dcElapsed_ = 0;
}

// nullopt means the request is not the stage's own. The second field of an Answer is selfTestMs
// for the self-test and 0 for everything else.
std::optional<PowerStageModel::Answer> PowerStageModel::answer(const std::vector<std::uint8_t>& request) {
  if (request.empty() || !isPowerStageCommand(request[0])) return std::nullopt;
  const std::uint8_t command = request[0];
  // Curve validity is answered before the length check, so a single command byte is enough for it.
  if (command == kCmdCurveValidity) return Answer{{command, lo(invalidCurves), hi(invalidCurves)}, 0};
  // Every other command needs the command byte and a two-byte word. Any other length gets nullopt.
  if (request.size() != 3) return std::nullopt;
  if (command == kCmdSetDcLink) {
    // The word is little-endian: bytes 0x10 0x0E give 0x0E10, which is 3600 and becomes the new
    // ramp target. The request is echoed back.
    dcSet_ = static_cast<std::uint16_t>(request[1] | (request[2] << 8));
    setTarget(dcSet_);
    return Answer{request, 0};
  }
  if (command == kCmdPairsOff) {
    pair_ = 0;
    setTarget(0);
    return Answer{request, 0};
  }
  if (command == kCmdPowerStageTest) return Answer{{command, lo(selfTestWord), hi(selfTestWord)}, selfTestMs};
  // Any remaining command in the range selects a pair. A nonzero pair_ counts as a driven pair in
  // readRegister.
  pair_ = command;  // 0x26..0x2B
  return Answer{request, 0};
}

void PowerStageModel::advance(double dtMs) {
  // A zero or negative step does nothing, and so does a voltage that has settled.
  if (dtMs <= 0 || dcActual_ == dcTarget_) return;
  dcElapsed_ += dtMs;
  // The ramp is linear: halfway through kDcLinkSettleMs, the voltage lies halfway between its
  // start and the target.
  const double f = std::min(1.0, dcElapsed_ / kDcLinkSettleMs);
  dcActual_ = dcFrom_ + (dcTarget_ - dcFrom_) * f;
  // Snapping to the exact target lets the equality test above stop the ramp despite floating-point
  // error.
  if (f >= 1.0) dcActual_ = dcTarget_;
}

std::optional<std::uint16_t> PowerStageModel::readRegister(std::uint16_t address, std::uint16_t spindleCurrent) {
  // Any other address gives nullopt, so the converter's own register map answers it.
  if (address != kRegDcLink && address != kRegTotalCurrent && address != kRegSlip) return std::nullopt;
  // The front value of a script is removed only while more remain, so the last value repeats. An
  // empty script falls through to the live values.
  if (auto it = scripts_.find(address); it != scripts_.end() && !it->second.empty()) {
    const std::uint16_t v = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return v;
  }
  const auto dc = static_cast<std::uint16_t>(std::lround(dcActual_));
  if (address == kRegDcLink) return dc;
  if (address == kRegTotalCurrent)  // a driven pair loads the DC link: 1 A per 40 V
    return static_cast<std::uint16_t>(spindleCurrent + (pair_ != 0 ? dc / 4 : 0));
  // Without a script, the slip register reads 0.
  return std::uint16_t{0};
}

// ---- the converter's hooks ---------------------------------------------------------

PowerStageModel* ConverterModel::powerStage() {
  // Callers such as applyPowerStageLine test this pointer for null before using the stage.
  return PowerStageModel::servesType(typeCode_) ? &powerStage_ : nullptr;
}

bool ConverterModel::powerStageOneByte(std::uint8_t byte) const {
  return byte == kCmdCurveValidity && PowerStageModel::servesType(typeCode_);
}

std::optional<PowerStageModel::Answer> ConverterModel::powerStageAnswer(const Bytes& request) {
  if (!PowerStageModel::servesType(typeCode_)) return std::nullopt;
  return powerStage_.answer(request);
}

std::optional<std::uint16_t> ConverterModel::powerStageValue(std::uint16_t address) const {
  if (!PowerStageModel::servesType(typeCode_)) return std::nullopt;
  // The converter's extra live value at the total-current address is the spindle's share, or 0
  // when there is none. readRegister adds the pair's load to it.
  const std::uint16_t spindleCurrent = extraLiveValue(kRegTotalCurrent).value_or(0);
  return powerStage_.readRegister(address, spindleCurrent);
}

// ---- knobs ----------------------------------------------------------------------------

bool isPowerStageLine(const std::string& line) {
  // Only the verb is checked here. applyPowerStageLine validates the arguments.
  const std::string verb = splitCommand(line).verb;
  return verb == "selftest" || verb == "invalid" || verb == "script" || verb == "silence-at" || verb == "silence" ||
         verb == "short" || verb == "selftest-short" || verb == "selftest-late" || verb == "powerstage-clear";
}

bool applyPowerStageLine(ConverterModel& model, const std::string& line, std::string* error) {
  const CommandWords words = splitCommand(line);
  const std::string& verb = words.verb;
  const std::vector<std::string>& args = words.args;
  // When error is given, it receives the reason followed by the whole line.
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ": " + line;
    return false;
  };
  PowerStageModel* ps = model.powerStage();
  // Types without a power stage are refused before anything is parsed.
  if (!ps) return fail("this converter type has no power-stage test");
  unsigned long x = 0, y = 0;
  if (verb == "selftest") {
    // WORD is hex up to 0xFFFF and MS is decimal up to 600000. Both are checked before either
    // field changes, so a bad line leaves the stage as it was.
    if (args.empty() || args.size() > 2 || !parseNumber(args[0], 16, 0xFFFF, x))
      return fail("selftest needs WORD [MS]");
    if (args.size() == 2 && !parseNumber(args[1], 10, 600000, y)) return fail("selftest needs WORD [MS]");
    ps->selfTestWord = static_cast<std::uint16_t>(x);
    if (args.size() == 2) ps->selfTestMs = static_cast<double>(y);
  } else if (verb == "invalid") {
    if (args.size() != 1 || !parseNumber(args[0], 16, 0xFFFF, x)) return fail("invalid needs WORD");
    ps->invalidCurves = static_cast<std::uint16_t>(x);
  } else if (verb == "script") {
    if (args.size() < 2 || !parseNumber(args[0], 16, 0xFFFF, x)) return fail("script needs ADDR W...");
    std::vector<std::uint16_t> words;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (!parseNumber(args[i], 16, 0xFFFF, y)) return fail("script needs ADDR W...");
      words.push_back(static_cast<std::uint16_t>(y));
    }
    // The address is checked after the words are parsed. Hex 29B, 229 and 285 are the only
    // addresses readRegister serves.
    if (x != kRegDcLink && x != kRegTotalCurrent && x != kRegSlip) return fail("script takes 29B, 229 or 285");
    ps->script(static_cast<std::uint16_t>(x), std::move(words));
  } else if (verb == "silence-at") {
    // N is decimal from 1 to 1000000, and the fault fires once, on the Nth request.
    if (args.size() != 1 || !parseNumber(args[0], 10, 1000000, x) || x == 0) return fail("silence-at needs N");
    model.addFault(
        {.when = Fault::When::NthRequest, .match = static_cast<int>(x), .what = Fault::What::NoReply, .times = 1});
  } else if (verb == "silence") {
    if (args.size() != 1 || !parseNumber(args[0], 16, 0xFF, x)) return fail("silence needs OP");
    model.addFault({.when = Fault::When::Command, .match = static_cast<int>(x), .what = Fault::What::NoReply});
  } else if (verb == "short") {
    if (args.empty() || args.size() > 2 || !parseNumber(args[0], 16, 0xFF, x)) return fail("short needs OP [N]");
    // N defaults to 2 and may be 0 to 2. It becomes the value of the SilenceAfter fault for
    // command OP.
    y = 2;
    if (args.size() == 2 && !parseNumber(args[1], 10, 2, y)) return fail("short needs OP [N], N at most 2");
    model.addFault({.when = Fault::When::Command,
                    .match = static_cast<int>(x),
                    .what = Fault::What::SilenceAfter,
                    .value = static_cast<int>(y)});
  } else if (verb == "selftest-short") {
    if (!args.empty()) return fail("selftest-short takes nothing");
    // This is the same as short with the self-test command and N set to 1.
    model.addFault(
        {.when = Fault::When::Command, .match = kCmdPowerStageTest, .what = Fault::What::SilenceAfter, .value = 1});
  } else if (verb == "selftest-late") {
    if (!args.empty()) return fail("selftest-late takes nothing");
    // Only the answer delay changes; the self-test word stays.
    ps->selfTestMs = kSelfTestLateMs;
  } else if (verb == "powerstage-clear") {
    if (!args.empty()) return fail("powerstage-clear takes nothing");
    // The knobs return to these values and all three scripts are emptied, then the model's faults
    // are cleared.
    ps->selfTestWord = 0x003F;
    ps->selfTestMs = 1000;
    ps->invalidCurves = 0;
    ps->script(kRegDcLink, {});
    ps->script(kRegTotalCurrent, {});
    ps->script(kRegSlip, {});
    model.clearFaults();
  } else {
    return fail("unknown power-stage line");
  }
  return true;
}

}  // namespace kavex::sim
