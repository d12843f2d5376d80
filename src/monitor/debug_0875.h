#pragma once
// The service console of the converters of the newer address map (0875, 0736).
#include "monitor/serviceconsole.h"

class TForm7 : public kavex::ServiceConsole {
  Q_OBJECT
 public:
  TForm7();
};

extern TForm7* Form7;
