#include "production/umformertest0743.h"

TUmformertest74* Umformertest74 = nullptr;

TUmformertest74::TUmformertest74() : KavexForm(QStringLiteral("Umformertest74")) {
  SetCaption(QStringLiteral("Umformertest 0743"));
  kavex::FormLayout f(this, 8);
  Label07 = f.Add<QLabel>("Label07");
  ProgressBar01 = f.Add<QProgressBar>("ProgressBar01");
  Label01 = f.Add<QLabel>("Label01");
  Panel1 = f.Add<kavex::TPanel>("Panel1");
  Label36 = f.Add<QLabel>("Label36");
}
