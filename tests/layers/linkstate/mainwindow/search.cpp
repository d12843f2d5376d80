/*
 * Probes ttyS0 at 9600 baud through the link, and reads the block buffer's first byte.
 */
#include "link/converterlink.h"

void SearchByHand(ConverterLink& link, bool& found, bool& ok) { link.ProbeOlderAt9600("ttyS0", found, ok); }
int FirstBlockByte(ConverterLink& link) { return link.blockBuffer_[0]; }
