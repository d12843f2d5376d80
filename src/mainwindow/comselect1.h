#pragma once
// The COM port dialog: reopens the program's one port on a port of the list
// found at start-up (used by the firmware loader when the port is not fixed).
#include <QComboBox>
#include <QPushButton>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TComSelect : public kavex::KavexForm {
  Q_OBJECT
 public:
  TComSelect();

  QLabel* Image1 = nullptr;        // background picture
  QLabel* Label1 = nullptr;        // "Bitte die richtige Com Nr. eingeben:"
  QLabel* LabelDevName = nullptr;  // "Verfügbare Ports" / "Available Ports"
  QComboBox* ComboBox11 = nullptr;
  QPushButton* Button1 = nullptr;  // "OK"

 public slots:
  void FormActivate() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  void Button1Click();

 private:
  // Opens the port on the chosen entry; closes the dialog on success, else
  // asks whether to try another one.
  void OpenChosenPort();
  std::uint8_t ListFilled = 0;
};

extern TComSelect* ComSelect;
