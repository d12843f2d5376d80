#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TAn_eing_0873 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TAn_eing_0873();
};

extern TAn_eing_0873* An_eing_0873;
