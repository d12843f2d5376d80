/*
 * Builds the Start/Stop window with an empty layout and no controls.
 */
#include "production/startform74.h"

Tstartform0743* startform0743 = nullptr;

Tstartform0743::Tstartform0743() : KavexForm(QStringLiteral("startform0743")) {
  SetCaption(QStringLiteral("Start/Stop"));
  kavex::FormLayout f(this, 8);
}
