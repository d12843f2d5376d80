#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class Tbootloader : public kavex::KavexForm {
  Q_OBJECT
 public:
  Tbootloader();
  // The loader's row block, sent by the main window's SendBootPage.
  std::uint8_t RowBlockBuffer[130] = {};
};

extern Tbootloader* bootloader;
