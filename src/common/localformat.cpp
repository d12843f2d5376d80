#include "common/localformat.h"

QString UserLcid;
QLocale LocalFormat;

void TakeUserLocale() {
  LocalFormat = QLocale();
  UserLcid = LocalFormat.name();
}
