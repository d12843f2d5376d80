/*
 * The start form's Panel1 click handler, which does nothing.
 */
#include "link/main.h"

void TFormstart::Panel1Click() {}
