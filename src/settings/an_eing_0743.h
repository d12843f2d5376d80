#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TAn_eing_0743 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TAn_eing_0743();
};

extern TAn_eing_0743* An_eing_0743;
