#include "curves/sp_1.h"

TFormkennlinien* Formkennlinien = nullptr;

TFormkennlinien::TFormkennlinien() : KavexForm(QStringLiteral("Formkennlinien")) {
  SetCaption(QStringLiteral("Kennlinien"));
  kavex::FormLayout f(this, 8);
  CheckBox4 = f.Add<QCheckBox>("CheckBox4", QStringLiteral("DC-Motor"));
}
