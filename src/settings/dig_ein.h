#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TDig_eing : public kavex::KavexForm {
  Q_OBJECT
 public:
  TDig_eing();
};

extern TDig_eing* Dig_eing;
