#include "curves/unit11.h"

THowto_D* Howto_D = nullptr;

THowto_D::THowto_D() : KavexForm(QStringLiteral("Howto_D")) {
  SetCaption(QStringLiteral("Howto"));
  kavex::FormLayout f(this, 8);
}
