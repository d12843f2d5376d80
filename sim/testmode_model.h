#pragma once
// The test firmware of a logic board, as the board's serial line shows it.
//
// The board is an older-generation converter (presence request 01 00 00 →
// C1 00 00, block reads and writes as usual) whose test firmware also takes
// the test requests 0xDD..0xF1. Each is three bytes; the board answers
// [op, lo, hi] with the word of the opcode's script (default 0):
//   first family (0873):  EA → eight [EA lo hi], one per ADC input 0..7, from
//                         a volts table (default: the references that E8 and
//                         E9 set; inputs 0, 1 at 40 V, 2..7 at 20 V full scale)
//   second family (0918): E8, E9, EA read back the value set (w = value);
//                         E3..E7 read back a quarter of the reference (w = value / 4)
//   F0: the keys already down, then unasked [F1 lo hi] with the keys seen
//       (default 0x6F00 after 300 ms), optionally split 1 + 2 bytes 200 ms apart.
// Knobs per opcode: silence, a 2-byte reply, another byte 0, a fault word, a
// delay. Offsets in volts per analog channel (first family: ADC input 0..7;
// second family: the opcode E3..EA).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kavex::sim {

enum class BoardFamily { First, Second };

// One piece of an answer: bytes that go out `afterMs` after the request.
struct TimedBytes {
  double afterMs = 0;
  std::vector<std::uint8_t> bytes;
};

struct OpcodeKnob {
  bool silent = false;
  bool twoBytes = false;
  std::optional<std::uint8_t> firstByte;  // another byte 0
  std::optional<std::uint16_t> word;      // the word of every answer (a fault word)
  double delayMs = 0;
};

class TestBoardModel {
 public:
  explicit TestBoardModel(BoardFamily family = BoardFamily::First) : family_(family) {}
  BoardFamily family() const { return family_; }

  static bool isTestOpcode(std::uint8_t op) { return op >= 0xDD && op <= 0xF1; }
  // The answer to a test request (none for a silent opcode).
  std::vector<TimedBytes> answer(const std::vector<std::uint8_t>& request);

  // Knobs.
  OpcodeKnob& knob(std::uint8_t op) { return knobs_[op]; }
  // Words answered one after the other for this opcode; afterwards the
  // knob's word (or 0).
  void script(std::uint8_t op, std::vector<std::uint16_t> words);
  void setOffset(int channel, double volts) { offsets_[channel] = volts; }
  // First family: fixed volts of an ADC input instead of its reference.
  void setAdcVolts(int input, double volts) { adcVolts_[input] = volts; }
  std::uint16_t keysAtStart = 0;
  std::uint16_t keysSeen = 0x6F00;
  double closingAfterMs = 300;
  bool closingSplit = false;
  bool closingFrame = true;  // false: the board never sends it

  // Applies one command line (convsim's stdin), e.g. "silence EF",
  // "short EF", "byte0 EF 55", "word EE 1", "delay ED 300", "script EE 0 0 3",
  // "offset 3 0.3", "adc 2 1.5", "keys 0000 6F00", "closing 300 split",
  // "closing never", "clear". Returns false (and says why) for a bad line.
  bool command(const std::string& line, std::string* error = nullptr);

  // What the analog outputs were set to (raw values), for tests.
  std::uint16_t setValue(std::uint8_t op) const;

 private:
  std::uint16_t wordFor(std::uint8_t op, std::uint16_t natural);
  std::vector<std::uint8_t> adcBlock() const;
  double offset(int channel) const;

  BoardFamily family_;
  std::map<std::uint8_t, OpcodeKnob> knobs_;
  std::map<std::uint8_t, std::vector<std::uint16_t>> scripts_;
  std::map<int, double> offsets_;
  std::map<int, double> adcVolts_;
  std::map<std::uint8_t, std::uint16_t> setValues_;
};

}  // namespace kavex::sim
