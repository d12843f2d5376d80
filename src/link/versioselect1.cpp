/*
 * Constructs the Versionselect form, giving it an object name, caption and layout.
 */
#include "link/versioselect1.h"

TVersionselect* Versionselect = nullptr;

TVersionselect::TVersionselect() : KavexForm(QStringLiteral("Versionselect")) {
  SetCaption(QStringLiteral("Versionselect"));
  kavex::FormLayout f(this, 8);
}
