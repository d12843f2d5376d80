#include "settings/an_aus.h"

TAn_ausg* An_ausg = nullptr;

TAn_ausg::TAn_ausg() : KavexForm(QStringLiteral("An_ausg")) {
  SetCaption(QStringLiteral("Analoge Ausgänge"));
  kavex::FormLayout f(this, 8);
}
