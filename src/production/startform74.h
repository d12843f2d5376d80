/*
 * Declares the Start/Stop window and its single global instance pointer.
 */
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class Tstartform0743 : public kavex::KavexForm {
  Q_OBJECT
 public:
  Tstartform0743();
};

extern Tstartform0743* startform0743;
