#pragma once
// The converter types the simulator knows, one row each, in one table
// (converter_types.cpp). Every place of the simulator that behaves by type
// asks the row of its type code: `typeRow(code).newerMap`, `.live.motorCurrent`.
//
// The rows say what each converter does on its line; they are written from
// the converters, not taken from the program, so a test that runs a type
// against the simulator checks the program's record of that type. A code
// outside the table gets the row of an older-map converter with nothing of
// its own (the defaults below).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "testmode_model.h"

namespace kavex::sim {

// The type a converter reports when none was chosen.
inline constexpr const char* kDefaultTypeCode = "0875";

// Word addresses of the live registers of one converter type; the defaults
// are the older map's common places.
struct LiveRegisters {
  std::uint16_t status = 0x208;
  std::uint16_t error = 0x206;
  std::optional<std::uint16_t> setSpeed = std::nullopt;  // none: the older map reads the actual speed
  std::uint16_t actualSpeed = 0x270;
  std::uint16_t motorCurrent = 0x290;
  std::uint16_t voltage = 0x2A8;
  std::uint16_t referenceCurrent = 0x228;
  std::uint16_t slip = 0x2B0;
  std::optional<std::uint16_t> deltaPhi = std::nullopt;
};

struct TypeRow {
  const char* code = "";
  // Pages of 256 words (else 128), the status and error words at
  // 0x860/0x85C, and the row boot loader (else the echo loader).
  bool newerMap = false;
  bool ownKey = false;                     // accepts ConfigKeyAlt in every generation
  bool powerStage = false;                 // the small platform's power stage, its total current at 0x229
  BoardFamily board = BoardFamily::First;  // the logic board's test firmware
  LiveRegisters live{};
  // Further words that report the actual speed and the voltage (0: none).
  std::uint16_t actualSpeedAlso[2] = {0, 0};
  std::uint16_t voltageAlso = 0;
  // The I/O words of the service console: the digital inputs and outputs.
  std::uint16_t digitalInputs = 0x03BF;
  std::uint16_t digitalOutputs = 0x025C;
  // The demonstration curves keep vector 0 % in row 12 and the PWM period
  // (µs) at point 14 of row 11 (else the characteristic mode, 1).
  bool vectorCurves = false;
};

// The row of a type code; the default row for a code not in the table.
const TypeRow& typeRow(const std::string& typeCode);
// Every type of the table.
std::span<const TypeRow> allTypeRows();

}  // namespace kavex::sim
