/*
 * Declares the ComSelect form, which has only a constructor, and its global pointer.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TComSelect : public kavex::KavexForm {
  Q_OBJECT
 public:
  TComSelect();
};

extern TComSelect* ComSelect;
