/*
 * Global instance of the English report window, null until one is created.
 */
#include "settings/printform1e.h"

TPrintforme* Printforme = nullptr;
