/*
 * Builds the older-map console, key preview on, then applies its texts in the current language.
 */
#include "monitor/debugtool.h"

#include "monitor/console_texts.h"
#include "services/services.h"

TFormdebug* Formdebug = nullptr;

TFormdebug::TFormdebug() : ServiceConsole(QStringLiteral("Formdebug"), false) {
  kavex::ApplyTextTable(this, kavex::console::FormdebugTexts(), kavex::services::Language());
}
