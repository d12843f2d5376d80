/*
 * Resolves the type code's register map and combines the page and the address.
 */
#include "common/registeraddress.h"

#include "common/typecodes.h"

std::uint16_t RegisterAddress(const QString& typeCode, int page, int address) {
  return kavex::types::WordAddress(kavex::types::TypeOf(typeCode), {page, address});
}
