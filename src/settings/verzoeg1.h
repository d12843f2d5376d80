#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TVerzoeg : public kavex::KavexForm {
  Q_OBJECT
 public:
  TVerzoeg();
};

extern TVerzoeg* Verzoeg;
