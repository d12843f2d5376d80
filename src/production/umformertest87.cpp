/*
 * Creates the Umformertest87 window with its caption and a layout, adding no controls.
 */
#include "production/umformertest87.h"

TUmformertest87* Umformertest87 = nullptr;

TUmformertest87::TUmformertest87() : KavexForm(QStringLiteral("Umformertest87")) {
  SetCaption(QStringLiteral("Umformertest 0873"));
  kavex::FormLayout f(this, 8);
}
