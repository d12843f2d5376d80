#include "settings/ident1.h"

TIdentifikation* Identifikation = nullptr;

TIdentifikation::TIdentifikation() : KavexForm(QStringLiteral("Identifikation")) {
  SetCaption(QStringLiteral("Identifikation"));
  kavex::FormLayout f(this, 8);
}
