/*
 * Declares the Umformertest 0741 window, a KavexForm, and its global pointer.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TUmformertest0741 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TUmformertest0741();
};

extern TUmformertest0741* Umformertest0741;
