#include "monitor/debugtool.h"

TFormdebug* Formdebug = nullptr;

TFormdebug::TFormdebug() : ServiceConsole(QStringLiteral("Formdebug"), false) {}
