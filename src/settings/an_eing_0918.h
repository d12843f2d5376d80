#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TAn_eing_0918 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TAn_eing_0918();
};

extern TAn_eing_0918* An_eing_0918;
