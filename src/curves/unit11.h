#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class THowto_D : public kavex::KavexForm {
  Q_OBJECT
 public:
  THowto_D();
};

extern THowto_D* Howto_D;
