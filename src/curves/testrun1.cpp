#include "curves/testrun1.h"

TTestrun* Testrun = nullptr;

TTestrun::TTestrun() : KavexForm(QStringLiteral("Testrun")) {
  SetCaption(QStringLiteral("Test and Run"));
  kavex::FormLayout f(this, 8);
}
