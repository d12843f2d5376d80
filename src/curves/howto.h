#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TForm10 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TForm10();
};

extern TForm10* Form10;
