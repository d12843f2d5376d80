#pragma once
#include <QTimer>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TForm7 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TForm7();
  QTimer* Timer1 = nullptr;
};

extern TForm7* Form7;
