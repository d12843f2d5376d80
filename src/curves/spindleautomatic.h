#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TFormSpindleAutomatic : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormSpindleAutomatic();
};

extern TFormSpindleAutomatic* FormSpindleAutomatic;
