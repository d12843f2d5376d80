#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class Tstatistikf : public kavex::KavexForm {
  Q_OBJECT
 public:
  Tstatistikf();
};

extern Tstatistikf* statistikf;
