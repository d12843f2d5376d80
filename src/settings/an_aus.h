#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TAn_ausg : public kavex::KavexForm {
  Q_OBJECT
 public:
  TAn_ausg();
};

extern TAn_ausg* An_ausg;
