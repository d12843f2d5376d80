#pragma once
// Analog inputs of the 09xx converters: the source list and scaling of the
// set speed and of the Variolast reference (block 262, bit 2 of the option word).
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TAn_eing_0918 : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TAn_eing_0918();

  QLabel* Label2 = nullptr;                   // column head "Skalierung"
  QLabel* Label3 = nullptr;                   // "Solldrehzahl"
  QLabel* Label4 = nullptr;                   // "Ref.Variolast%"
  QLabel* Label5 = nullptr;                   // "reserviert" (hidden)
  QLabel* Label8 = nullptr;                   // "reserviert" (hidden)
  kavex::TDropDownList* ComboBox1 = nullptr;  // set-speed scaling
  kavex::TDropDownList* ComboBox2 = nullptr;  // Variolast scaling
  kavex::TDropDownList* ComboBox3 = nullptr;  // reserved (hidden)
  kavex::TDropDownList* ComboBox4 = nullptr;  // reserved (hidden)
  // Source of quantity 0..3: "Analog Eingang 1".."3", "disabled".
  kavex::TDropDownList* ComboBox1_1 = nullptr;
  kavex::TDropDownList* ComboBox2_1 = nullptr;
  kavex::TDropDownList* ComboBox3_1 = nullptr;
  kavex::TDropDownList* ComboBox4_1 = nullptr;
  QPushButton* Button1 = nullptr;         // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

  void ApplyLanguage(int language);

 public slots:
  void FormActivate() override;
  void Button1Click();

 private:
  std::array<kavex::TDropDownList*, 4> sources_{};
  // The index each source list showed after the fill: a list left so keeps
  // its word, also a source the list has no item for.
  std::array<int, 4> shown_{};
};

extern TAn_eing_0918* An_eing_0918;
