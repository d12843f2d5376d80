#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TUmformertest74 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TUmformertest74();
  QLabel* Label07 = nullptr;
  QProgressBar* ProgressBar01 = nullptr;
  QLabel* Label01 = nullptr;
  kavex::TPanel* Panel1 = nullptr;
  QLabel* Label36 = nullptr;
};

extern TUmformertest74* Umformertest74;
