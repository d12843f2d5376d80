#include "settings/verzoeg1.h"

TVerzoeg* Verzoeg = nullptr;

TVerzoeg::TVerzoeg() : KavexForm(QStringLiteral("Verzoeg")) {
  SetCaption(QStringLiteral("Verzögerungen"));
  kavex::FormLayout f(this, 8);
}
