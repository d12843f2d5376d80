/*
 * Builds the Language form; its global pointer starts null.
 */
#include "link/language1.h"

TLanguage* Language = nullptr;

TLanguage::TLanguage() : KavexForm(QStringLiteral("Language")) {
  SetCaption(QStringLiteral("Language"));
  kavex::FormLayout f(this, 8);
}
