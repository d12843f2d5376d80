#include "curves/sp_1.h"

#include "common/curverecord.h"

TFormkennlinien* Formkennlinien = nullptr;

bool TFormkennlinien::CheckPrfSum() { return kavex::CheckPrfSum(WorkCurve); }

TFormkennlinien::TFormkennlinien() : KavexForm(QStringLiteral("Formkennlinien")) {
  SetCaption(QStringLiteral("Kennlinien"));
  kavex::FormLayout f(this, 8);
  CheckBox4 = f.Add<QCheckBox>("CheckBox4", QStringLiteral("DC-Motor"));
  Label7 = f.Add<QLabel>("Label7", QStringLiteral("Writing................."), 2);
  ProgressBar1 = f.Add<QProgressBar>("ProgressBar1", QString(), 4);
  Label8 = f.Add<QLabel>("Label8", QStringLiteral("%"));
  Label7->hide();
  ProgressBar1->hide();
  Label8->hide();
}
