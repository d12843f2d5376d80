#include "sim_commands.h"

#include <sstream>

namespace kavex::sim {

namespace {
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
}  // namespace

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
  return verb == "reg" || verb == "unreg" || verb == "error" || verb == "noreply" || verb == "noise";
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
  if (!rest.empty()) return fail("too many words");
  if (verb == "reg") {
    if (!hexWord(a, x) || !hexWord(b, y)) return fail("reg needs ADDR VALUE in hex");
    model.setRegister(x, y);
  } else if (verb == "unreg") {
    if (!hexWord(a, x) || !b.empty()) return fail("unreg needs ADDR in hex");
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
