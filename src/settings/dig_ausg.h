#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TDig_aus : public kavex::KavexForm {
  Q_OBJECT
 public:
  TDig_aus();
};

extern TDig_aus* Dig_aus;
