#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TStartStop : public kavex::KavexForm {
  Q_OBJECT
 public:
  TStartStop();
  QLabel* Label12 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label4 = nullptr;
  kavex::TPanel* Panel2 = nullptr;
  kavex::TPanel* Panel6 = nullptr;
};

extern TStartStop* StartStop;
