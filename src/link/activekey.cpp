/*
 * Maps each key role to the matching field of the key set from ConfigKeys(), and sets the active
 * key from a role through that mapping.
 */
#include "link/activekey.h"

#include <QString>

#include "common/typecodes.h"
#include "link/configkeysettings.h"

namespace kavex {

ConfigKey KeyOfRole(KeyRole role) {
  const ConfigKeySet keys = ConfigKeys();
  switch (role) {
    case KeyRole::Default: return keys.Default;
    case KeyRole::Alt: return keys.Alt;
    case KeyRole::Gen2004: return keys.Gen2004;
    case KeyRole::Gen2003: return keys.Gen2003;
    case KeyRole::Gen2002: return keys.Gen2002;
  }
  // Reached only for a value outside the listed enumerators; it falls back to the Default key.
  return keys.Default;
}

void SetActiveConfigKey(KeyRole role) { SetActiveConfigKey(KeyOfRole(role)); }

// Reads the altKey flag of the type found for the code.
bool UsesAltKey(const QString& typeCode) { return types::TypeOf(typeCode).altKey; }

}  // namespace kavex
