/*
 * Builds the Com Port form; its global pointer starts null.
 */
#include "link/editboxcom.h"

TEditboxcomm* Editboxcomm = nullptr;

TEditboxcomm::TEditboxcomm() : KavexForm(QStringLiteral("Editboxcomm")) {
  SetCaption(QStringLiteral("Com Port"));
  kavex::FormLayout f(this, 8);
}
