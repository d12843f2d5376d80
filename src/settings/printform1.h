#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TPrintform : public kavex::KavexForm {
  Q_OBJECT
 public:
  TPrintform();
};

extern TPrintform* Printform;
