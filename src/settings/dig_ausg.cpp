#include "settings/dig_ausg.h"

TDig_aus* Dig_aus = nullptr;

TDig_aus::TDig_aus() : KavexForm(QStringLiteral("Dig_aus")) {
  SetCaption(QStringLiteral("Relaisausgänge"));
  kavex::FormLayout f(this, 8);
}
