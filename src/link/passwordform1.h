/*
 * Declares the password form class and the global pointer to it.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TPasswordform : public kavex::KavexForm {
  Q_OBJECT
 public:
  TPasswordform();
};

extern TPasswordform* Passwordform;
