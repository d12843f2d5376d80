/*
 * Declares the Com Port form and its extern global pointer.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TEditboxcomm : public kavex::KavexForm {
  Q_OBJECT
 public:
  TEditboxcomm();
};

extern TEditboxcomm* Editboxcomm;
