#pragma once
// The converter's type codes ("0875", "0743" ...) and the families the
// program treats alike. Every "is this type one of" question asks here.
//
// The type code is the four-character text the converter reports (and the
// user can choose by hand); a code outside every family is simply in none.
#include <QString>

#include <initializer_list>

namespace kavex::types {

// True when `typeCode` is one of `codes`.
bool IsOneOf(const QString& typeCode, std::initializer_list<const char*> codes);

// 0875, 0736: the newer register map (pages of 256 words, the status and
// error words at 0x0860/0x085C, the row-wise boot loader).
bool NewerRegisterMap(const QString& typeCode);
// 0714, 0743.
bool Family0743(const QString& typeCode);
// 0714, 0743, 0767: the types that get the 0743 windows and main-window view.
bool Windows0743(const QString& typeCode);
// 0741, 0871.
bool Family0741(const QString& typeCode);
// 0741, 0745, 0871.
bool Windows0741(const QString& typeCode);
// 0873, 0884.
bool Family0873(const QString& typeCode);
// 0918, 0948, 0926, 0956.
bool Family0918(const QString& typeCode);
// 0871, 0873, 0875, 0884: the types whose error bit 12 can report a DC-motor
// start error.
bool DcMotorTypes(const QString& typeCode);

}  // namespace kavex::types
