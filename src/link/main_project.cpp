/*
 * Project open and save menu handlers of the start form; both do nothing.
 */
#include "link/main.h"

void TFormstart::Projektffnen1Click() {}
void TFormstart::Projektspeichern1Click() {}
