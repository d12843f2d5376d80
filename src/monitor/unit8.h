#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TForm8 : public kavex::KavexForm {
  Q_OBJECT
 public:
  TForm8();
  QPushButton* Button1 = nullptr;
  // Text log file of the logger; closed at program end when it names a file.
  QString LogFileName;
  void Stopdatalog();
  void CloseLogFile();
};

extern TForm8* Form8;
