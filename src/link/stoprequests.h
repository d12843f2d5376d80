#pragma once
// The requests that stop something, one table for each family of
// converters: the spindle's stop on every converter, the switch-off of the
// power stage on the types of the power-stage test, and the stops of each
// logic board's test firmware. The link sends every one of them as a stop,
// whoever sends it: at once, whatever the line still owes of an earlier
// request (an answer that has not come, a wait a user's stop cut short).
#include <QString>
#include <cstdint>
#include <span>

#include "link/requests.h"

namespace kavex {

// The stops of a logic board's test firmware (both families end their tests
// alike): each is a line of the boards' stop table, and a board test sends a
// stop only by naming its line, so none is sent that the link would not know.
enum class BoardStop {
  BridgeOutputs,      // the power-bridge outputs stop
  RelaysReleased,     // every relay released
  SpindleIoReleased,  // the spindle connector's outputs released
  KeyTestEnd,         // the key test ends
  ChopperOff,         // the brake chopper off
};
// The request of `stop`, with `data` where its line leaves the byte open.
Request BoardStopRequest(BoardStop stop, std::uint8_t data);

// True when `request` (the bytes that go out) stops something on a
// converter of type `typeCode`.
bool StopsSomething(const QString& typeCode, std::span<const std::uint8_t> request);

}  // namespace kavex
