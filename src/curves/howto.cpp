#include "curves/howto.h"

TForm10* Form10 = nullptr;

TForm10::TForm10() : KavexForm(QStringLiteral("Form10")) {
  SetCaption(QStringLiteral("Howto"));
  kavex::FormLayout f(this, 8);
}
