#include "curves/spindleautomatic.h"

TFormSpindleAutomatic* FormSpindleAutomatic = nullptr;

TFormSpindleAutomatic::TFormSpindleAutomatic() : KavexForm(QStringLiteral("FormSpindleAutomatic")) {
  SetCaption(QStringLiteral("Automatic Spindle Manager"));
  kavex::FormLayout f(this, 8);
}
