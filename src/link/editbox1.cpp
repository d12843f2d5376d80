/*
 * Builds the Edit form, captioned Edit, and its global pointer, which starts null.
 */
#include "link/editbox1.h"

TEditbox* Editbox = nullptr;

TEditbox::TEditbox() : KavexForm(QStringLiteral("Editbox")) {
  SetCaption(QStringLiteral("Edit"));
  kavex::FormLayout f(this, 8);
}
