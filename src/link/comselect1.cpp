/*
 * Defines the global ComSelect pointer and builds the form with its caption and layout.
 */
#include "link/comselect1.h"

TComSelect* ComSelect = nullptr;

TComSelect::TComSelect() : KavexForm(QStringLiteral("ComSelect")) {
  SetCaption(QStringLiteral("ComSelect1"));
  kavex::FormLayout f(this, 8);
}
