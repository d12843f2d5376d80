#include "settings/statistik1b.h"

Tstatistikb* statistikb = nullptr;

Tstatistikb::Tstatistikb() : KavexForm(QStringLiteral("statistikb")) {
  SetCaption(QStringLiteral("Betriebsstunden"));
  kavex::FormLayout f(this, 8);
}
