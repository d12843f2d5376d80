#include "link/stoprequests.h"

#include <iterator>

#include "common/typecodes.h"
#include "link/requests.h"

namespace kavex {

namespace {

constexpr int kAnyByte = -1;

// A request that stops something: its command byte, and its other two bytes
// where they tell a stop from a request that starts or steps something
// (kAnyByte where they do not). `alone`: the command byte sent alone is the
// same stop.
struct StopRequest {
  std::uint8_t command;
  int byte1 = kAnyByte;
  int byte2 = kAnyByte;
  bool alone = false;
};

// Every converter: the spindle's stop, alone or as byte 0 of three bytes.
constexpr StopRequest kSpindleStops[] = {{kCmdStopSpindle, kAnyByte, kAnyByte, true}};

// The power stage of the types its test drives: all transistor pairs off
// (with the two bytes the request buffer still holds).
constexpr StopRequest kPowerStageStops[] = {{kCmdPairsOff}};

// A logic board's test firmware. Each test that leaves something running on
// the board ends with one of these; both board families end them alike. In
// the order of BoardStop.
constexpr StopRequest kBoardStops[] = {
    {kTestCmdBridgeStop, kAnyByte, kTestFrameEnd},              // the power-bridge outputs stop
    {kTestCmdSetOutputs, kTestOutputsReleased, kTestFrameEnd},  // every relay released
    {kTestCmdSpindleIo, kTestOutputsReleased, kTestFrameEnd},   // the spindle connector's outputs released
    {kTestCmdKeyTestStop, kAnyByte, kTestFrameEnd},             // the key test ends
    {kTestCmdChopperOff, kAnyByte, kTestFrameEnd},              // the brake chopper off
};
static_assert(std::size(kBoardStops) == static_cast<std::size_t>(BoardStop::ChopperOff) + 1);

std::span<const StopRequest> FamilyStops(const types::ConverterType& type) {
  switch (type.logicBoardTest) {
    case types::LogicBoardTest::Test0873:
    case types::LogicBoardTest::Test0918: return kBoardStops;
    case types::LogicBoardTest::None: break;
  }
  if (type.powerStageTest == types::PowerStageTest::Umformertest74) return kPowerStageStops;
  return {};
}

bool Matches(const StopRequest& stop, std::span<const std::uint8_t> request) {
  if (request.empty() || request[0] != stop.command) return false;
  if (request.size() == 1) return stop.alone;
  if (request.size() != 3) return false;
  return (stop.byte1 == kAnyByte || request[1] == stop.byte1) && (stop.byte2 == kAnyByte || request[2] == stop.byte2);
}

bool AnyMatches(std::span<const StopRequest> table, std::span<const std::uint8_t> request) {
  for (const StopRequest& stop : table)
    if (Matches(stop, request)) return true;
  return false;
}

}  // namespace

Request BoardStopRequest(BoardStop stop, std::uint8_t data) {
  const StopRequest& line = kBoardStops[static_cast<std::size_t>(stop)];
  const auto byte = [data](int fixed) { return fixed == kAnyByte ? data : static_cast<std::uint8_t>(fixed); };
  return {line.command, byte(line.byte1), byte(line.byte2)};
}

bool StopsSomething(const QString& typeCode, std::span<const std::uint8_t> request) {
  return AnyMatches(kSpindleStops, request) || AnyMatches(FamilyStops(types::TypeOf(typeCode)), request);
}

}  // namespace kavex
