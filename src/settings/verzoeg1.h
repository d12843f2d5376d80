#pragma once
// The delays dialog: how long the converter waits after an overload, an
// overtemperature or an RS232 fault before it shuts down (block 264).
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TVerzoeg : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TVerzoeg();

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;     // row captions
  QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;     // "sec"
  QLabel *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr;  // "1-20sec"
  kavex::TSpinEdit* SpinEdit1 = nullptr;                                                 // overload
  kavex::TSpinEdit* SpinEdit2 = nullptr;                                                 // converter overtemperature
  kavex::TSpinEdit* SpinEdit3 = nullptr;                                                 // spindle overtemperature
  kavex::TSpinEdit* SpinEdit4 = nullptr;                                                 // RS232 fault
  QPushButton* Button1 = nullptr;                                                        // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;                                                 // "ESC"

  void ApplyLanguage(int language);

 public slots:
  void FormActivate() override;
  void Button1Click();

 private:
};

extern TVerzoeg* Verzoeg;
