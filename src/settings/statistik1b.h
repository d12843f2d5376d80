#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class Tstatistikb : public kavex::KavexForm {
  Q_OBJECT
 public:
  Tstatistikb();
};

extern Tstatistikb* statistikb;
