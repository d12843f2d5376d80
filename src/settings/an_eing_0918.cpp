#include "settings/an_eing_0918.h"

TAn_eing_0918* An_eing_0918 = nullptr;

TAn_eing_0918::TAn_eing_0918() : KavexForm(QStringLiteral("An_eing_0918")) {
  SetCaption(QStringLiteral("Analoge Eingänge"));
  kavex::FormLayout f(this, 8);
}
