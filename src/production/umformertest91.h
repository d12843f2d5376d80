/*
 * Declares the umformertest91 window, a bare form, and its global pointer.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class Tumformertest91 : public kavex::KavexForm {
  Q_OBJECT
 public:
  Tumformertest91();
};

extern Tumformertest91* umformertest91;
