/*
 * Builds the newer-map console, then applies its text table in the current language.
 */
#include "monitor/debug_0875.h"

#include "monitor/console_texts.h"
#include "services/services.h"

TForm7* Form7 = nullptr;

TForm7::TForm7() : ServiceConsole(QStringLiteral("Form7"), true) {
  kavex::ApplyTextTable(this, kavex::console::Form7Texts(), kavex::services::Language());
}
