#pragma once
// The language chooser: two flag pictures, English and German.
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TLanguage : public kavex::KavexForm {
  Q_OBJECT
 public:
  TLanguage();

  QLabel* Image1 = nullptr;         // background picture
  kavex::TPanel* Image2 = nullptr;  // English
  kavex::TPanel* Image3 = nullptr;  // German

 public slots:
  void Image2Click();
  void Image3Click();
};

extern TLanguage* Language;
