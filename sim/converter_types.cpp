/*
 * Holds the table of converter types and looks a row up by its type code. Rows are built from
 * shared live-register sets and two base rows, kSecondBoard and kNewer, which NamedRow copies
 * under several codes. typeRow scans the table in order and falls back to an all-default row.
 * Every row has static storage, so the references and the span handed out stay valid for the whole
 * run.
 */
#include "converter_types.h"

namespace kavex::sim {

namespace {

// Names every register except deltaPhi, which stays empty unless a row sets it, as 0875 does.
constexpr LiveRegisters kNewerLive{.status = 0x860,
                                   .error = 0x85C,
                                   .setSpeed = 0x890,
                                   .actualSpeed = 0xB78,
                                   .motorCurrent = 0xBB6,
                                   .voltage = 0xBD4,
                                   .referenceCurrent = 0x8A0,
                                   .slip = 0xBE6};
// Fields left out, here status, error, setSpeed and referenceCurrent, keep the older map's
// defaults from LiveRegisters.
constexpr LiveRegisters kSmallLive{.actualSpeed = 0x26D, .motorCurrent = 0x289, .voltage = 0x29E, .slip = 0x2A5};
constexpr LiveRegisters kOwnKeyLive{
    .actualSpeed = 0x26C, .motorCurrent = 0x288, .voltage = 0x28E, .referenceCurrent = 0x22A, .slip = 0x296};
constexpr LiveRegisters kSecondBoardLive{.actualSpeed = 0x275, .motorCurrent = 0x291, .voltage = 0x2A9, .slip = 0x2B1};

// Base rows: several codes copy each one, so a change here reaches all of those codes.
constexpr TypeRow kSecondBoard{.board = BoardFamily::Second, .live = kSecondBoardLive, .digitalOutputs = 0x0261};
constexpr TypeRow kNewer{.newerMap = true, .live = kNewerLive, .digitalInputs = 0x0906, .digitalOutputs = 0x0908};

// A row like `base` under another code.
constexpr TypeRow NamedRow(TypeRow base, const char* code) {
  // base arrives by value, so the constexpr original stays unchanged and only the copy gets the
  // code.
  base.code = code;
  return base;
}

// The types, family by family.
constexpr TypeRow kTypeRows[] = {
    {.code = "0714", .powerStage = true, .live = kSmallLive},
    {.code = "0743", .powerStage = true, .live = kSmallLive},
    {.code = "0767", .powerStage = true, .actualSpeedAlso = {0x26D, 0x267}, .voltageAlso = 0x29E},
    {.code = "0741", .ownKey = true, .live = kOwnKeyLive, .digitalOutputs = 0x025A},
    {.code = "0745", .ownKey = true},
    {.code = "0871", .ownKey = true, .live = kOwnKeyLive, .digitalOutputs = 0x025A},
    {.code = "0873", .live = {.motorCurrent = 0x229}},
    {.code = "0884", .live = {.voltage = 0x29F, .slip = 0x2A7}},
    [] {
      // The lambda is called at once, so 0875 can add deltaPhi and the vector curves to the newer
      // base inside a constant initializer.
      TypeRow t = NamedRow(kNewer, "0875");
      t.live.deltaPhi = 0xC90;
      t.vectorCurves = true;
      return t;
    }(),
    NamedRow(kNewer, "0736"),
    NamedRow(kSecondBoard, "0918"),
    NamedRow(kSecondBoard, "0948"),
    NamedRow(kSecondBoard, "0926"),
    NamedRow(kSecondBoard, "0956"),
};

// Every field is at its default: empty code, older map, first board family.
constexpr TypeRow kNoTypeRow{};

}  // namespace

const TypeRow& typeRow(const std::string& typeCode) {
  // The string is compared with each const char* code in table order, and the first match wins.
  for (const TypeRow& t : kTypeRows)
    if (typeCode == t.code) return t;
  return kNoTypeRow;
}

// The span covers the array in declaration order, family by family.
std::span<const TypeRow> allTypeRows() { return kTypeRows; }

}  // namespace kavex::sim
