/*
 * Pushes the chosen language into each of the five I/O settings dialogs; a dialog whose global
 * pointer is still null is skipped and keeps its texts.
 */
#include "settings/io_language.h"

#include "settings/an_aus.h"
#include "settings/an_eing_0743.h"
#include "settings/an_eing_0918.h"
#include "settings/dig_ausg.h"
#include "settings/dig_ein.h"

void ApplyIoDialogTexts(int language) {
  if (An_ausg) An_ausg->ApplyLanguage(language);
  if (An_eing_0743) An_eing_0743->ApplyLanguage(language);
  if (An_eing_0918) An_eing_0918->ApplyLanguage(language);
  if (Dig_aus) Dig_aus->ApplyLanguage(language);
  if (Dig_eing) Dig_eing->ApplyLanguage(language);
}
