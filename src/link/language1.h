/*
 * Declares the Language form and its extern global pointer for shared use.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TLanguage : public kavex::KavexForm {
  Q_OBJECT
 public:
  TLanguage();
};

extern TLanguage* Language;
