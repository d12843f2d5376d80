#pragma once
// The English instructions for the automatic curve measurement.
#include "curves/instructionwindow.h"

class THowto_D : public TInstructionWindow {
  Q_OBJECT
 public:
  THowto_D();
};

extern THowto_D* Howto_D;
