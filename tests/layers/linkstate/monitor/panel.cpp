/*
 * Reads byte 1 of the link's 65-byte reply frame, with no check of its fill.
 */
#include "link/converterlink.h"

int PanelByte(ConverterLink& link) { return link.ReplyFrame[1]; }
