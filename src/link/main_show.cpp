/*
 * ShowData of the start form, which does nothing.
 */
#include "link/main.h"

void TFormstart::ShowData() {}
