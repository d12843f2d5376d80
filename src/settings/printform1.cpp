/*
 * Global instance of the German report window, null until one is created.
 */
#include "settings/printform1.h"

TPrintform* Printform = nullptr;
