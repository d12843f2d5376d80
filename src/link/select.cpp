/*
 * Constructs the select form with its object name, caption and layout.
 */
#include "link/select.h"

TFormselect* Formselect = nullptr;

TFormselect::TFormselect() : KavexForm(QStringLiteral("Formselect")) {
  SetCaption(QStringLiteral("Select "));
  kavex::FormLayout f(this, 8);
}
