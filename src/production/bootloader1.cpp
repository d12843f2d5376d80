#include "production/bootloader1.h"

Tbootloader* bootloader = nullptr;

Tbootloader::Tbootloader() : KavexForm(QStringLiteral("bootloader")) {
  SetCaption(QStringLiteral("Flash form"));
  kavex::FormLayout f(this, 8);
}
