#pragma once
// Analog inputs of the small converters: whether the set speed comes from the
// external analog input or the front-panel potentiometer, its scaling, and
// the Variolast value (block 262, bit 2 of the option word).
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TAn_eing_0743 : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TAn_eing_0743();

  QLabel* Label7 = nullptr;  // "Bei Start durch dig. Eingang wird die Drehzahlvorgabe durch den "
  QLabel* Label4 = nullptr;  // "Analogeingang"
  QLabel* Label8 = nullptr;  // "mit Skalierung:"
  QLabel* Label5 = nullptr;  // "oder vom Poti Frontplatte"
  QLabel* Label6 = nullptr;  // "bestimmt"
  QLabel* Label3 = nullptr;  // "Variolast %"
  // Set-speed source: none (hidden), external input, potentiometer, input 3 (hidden).
  QRadioButton* RadioButton1_0 = nullptr;
  QRadioButton* An1_1 = nullptr;
  QRadioButton* An2_1 = nullptr;
  QRadioButton* An3_1 = nullptr;
  kavex::TDropDownList* ComboBox5 = nullptr;  // set-speed scaling
  kavex::TSpinEdit* SpinEdit1 = nullptr;      // Variolast %, 0..100
  // Variolast reference source, on a panel that is never shown.
  QWidget* Panel3 = nullptr;
  QRadioButton* RadioButton2_0 = nullptr;
  QRadioButton* An1_2 = nullptr;
  QRadioButton* An2_2 = nullptr;
  QRadioButton* An3_2 = nullptr;
  QPushButton* Button1 = nullptr;         // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

  void ApplyLanguage(int language);

 public slots:
  void FormActivate() override;
  void Button9Click();

 private:
  kavex::SourceRadios speedSource_;
  kavex::SourceRadios loadSource_;
};

extern TAn_eing_0743* An_eing_0743;
