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

namespace kavex {

// True when `request` (the bytes that go out) stops something on a
// converter of type `typeCode`.
bool StopsSomething(const QString& typeCode, std::span<const std::uint8_t> request);

}  // namespace kavex
