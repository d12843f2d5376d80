#pragma once
// Analog inputs of the 087x/0884/0736 converters: per quantity a scaling list
// and a row of radio buttons for its source (block 262, bit 2 of the option word).
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TAn_eing_0873 : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TAn_eing_0873();

  QLabel* Label1 = nullptr;                   // column head "Wert"
  QLabel* Label2 = nullptr;                   // column head "Skalierung"
  QWidget* Panel5 = nullptr;                  // heads over the radio columns
  QLabel* Label6 = nullptr;                   // "0 von  Analog Eingang Nr."
  QLabel* Label7 = nullptr;                   // " 1            2         "
  QLabel* Label3 = nullptr;                   // "Solldrehzahl"
  QLabel* Label4 = nullptr;                   // "Ref.Variolast%"
  QLabel* Label5 = nullptr;                   // "reserviert" (disabled)
  QLabel* Label8 = nullptr;                   // "reserviert" (disabled)
  kavex::TDropDownList* ComboBox1 = nullptr;  // set-speed scaling
  kavex::TDropDownList* ComboBox2 = nullptr;  // Variolast scaling
  kavex::TDropDownList* ComboBox3 = nullptr;  // reserved, no items
  kavex::TDropDownList* ComboBox4 = nullptr;  // reserved, no items
  // One panel per quantity with its buttons: none, input 1, 2, 3 (hidden, disabled).
  QWidget *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr, *Panel7 = nullptr;
  QRadioButton *RadioButton1_0 = nullptr, *An1_1 = nullptr, *An2_1 = nullptr, *An3_1 = nullptr;
  QRadioButton *RadioButton2_0 = nullptr, *An1_2 = nullptr, *An2_2 = nullptr, *An3_2 = nullptr;
  QRadioButton *RadioButton3_0 = nullptr, *An1_3 = nullptr, *An2_3 = nullptr, *An3_3 = nullptr;
  QRadioButton *RadioButton4_0 = nullptr, *An1_4 = nullptr, *An2_4 = nullptr, *An3_4 = nullptr;
  QPushButton* Button1 = nullptr;  // "OK"
  QPushButton* Button2 = nullptr;  // "ESC"

  void ApplyLanguage(int language);

 public slots:
  void FormActivate() override;
  void Button1Click();
  void Button2Click();
  // This dialog does not react to the Esc key.
  void FormKeyDown(int&, Qt::KeyboardModifiers) override {}

 private:
  // Puts the radio columns under the numbers of the heads: "0" of Label6
  // over "none", "1" and "2" of Label7 over inputs 1 and 2.
  void PlaceSourceColumns();
  std::array<kavex::SourceRadios, 4> sources_{};
};

extern TAn_eing_0873* An_eing_0873;
