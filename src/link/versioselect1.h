/*
 * Declares the Versionselect form class and the global pointer to it.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TVersionselect : public kavex::KavexForm {
  Q_OBJECT
 public:
  TVersionselect();
};

extern TVersionselect* Versionselect;
