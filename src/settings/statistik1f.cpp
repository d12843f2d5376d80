#include "settings/statistik1f.h"

Tstatistikf* statistikf = nullptr;

Tstatistikf::Tstatistikf() : KavexForm(QStringLiteral("statistikf")) {
  SetCaption(QStringLiteral("Statistik"));
  kavex::FormLayout f(this, 8);
}
