#pragma once
// The requests of a logic board's test firmware and how their replies are
// read and judged. No windows here: frames, scalings, judging rules and the
// key test's texts, shared by both logic-board test windows.
//
// Every request is three bytes. A switching or checking request carries the
// output pattern and the terminator 0x0D; an analog value goes high byte
// first without a terminator. A reply echoes the opcode in byte 0 and holds
// a 16-bit word in bytes 1 (low) and 2 (high).
#include <QString>
#include <array>
#include <cstdint>

#include "link/requests.h"

namespace kavex::testmode {

using Frame = std::array<std::uint8_t, 3>;

// Opcodes of the test firmware. Its presence check is the general protocol's
// set-speed request (kCmdSetSpeed).
inline constexpr std::uint8_t TestCmdKeyTestStop = kTestCmdKeyTestStop;
inline constexpr std::uint8_t TestCmdKeyTestStart = 0xF0;
inline constexpr std::uint8_t TestCmdSetOutputs = kTestCmdSetOutputs;
inline constexpr std::uint8_t TestCmdSpindleIo = kTestCmdSpindleIo;
inline constexpr std::uint8_t TestCmdFieldPlateInput = 0xED;
inline constexpr std::uint8_t TestCmdPtcInput = 0xEC;
inline constexpr std::uint8_t TestCmdDigitalInputs = 0xEB;
inline constexpr std::uint8_t TestCmdReadAdc = 0xEA;        // first family: eight ADC inputs
inline constexpr std::uint8_t TestCmdSetAnalogOut3 = 0xEA;  // second family
inline constexpr std::uint8_t TestCmdSetAnalogOut2 = 0xE9;
inline constexpr std::uint8_t TestCmdSetAnalogOut1 = 0xE8;
inline constexpr std::uint8_t TestCmdAdcIn7 = 0xE7;
inline constexpr std::uint8_t TestCmdAdcIn6 = 0xE6;
inline constexpr std::uint8_t TestCmdAdcIn5 = 0xE5;
inline constexpr std::uint8_t TestCmdAdcIn3 = 0xE4;
inline constexpr std::uint8_t TestCmdAdcIn4 = 0xE3;
inline constexpr std::uint8_t TestCmdPdpInt = 0xE2;
inline constexpr std::uint8_t TestCmdChopperTest = 0xE1;
inline constexpr std::uint8_t TestCmdChopperOn = 0xE0;
inline constexpr std::uint8_t TestCmdChopperOff = kTestCmdChopperOff;
inline constexpr std::uint8_t TestCmdBridgeStart = 0xDE;
inline constexpr std::uint8_t TestCmdBridgeStop = kTestCmdBridgeStop;

inline constexpr std::uint8_t kTerminator = kTestFrameEnd;
inline constexpr std::uint8_t ReplyOldGeneration = 0xC1;
inline constexpr std::uint8_t kOutputsReleased = kTestOutputsReleased;  // every relay released
inline constexpr std::uint8_t kOutputsEnergised = 224;                  // every relay energised

// Time-outs given to the primitive, in milliseconds.
inline constexpr int kTimeoutShort = 100;      // presence, keys, outputs, spindle I/O, bridge
inline constexpr int kTimeoutField = 1000;     // field plate
inline constexpr int kTimeoutPtc = 500;        // PTC, digital inputs
inline constexpr int kTimeoutAdcBlock = 1000;  // each of the three block reads
inline constexpr int kTimeoutAnalogSecond = 200;
inline constexpr int kTimeoutAnalogFirst = 2000;
inline constexpr int kTimeoutPdpSingleFirst = 8000;
inline constexpr int kTimeoutPdp = 1000;  // second family's single test, every circle step
inline constexpr int kTimeoutChopper = 1000;

enum class Family { First, Second };

// The request time-out of an opcode (the single PDP Int test of the first
// family waits longer: kTimeoutPdpSingleFirst).
int TimeoutOf(std::uint8_t opcode, Family family);

// [op, data, 0D]
Frame TestModeFrame(std::uint8_t opcode, std::uint8_t data);
// [op, value bits 15..8, value bits 7..0]
Frame TestValueFrame(std::uint8_t opcode, std::uint16_t value);
// [01, 00, 00]
Frame PresenceFrame();

// The reply's 16-bit word: byte 1 + 256 × byte 2.
inline std::uint16_t ReplyWord(const std::uint8_t* reply) {
  return static_cast<std::uint16_t>(reply[1] | (reply[2] << 8));
}

// The echo rule: answered and byte 0 is the opcode that was sent.
inline bool EchoOk(bool answered, const std::uint8_t* reply, std::uint8_t opcode) {
  return answered && reply[0] == opcode;
}
// The presence check: answered with 0xC1.
inline bool PresenceOk(bool answered, const std::uint8_t* reply) { return answered && reply[0] == ReplyOldGeneration; }
// The block ADC read: answered and 0xEA at 0, 3, ..., 21.
bool AdcBlockOk(bool answered, const std::uint8_t* reply);
// Input n (0..7) of the block ADC reply: bytes 3n + 1 (low) and 3n + 2 (high).
std::uint16_t AdcBlockWord(const std::uint8_t* reply, int input);

// Set values. A negative voltage is sent as 0.
// Second family: trunc(min(U × 4095 / 10, 4095)).
std::uint16_t SecondSetValue(double volts);
// First family: output 1 trunc(U × 30) at most 300, output 2 trunc(U × 25.5) at most 255.
std::uint16_t FirstSetValueOut1(double volts);
std::uint16_t FirstSetValueOut2(double volts);

// Readings in volts.
double SecondOutputVolts(std::uint16_t w);         // w × 10 / 4095
double SecondAdcVolts(std::uint16_t w);            // w × 40 / 4095
double FirstAdcVolts(int input, std::uint16_t w);  // inputs 0, 1: w × 40 / 4095; 2..7: w × 20 / 4095

// Judging.
inline constexpr double kToleranceOutput = 0.05;
inline constexpr double kToleranceAdc = 0.2;
// Second family: fails when |measured − U| > T (equality passes).
bool SecondFails(double measured, double setVolts, double tolerance);
// First family: fails when (measured − R)² ≥ T² (equality fails).
bool FirstAdcFails(double measured, double reference);

// Key test.
inline constexpr std::uint16_t TestKeyStop = 0x100;
inline constexpr std::uint16_t TestKeyStart = 0x200;
inline constexpr std::uint16_t TestKeyUp = 0x400;
inline constexpr std::uint16_t TestKeyDown = 0x800;
inline constexpr std::uint16_t TestKeyEnter = 0x2000;
inline constexpr std::uint16_t TestKeyMenu = 0x4000;
inline constexpr std::uint16_t TestKeysAll = 0x6F00;

struct KeyInfo {
  std::uint16_t bit;
  const char* text;   // in messages
  const char* label;  // objectName of its label
};
// In message order: Stop, Start, UP, Down, Enter, Menu.
extern const std::array<KeyInfo, 6> kKeys;

// "Taste Stop,Taste Menu," ... for the keys whose bit is set in `bits`.
QString KeyTexts(std::uint16_t bits);
// The keys test passes only for exactly TestKeysAll.
inline bool KeysPass(std::uint16_t word) { return word == TestKeysAll; }

// Fixed texts.
inline constexpr const char* kRs232Text = "RS232 Fehler, falsche oder keine Antwort vom Umformer !";
inline constexpr const char* kRs232Caption = "Error !";

}  // namespace kavex::testmode
