#include "settings/dig_ein.h"

TDig_eing* Dig_eing = nullptr;

TDig_eing::TDig_eing() : KavexForm(QStringLiteral("Dig_eing")) {
  SetCaption(QStringLiteral("Digitale Eingänge"));
  kavex::FormLayout f(this, 8);
}
