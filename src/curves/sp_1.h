#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TFormkennlinien : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormkennlinien();
  QCheckBox* CheckBox4 = nullptr;
};

extern TFormkennlinien* Formkennlinien;
