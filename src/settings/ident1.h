#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TIdentifikation : public kavex::KavexForm {
  Q_OBJECT
 public:
  TIdentifikation();
};

extern TIdentifikation* Identifikation;
