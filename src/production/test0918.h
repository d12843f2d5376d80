#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TTestform0918 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TTestform0918();
  QLabel* Label07 = nullptr;
  QProgressBar* ProgressBar01 = nullptr;
  QLabel* Label01 = nullptr;
};

extern TTestform0918* Testform0918;
