/*
 * Declares the Umformertest87 window, a bare form, and its global pointer.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TUmformertest87 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TUmformertest87();
};

extern TUmformertest87* Umformertest87;
