/*
 * Write panels and SchreibeKennlinie of the start form; each does nothing.
 */
#include "link/main.h"

void TFormstart::Panel2Click() {}
void TFormstart::Panel10Click() {}
void TFormstart::Panel9Click() {}
void TFormstart::SchreibeKennlinie(int) {}
