/*
 * Defines the global window pointer, starting null, and a constructor that sets only the name,
 * caption and layout.
 */
#include "production/umformertest0741.h"

TUmformertest0741* Umformertest0741 = nullptr;

TUmformertest0741::TUmformertest0741() : KavexForm(QStringLiteral("Umformertest0741")) {
  SetCaption(QStringLiteral("Umformertest 0741"));
  kavex::FormLayout f(this, 8);
}
