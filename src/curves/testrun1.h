#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TTestrun : public kavex::KavexForm {
  Q_OBJECT
 public:
  TTestrun();
};

extern TTestrun* Testrun;
