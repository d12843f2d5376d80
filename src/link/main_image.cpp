/*
 * MakeChecksums does nothing, and checkprfsum_allg always returns false.
 */
#include "link/main.h"

void TFormstart::MakeChecksums() {}
bool TFormstart::checkprfsum_allg() { return false; }
