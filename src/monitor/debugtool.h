#pragma once
// The service console of the converters of the older address map (all type
// codes but 0875 and 0736).
#include "monitor/serviceconsole.h"

class TFormdebug : public kavex::ServiceConsole {
  Q_OBJECT
 public:
  TFormdebug();
};

extern TFormdebug* Formdebug;
