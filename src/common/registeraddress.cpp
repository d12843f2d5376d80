#include "common/registeraddress.h"

std::uint16_t RegisterAddress(const QString& typeCode, int page, int address) {
  const bool widePages = typeCode == QLatin1String("0875") || typeCode == QLatin1String("0736");
  return static_cast<std::uint16_t>(page * (widePages ? 256 : 128) + address);
}
