#pragma once
// The firmware-generation dialog: chooses the configuration key of an older
// converter generation (or the newest one) for the rest of the run.
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TVersionselect : public kavex::KavexForm {
  Q_OBJECT
 public:
  TVersionselect();

  QLabel* Image1 = nullptr;              // background picture
  QPushButton* Button1 = nullptr;        // "OK"
  QRadioButton* Kavex0741 = nullptr;     // "Version Jan 2005"
  QRadioButton* RadioButton5 = nullptr;  // "Version 2004"
  QRadioButton* RadioButton1 = nullptr;  // "Version 2003"
  QRadioButton* RadioButton2 = nullptr;  // "Version 2002"

 public slots:
  void Button1Click();
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
};

extern TVersionselect* Versionselect;
