#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TPrintforme : public kavex::KavexForm {
  Q_OBJECT
 public:
  TPrintforme();
};

extern TPrintforme* Printforme;
