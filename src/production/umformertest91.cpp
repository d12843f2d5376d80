/*
 * Creates the umformertest91 window with its caption and a layout, adding no controls.
 */
#include "production/umformertest91.h"

Tumformertest91* umformertest91 = nullptr;

Tumformertest91::Tumformertest91() : KavexForm(QStringLiteral("umformertest91")) {
  SetCaption(QStringLiteral("Umformertest 0918"));
  kavex::FormLayout f(this, 8);
}
