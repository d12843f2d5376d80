#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TFormkennlinien : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormkennlinien();
  // True when any of the 14 group sums of WorkCurve is wrong. Touches nothing
  // of the window, so it may run while the window is hidden.
  bool CheckPrfSum();
  QCheckBox* CheckBox4 = nullptr;
  // Progress of the single-curve write (hidden until it runs).
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label7 = nullptr;  // "Writing................."
  QLabel* Label8 = nullptr;  // percentage
};

extern TFormkennlinien* Formkennlinien;
