#include "production/test0918.h"

TTestform0918* Testform0918 = nullptr;

TTestform0918::TTestform0918() : KavexForm(QStringLiteral("Testform0918")) {
  SetCaption(QStringLiteral("Test Kavex0918/0948"));
  kavex::FormLayout f(this, 8);
  Label07 = f.Add<QLabel>("Label07");
  ProgressBar01 = f.Add<QProgressBar>("ProgressBar01");
  Label01 = f.Add<QLabel>("Label01");
}
