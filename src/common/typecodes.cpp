#include "common/typecodes.h"

namespace kavex::types {

bool IsOneOf(const QString& typeCode, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (typeCode == QLatin1String(c)) return true;
  return false;
}

bool NewerRegisterMap(const QString& typeCode) { return IsOneOf(typeCode, {"0875", "0736"}); }
bool Family0743(const QString& typeCode) { return IsOneOf(typeCode, {"0714", "0743"}); }
bool Windows0743(const QString& typeCode) { return IsOneOf(typeCode, {"0714", "0743", "0767"}); }
bool Family0741(const QString& typeCode) { return IsOneOf(typeCode, {"0741", "0871"}); }
bool Windows0741(const QString& typeCode) { return IsOneOf(typeCode, {"0741", "0745", "0871"}); }
bool Family0873(const QString& typeCode) { return IsOneOf(typeCode, {"0873", "0884"}); }
bool Family0918(const QString& typeCode) { return IsOneOf(typeCode, {"0918", "0948", "0926", "0956"}); }
bool DcMotorTypes(const QString& typeCode) { return IsOneOf(typeCode, {"0871", "0873", "0875", "0884"}); }

}  // namespace kavex::types
