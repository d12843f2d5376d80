#pragma once
// Default values of the two-byte configuration keys. The converter firmware
// checks them before it enters configuration or automatic mode. The program
// keeps the keys as settings (see link/configkeysettings); these are the
// values used when no setting overrides them, and the simulator's values.
#include <array>
#include <cstdint>

namespace kavex {

using ConfigKey = std::array<std::uint8_t, 2>;

inline constexpr ConfigKey kConfigKeyDefault{0x4B, 0x58};  // newest generation
inline constexpr ConfigKey kConfigKeyAlt{0x41, 0x4C};      // types 0741, 0745, 0871
inline constexpr ConfigKey kConfigKeyGen2004{0x20, 0x04};
inline constexpr ConfigKey kConfigKeyGen2003{0x20, 0x03};
inline constexpr ConfigKey kConfigKeyGen2002{0x20, 0x02};

}  // namespace kavex
