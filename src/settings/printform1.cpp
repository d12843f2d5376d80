#include "settings/printform1.h"

TPrintform* Printform = nullptr;

TPrintform::TPrintform() : KavexForm(QStringLiteral("Printform")) {
  SetCaption(QStringLiteral("Einstellungen"));
  kavex::FormLayout f(this, 8);
}
