/*
 * Constructs the password form with its object name, caption and layout.
 */
#include "link/passwordform1.h"

TPasswordform* Passwordform = nullptr;

TPasswordform::TPasswordform() : KavexForm(QStringLiteral("Passwordform")) {
  SetCaption(QStringLiteral("Password"));
  kavex::FormLayout f(this, 8);
}
