#pragma once
// The configuration key the program sends (ActiveConfigKey), chosen by
// the role of the converter generation or model. The key values come from the
// key settings (link/configkeysettings.h); this maps a role to its key.
#include <QString>

#include "common/configkeys.h"

namespace kavex {

enum class KeyRole {
  Default,  // newest generation
  Alt,      // types 0741, 0745, 0871
  Gen2004,  // older generation (found by the older-generation probe)
  Gen2003,
  Gen2002,
};

// The key of a role.
ConfigKey KeyOfRole(KeyRole role);
// ActiveConfigKey := the key of the role.
void SetActiveConfigKey(KeyRole role);

// Types that always use the Alt key.
bool UsesAltKey(const QString& typeCode);

}  // namespace kavex
