#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TForm9 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TForm9();
};

extern TForm9* Form9;
