#include "monitor/unit9.h"

TForm9* Form9 = nullptr;

TForm9::TForm9() : KavexForm(QStringLiteral("Form9")) {
  SetCaption(QStringLiteral("Replay Data"));
  kavex::FormLayout f(this, 8);
}
