/*
 * Simulates the answers of a logic board's test firmware. answer reads a three-byte request as an
 * opcode and a big-endian value, and works out a natural word from the family's rules, stored set
 * values, key words and offsets. wordFor may replace that word with the next scripted word or the
 * knob's fixed word, and the knobs can then silence, shorten, rebrand or delay the reply. command
 * turns text lines into the same knob, script, offset, ADC and key state that answer reads. That
 * state lasts across requests: output opcodes store values that later ADC blocks use, and each
 * answer uses up one script word.
 */
#include "testmode_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model_helpers.h"
#include "sim_commands.h"

namespace kavex::sim {

namespace {

constexpr std::uint8_t kKeyStart = 0xF0;
constexpr std::uint8_t kKeyStop = 0xF1;
constexpr std::uint8_t kOut1 = 0xE8;
constexpr std::uint8_t kOut2 = 0xE9;
constexpr std::uint8_t kOut3OrAdc = 0xEA;
constexpr double kClosingSplitMs = 200;

// Rounds, then clamps to 16 bits: −3.2 gives 0 and 70000 gives 65535.
std::uint16_t clampWord(double w) { return static_cast<std::uint16_t>(std::clamp(std::lround(w), 0L, 65535L)); }

// The whole string must be used and the result finite: "1.5" passes, while "1.5V" and "inf" fail.
bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

// Trailing text fails; "EF" gives 239 and "6F00" gives 28416.
bool parseHex(const std::string& s, unsigned long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoul(s.c_str(), &end, 16);
  return *end == '\0';
}

}  // namespace

// Replaces any earlier script for the opcode.
void TestBoardModel::script(std::uint8_t op, std::vector<std::uint16_t> words) { scripts_[op] = std::move(words); }

double TestBoardModel::offset(int channel) const {
  const auto it = offsets_.find(channel);
  return it == offsets_.end() ? 0.0 : it->second;
}

std::uint16_t TestBoardModel::setValue(std::uint8_t op) const {
  const auto it = setValues_.find(op);
  return it == setValues_.end() ? 0 : it->second;
}

// The order is the next script word (used up), then the knob's fixed word, then the natural word.
// "script EE 0 0 3" answers 0, 0, 3, and after that the knob word or the natural word.
std::uint16_t TestBoardModel::wordFor(std::uint8_t op, std::uint16_t natural) {
  auto s = scripts_.find(op);
  if (s != scripts_.end() && !s->second.empty()) {
    const std::uint16_t w = s->second.front();
    s->second.erase(s->second.begin());
    return w;
  }
  const auto k = knobs_.find(op);
  if (k != knobs_.end() && k->second.word) return *k->second.word;
  return natural;
}

std::vector<std::uint8_t> TestBoardModel::adcBlock() const {
  // Inputs 0..3 see output 1's reference (value / 30 V), 4..7 output 2's
  // (value / 25.5 V).
  const double ref1 = setValue(kOut1) / 30.0;
  const double ref2 = setValue(kOut2) / 25.5;
  std::vector<std::uint8_t> out;
  for (int n = 0; n < 8; ++n) {
    const auto fixed = adcVolts_.find(n);
    // Example: E8 set to 600 gives ref1 of 20 V. Input 0 at 40 V full scale is 20·4095/40 =
    // 2047.5, read as 2048, and input 2 at 20 V full scale reads 4095.
    const double volts = (fixed != adcVolts_.end() ? fixed->second : (n < 4 ? ref1 : ref2)) + offset(n);
    const double fullScale = n < 2 ? 40.0 : 20.0;
    const std::uint16_t w = clampWord(volts * 4095.0 / fullScale);
    out.insert(out.end(), {kOut3OrAdc, lo(w), hi(w)});
  }
  return out;
}

std::vector<TimedBytes> TestBoardModel::answer(const std::vector<std::uint8_t>& request) {
  // A request shorter than three bytes gets no pieces at all.
  if (request.size() < 3) return {};
  const std::uint8_t op = request[0];
  const std::uint16_t value = static_cast<std::uint16_t>((request[1] << 8) | request[2]);
  // The knob is copied; when count finds it, operator[] inserts nothing.
  const OpcodeKnob knob = knobs_.count(op) ? knobs_[op] : OpcodeKnob{};

  std::vector<std::uint8_t> reply;
  if (family_ == BoardFamily::First && op == kOut3OrAdc) {
    reply = adcBlock();
    const auto k = knobs_.find(op);
    // A fixed word or a pending script replaces all eight readings; the whole block uses up only
    // one script word.
    if ((k != knobs_.end() && k->second.word) || (scripts_.count(op) && !scripts_[op].empty())) {
      const std::uint16_t w = wordFor(op, 0);
      // Input n's lo and hi sit at positions 3n+1 and 3n+2, after its EA byte.
      for (int n = 0; n < 8; ++n) reply[std::size_t(3 * n + 1)] = lo(w), reply[std::size_t(3 * n + 2)] = hi(w);
    }
  } else {
    std::uint16_t natural = 0;
    if (op == kKeyStart) {
      natural = keysAtStart;
    } else if (op == kKeyStop) {
      natural = keysSeen;
    } else if (op == kOut1 || op == kOut2 || (op == kOut3OrAdc && family_ == BoardFamily::Second)) {
      setValues_[op] = value;
      if (family_ == BoardFamily::Second) natural = clampWord(value + offset(op) * 4095.0 / 10.0);
    } else if (family_ == BoardFamily::Second && op >= 0xE3 && op <= 0xE7) {
      // A quarter of the value plus the offset at 4095 per 40 V: value 2000 with no offset gives
      // 500.
      natural = clampWord(value / 4 + offset(op) * 4095.0 / 40.0);
    }
    const std::uint16_t w = wordFor(op, natural);
    reply = {op, lo(w), hi(w)};
  }
  // Silence is applied after the reply is built, so a silenced opcode still stores its set value
  // and uses up a script word. A silenced F0 also sends no closing frame.
  if (knob.silent) return {};
  if (knob.firstByte && !reply.empty()) reply[0] = *knob.firstByte;
  // Keeps the first two bytes: opcode and lo, or EA and input 0's lo for an ADC block.
  if (knob.twoBytes && reply.size() > 2) reply.resize(2);

  std::vector<TimedBytes> out{{knob.delayMs, reply}};
  if (op == kKeyStart && closingFrame) {
    // The closing frame is timed from F0's own delay: with a 100 ms delay and 300 ms closing it
    // goes at 400 ms, and when split the F1 byte goes at 400 ms and lo/hi at 600 ms.
    const double at = knob.delayMs + closingAfterMs;
    const std::vector<std::uint8_t> frame{kKeyStop, lo(keysSeen), hi(keysSeen)};
    if (closingSplit) {
      out.push_back({at, {frame[0]}});
      out.push_back({at + kClosingSplitMs, {frame[1], frame[2]}});
    } else {
      out.push_back({at, frame});
    }
  }
  return out;
}

bool TestBoardModel::command(const std::string& line, std::string* error) {
  const CommandWords words = splitCommand(line);
  const std::string& verb = words.verb;
  const std::vector<std::string>& args = words.args;
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ": " + line;
    return false;
  };
  auto opcodeArg = [&](std::uint8_t& op) {
    unsigned long v = 0;
    if (args.empty() || !parseHex(args[0], v) || v > 0xFF) return false;
    op = static_cast<std::uint8_t>(v);
    return true;
  };
  std::uint8_t op = 0;
  unsigned long v = 0;
  // A blank line is accepted and changes nothing.
  if (verb.empty()) return true;
  if (verb == "clear") {
    knobs_.clear();
    scripts_.clear();
    offsets_.clear();
    adcVolts_.clear();
    return true;
  }
  if (verb == "silence" || verb == "short") {
    if (!opcodeArg(op)) return fail("needs an opcode");
    (verb == "silence" ? knobs_[op].silent : knobs_[op].twoBytes) = true;
    return true;
  }
  if (verb == "byte0" || verb == "word") {
    if (!opcodeArg(op) || args.size() < 2 || !parseHex(args[1], v) || v > 0xFFFF)
      return fail("needs an opcode and a hex value");
    if (verb == "byte0") knobs_[op].firstByte = static_cast<std::uint8_t>(v);
    else knobs_[op].word = static_cast<std::uint16_t>(v);
    return true;
  }
  if (verb == "delay") {
    double ms = 0;
    if (!opcodeArg(op) || args.size() < 2 || !parseDouble(args[1], ms) || ms < 0)
      return fail("needs an opcode and milliseconds");
    knobs_[op].delayMs = ms;
    return true;
  }
  if (verb == "script") {
    if (!opcodeArg(op)) return fail("needs an opcode");
    std::vector<std::uint16_t> words;
    // A script with no words is stored empty, and wordFor skips it.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (!parseHex(args[i], v) || v > 0xFFFF) return fail("bad word");
      words.push_back(static_cast<std::uint16_t>(v));
    }
    script(op, words);
    return true;
  }
  if (verb == "offset" || verb == "adc") {
    if (args.size() < 2) return fail("needs a channel and volts");
    unsigned long ch = 0;
    // First family: ADC input 0..7 (decimal); second: an opcode (hex).
    double volts = 0;
    // Channels are parsed as hex: ADC inputs 0..7 read the same in either base, and an opcode such
    // as EA gives 234.
    if (!parseHex(args[0], ch) || !parseDouble(args[1], volts)) return fail("bad channel or volts");
    if (verb == "offset") setOffset(static_cast<int>(ch), volts);
    else setAdcVolts(static_cast<int>(ch), volts);
    return true;
  }
  if (verb == "keys") {
    unsigned long atStart = 0;
    unsigned long seen = 0;
    if (args.size() < 2 || !parseHex(args[0], atStart) || !parseHex(args[1], seen)) return fail("needs two hex words");
    keysAtStart = static_cast<std::uint16_t>(atStart);
    keysSeen = static_cast<std::uint16_t>(seen);
    return true;
  }
  if (verb == "closing") {
    if (args.empty()) return fail("needs milliseconds or never");
    if (args[0] == "never") {
      closingFrame = false;
      return true;
    }
    double ms = 0;
    if (!parseDouble(args[0], ms) || ms < 0) return fail("bad milliseconds");
    closingFrame = true;
    closingAfterMs = ms;
    // Only a second word of exactly "split" splits the frame; any other second word leaves it
    // whole.
    closingSplit = args.size() > 1 && args[1] == "split";
    return true;
  }
  return fail("unknown command");
}

}  // namespace kavex::sim
