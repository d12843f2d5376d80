#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TTestform0873 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TTestform0873();
  QLabel* Label07 = nullptr;
  QProgressBar* ProgressBar01 = nullptr;
  QLabel* Label01 = nullptr;
};

extern TTestform0873* Testform0873;
