#include "production/test0873.h"

TTestform0873* Testform0873 = nullptr;

TTestform0873::TTestform0873() : KavexForm(QStringLiteral("Testform0873")) {
  SetCaption(QStringLiteral("Test 0873"));
  kavex::FormLayout f(this, 8);
  Label07 = f.Add<QLabel>("Label07");
  ProgressBar01 = f.Add<QProgressBar>("ProgressBar01");
  Label01 = f.Add<QLabel>("Label01");
}
