/*
 * Declares the select form class and the global pointer to it.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TFormselect : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormselect();
};

extern TFormselect* Formselect;
