#pragma once
// The German instructions for the automatic curve measurement.
#include "curves/instructionwindow.h"

class TForm10 : public TInstructionWindow {
  Q_OBJECT
 public:
  TForm10();
};

extern TForm10* Form10;
