#include "settings/an_eing_0743.h"

TAn_eing_0743* An_eing_0743 = nullptr;

TAn_eing_0743::TAn_eing_0743() : KavexForm(QStringLiteral("An_eing_0743")) {
  SetCaption(QStringLiteral("Analoge Eingänge"));
  kavex::FormLayout f(this, 8);
}
