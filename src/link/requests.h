#pragma once
// The converter's requests in one place: every command byte the program
// sends, the reply bytes it judges, and the requests built from them.
//
// A request is three bytes: the command and two bytes of argument (a word
// low byte first, a configuration key, or a boot-loader address high byte
// first). Windows and their logic never write the link's request buffer or
// the port themselves: they hand a Request, or a command byte alone (bytes 1
// and 2 stay as the previous request left them, as some requests of the
// converter expect), to one of the link's whole exchanges
// (ConverterLink::Exchange, Command, ReadWord, ...).
#include <array>
#include <cstdint>

#include "common/configkeys.h"

namespace kavex {

// ---- the general protocol ---------------------------------------------------------
inline constexpr std::uint8_t kCmdSetSpeed = 0x01;  // also the probe of the older generation
inline constexpr std::uint8_t kCmdSetDcLinkVoltage = 0x05;
inline constexpr std::uint8_t kCmdIdentify = 0x06;
inline constexpr std::uint8_t kCmdSetPassword = 0x08;
inline constexpr std::uint8_t kCmdReadWord = 0x0C;
inline constexpr std::uint8_t kCmdEnterConfig = 0x10;
inline constexpr std::uint8_t kCmdEnterBootLoader = 0x11;
inline constexpr std::uint8_t kCmdAutomaticMode = 0x12;
inline constexpr std::uint8_t kCmdOpenRowWrite = 0x15;
inline constexpr std::uint8_t kCmdOpenOptionsWrite = 0x16;
inline constexpr std::uint8_t kCmdOpenPointWrite = 0x17;
inline constexpr std::uint8_t kCmdCloseWrite = 0x19;
inline constexpr std::uint8_t kCmdWriteBlock = 0x22;
inline constexpr std::uint8_t kCmdReadBlock = 0x23;
inline constexpr std::uint8_t kCmdStartSpindle = 0x24;  // '$'
inline constexpr std::uint8_t kCmdStopSpindle = 0x25;   // '%'
// The power stage's transistor pairs, "all off", its self-test and the
// curve validity query (one byte).
inline constexpr std::uint8_t kCmdPairT2T4 = 0x26;            // '&'
inline constexpr std::uint8_t kCmdPairT3T4 = 0x27;            // '''
inline constexpr std::uint8_t kCmdPairT3T5 = 0x28;            // '('
inline constexpr std::uint8_t kCmdPairT1T5 = 0x29;            // ')'
inline constexpr std::uint8_t kCmdPairT1T6 = 0x2A;            // '*'
inline constexpr std::uint8_t kCmdPairT2T6 = 0x2B;            // '+'
inline constexpr std::uint8_t kCmdPairsOff = 0x2C;            // ','
inline constexpr std::uint8_t kCmdPowerStageTest = 0x2D;      // '-'
inline constexpr std::uint8_t kCmdQueryCurveValidity = 0x2E;  // '.'

// ---- a logic board's test firmware: what the link must know of it ---------------------
// The requests that stop something on the board (link/stoprequests.h); the
// rest of the test firmware's requests are production/testmode.h's.
inline constexpr std::uint8_t kTestCmdKeyTestStop = 0xF1;
inline constexpr std::uint8_t kTestCmdSetOutputs = 0xEF;
inline constexpr std::uint8_t kTestCmdSpindleIo = 0xEE;
inline constexpr std::uint8_t kTestCmdChopperOff = 0xDF;
inline constexpr std::uint8_t kTestCmdBridgeStop = 0xDD;
// A switching or checking request ends with this byte.
inline constexpr std::uint8_t kTestFrameEnd = 0x0D;
// The output pattern that releases every relay and output the test drives.
inline constexpr std::uint8_t kTestOutputsReleased = 31;

// ---- the boot loaders ------------------------------------------------------------------
// Row loader (keyed requests carry the configuration key).
inline constexpr std::uint8_t kBootCmdReadFlash = 0x10;
inline constexpr std::uint8_t kBootCmdEnter = kCmdEnterBootLoader;
inline constexpr std::uint8_t kBootCmdProgramMode = 0x12;
inline constexpr std::uint8_t kBootCmdResetAndRun = 0x14;
inline constexpr std::uint8_t kBootCmdIdentifyDevice = 0x15;
inline constexpr std::uint8_t kBootCmdErase = 0x17;
inline constexpr std::uint8_t kBootCmdWriteRow = 0x33;
inline constexpr std::uint8_t kBootCmdFinishRows = 0x44;
inline constexpr std::uint8_t kBootUnkeyed = 0x55;  // [55 55 55]: the loader without a key
// Echo loader: the login byte.
inline constexpr std::uint8_t kEchoCmdLogin = 0x0D;

// ---- replies ---------------------------------------------------------------------------
inline constexpr std::uint8_t kReplyAck = 0x4A;  // 'J'
inline constexpr std::uint8_t kReplyConfigOk = 0xD0;
inline constexpr std::uint8_t kReplyOldGeneration = 0xC1;
inline constexpr std::uint8_t kReplyIdentFirst = '0';
inline constexpr std::uint8_t kReplyBootLoader = 0x3C;  // '<'

// ---- requests --------------------------------------------------------------------------
using Request = std::array<std::uint8_t, 3>;

namespace req {

// [command, low byte, high byte] of `word`.
constexpr Request Word(std::uint8_t command, std::uint16_t word) {
  return {command, static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}
// [command, key byte 1, key byte 2].
constexpr Request Keyed(std::uint8_t command, ConfigKey key) { return {command, key[0], key[1]}; }

constexpr Request Identify() { return {kCmdIdentify, 0, 0}; }
constexpr Request SetSpeed(std::uint16_t value) { return Word(kCmdSetSpeed, value); }
constexpr Request ReadWord(std::uint16_t address) { return Word(kCmdReadWord, address); }
constexpr Request SetPassword(std::uint16_t value) { return Word(kCmdSetPassword, value); }
constexpr Request ReadBlock(int block) { return Word(kCmdReadBlock, static_cast<std::uint16_t>(block)); }
constexpr Request WriteBlock(int address) { return Word(kCmdWriteBlock, static_cast<std::uint16_t>(address)); }
constexpr Request EnterConfig(ConfigKey key) { return Keyed(kCmdEnterConfig, key); }
constexpr Request EnterBootLoader(ConfigKey key) { return Keyed(kCmdEnterBootLoader, key); }
// A boot-loader row: [33 high low] of the row's address.
constexpr Request BootWriteRow(std::uint16_t address) {
  return {kBootCmdWriteRow, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF)};
}

}  // namespace req

}  // namespace kavex
