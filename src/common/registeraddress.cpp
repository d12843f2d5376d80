#include "common/registeraddress.h"

#include "common/typecodes.h"

std::uint16_t RegisterAddress(const QString& typeCode, int page, int address) {
  const bool widePages = kavex::types::NewerRegisterMap(typeCode);
  return static_cast<std::uint16_t>(page * (widePages ? 256 : 128) + address);
}
