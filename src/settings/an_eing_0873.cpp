#include "settings/an_eing_0873.h"

TAn_eing_0873* An_eing_0873 = nullptr;

TAn_eing_0873::TAn_eing_0873() : KavexForm(QStringLiteral("An_eing_0873")) {
  SetCaption(QStringLiteral("Analoge Eingänge"));
  kavex::FormLayout f(this, 8);
}
