#include "monitor/debug_0875.h"

TForm7* Form7 = nullptr;

TForm7::TForm7() : ServiceConsole(QStringLiteral("Form7"), true) {}
