/*
 * Parses convsim's standard-input command lines and applies them to a ConverterModel.
 * applyCommandLine reads the verb and at most three more words. Delivery and stray lines are split
 * again in full with splitCommand and passed to helpers. Those helpers copy the model's
 * LineDelivery, change the copy and store it with setDelivery only on success, so a rejected line
 * leaves the model as it was. A rejected line puts the reason and the line in *error.
 */
#include "sim_commands.h"

#include <sstream>

namespace kavex::sim {

namespace {
// Takes at most six characters, all of which stoul must use in base 16, with a value of at most
// 0xFFFF. For example "29B" gives 0x29B, but "12G" fails because only two of its three characters
// are used. On failure `out` is left untouched.
bool hexWord(const std::string& text, std::uint16_t& out) {
  if (text.empty() || text.size() > 6) return false;
  std::size_t used = 0;
  unsigned long v = 0;
  try {
    v = std::stoul(text, &used, 16);
  } catch (...) {
    return false;
  }
  if (used != text.size() || v > 0xFFFF) return false;
  out = static_cast<std::uint16_t>(v);
  return true;
}

// A decimal number (fractions allowed) in [lo, hi].
bool decimal(const std::string& text, double lo, double hi, double& out) {
  if (text.empty()) return false;
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  // The negated range test also turns away a parsed "nan", since every comparison with NaN is
  // false.
  if (used != text.size() || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

// delivery as-sent | bytes | split [MIN MAX]
bool applyDelivery(ConverterModel& model, const std::vector<std::string>& args) {
  LineDelivery d = model.delivery();
  if (args.size() == 1 && args[0] == "as-sent") {
    d.pieces = LineDelivery::Pieces::AsSent;
  } else if (args.size() == 1 && args[0] == "bytes") {
    d.pieces = LineDelivery::Pieces::ByteByByte;
  } else if (!args.empty() && args[0] == "split" && (args.size() == 1 || args.size() == 3)) {
    d.pieces = LineDelivery::Pieces::Split;
    // These defaults are set again each time, so a bare "split" goes back to 1..20 even after
    // "split 5 50".
    d.gapMinMs = 1;
    d.gapMaxMs = 20;
    // The maximum's lower bound is the minimum just parsed, so "split 10 5" is rejected.
    if (args.size() == 3 && (!decimal(args[1], 0, 1000, d.gapMinMs) || !decimal(args[2], d.gapMinMs, 1000, d.gapMaxMs)))
      return false;
  } else {
    return false;
  }
  model.setDelivery(d);
  return true;
}

// stray before|behind BYTE [EVERY [MS [TAIL_MIN TAIL_MAX]]] | stray off
bool applyStray(ConverterModel& model, const std::vector<std::string>& args) {
  LineDelivery d = model.delivery();
  if (args.size() == 1 && args[0] == "off") {
    d.stray = LineDelivery::Stray::None;
    model.setDelivery(d);
    return true;
  }
  // Allowed word counts are 2, 3, 4 and 6; five words would give a tail minimum with no maximum.
  if (args.size() < 2 || args.size() == 5 || args.size() > 6 || (args[0] != "before" && args[0] != "behind"))
    return false;
  std::uint16_t byte = 0;
  double every = 1, gap = 0, tailMin = 0, tailMax = 0;
  if (!hexWord(args[1], byte) || byte > 0xFF) return false;
  // EVERY may be a fraction but is truncated when stored, so "2.5" gives every second answer.
  if (args.size() >= 3 && !decimal(args[2], 1, 1000000, every)) return false;
  if (args.size() >= 4 && !decimal(args[3], 0, 1000, gap)) return false;
  // Tail times are accepted only with "before".
  if (args.size() == 6 &&
      (args[0] != "before" || !decimal(args[4], 0, 1000, tailMin) || !decimal(args[5], tailMin, 1000, tailMax)))
    return false;
  d.stray = args[0] == "before" ? LineDelivery::Stray::Before : LineDelivery::Stray::Behind;
  d.strayByte = static_cast<std::uint8_t>(byte);
  d.strayEvery = static_cast<int>(every);
  d.strayGapMs = gap;
  d.strayTailMinMs = tailMin;
  d.strayTailMaxMs = tailMax;
  model.setDelivery(d);
  return true;
}
}  // namespace

// An empty or all-blank line gives an empty verb and no arguments.
CommandWords splitCommand(const std::string& line) {
  std::istringstream in(line);
  CommandWords w;
  in >> w.verb;
  for (std::string a; in >> a;) w.args.push_back(a);
  return w;
}

bool isConverterCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  return verb == "reg" || verb == "unreg" || verb == "error" || verb == "noreply" || verb == "noise" ||
         verb == "delivery" || verb == "stray";
}

bool applyCommandLine(ConverterModel& model, const std::string& line, std::string* error) {
  std::istringstream in(line);
  std::string verb, a, b, rest;
  in >> verb >> a >> b >> rest;
  std::uint16_t x = 0, y = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ": " + line;
    return false;
  };
  if (verb == "delivery") {
    if (!applyDelivery(model, splitCommand(line).args)) return fail("delivery needs as-sent, bytes or split [MIN MAX]");
    return true;
  }
  if (verb == "stray") {
    if (!applyStray(model, splitCommand(line).args))
      return fail("stray needs before|behind BYTE [EVERY [MS [TAIL_MIN TAIL_MAX]]], or off");
    return true;
  }
  if (!rest.empty()) return fail("too many words");
  if (verb == "reg") {
    if (!hexWord(a, x) || !hexWord(b, y)) return fail("reg needs ADDR VALUE in hex");
    model.setRegister(x, y);
  } else if (verb == "unreg") {
    if (!hexWord(a, x) || !b.empty()) return fail("unreg needs ADDR in hex");
    // Both the fixed value and the silence are removed, so the register answers with its live
    // value again.
    model.clearRegister(x);
    model.setRegisterSilent(x, false);
  } else if (verb == "error") {
    if (!hexWord(a, x) || !b.empty()) return fail("error needs VALUE in hex");
    model.spindle().errorWord = x;
  } else if (verb == "noreply") {
    if (!hexWord(a, x) || !b.empty()) return fail("noreply needs ADDR in hex");
    model.setRegisterSilent(x, true);
  } else if (verb == "noise") {
    // noise BYTE MS: that byte on the line every MS milliseconds (decimal); MS 0: quiet.
    int ms = -1;
    try {
      std::size_t used = 0;
      // A missing MS word makes stoi throw, which leaves ms at -1 and rejects the line.
      ms = std::stoi(b, &used);
      if (used != b.size()) ms = -1;
    } catch (...) {
      ms = -1;
    }
    if (!hexWord(a, x) || x > 0xFF || ms < 0 || !rest.empty()) return fail("noise needs BYTE in hex and MS");
    model.setLineNoise(static_cast<std::uint8_t>(x), ms);
  } else {
    return fail("unknown command");
  }
  return true;
}

}  // namespace kavex::sim
