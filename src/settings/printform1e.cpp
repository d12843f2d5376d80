#include "settings/printform1e.h"

TPrintforme* Printforme = nullptr;

TPrintforme::TPrintforme() : KavexForm(QStringLiteral("Printforme")) {
  SetCaption(QStringLiteral("Settings"));
  kavex::FormLayout f(this, 8);
}
