/*
 * Declares the Edit form and an extern pointer shared across sources.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TEditbox : public kavex::KavexForm {
  Q_OBJECT
 public:
  TEditbox();
};

extern TEditbox* Editbox;
