#pragma once
// The analog outputs dialog: the signal each analog output carries and the
// scaling of each signal (block 263 of the parameter image).
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TAn_ausg : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TAn_ausg();

  // Label1, Label11 column heads; Label2..Label10 the signal rows (codes 0..8);
  // Label12..Label15 the output numbers.
  std::array<QLabel*, 16> Labels{};  // Labels[n] is Label<n>; [0] unused
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
         *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr;
  // Scaling of signal 0..7 (ComboBox1..ComboBox8).
  std::array<kavex::TDropDownList*, 8> Scales{};
  kavex::TDropDownList *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
                       *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr;
  // One column per output with a radio button per signal row: An_aus<o>_<r>
  // is Outputs[o-1][r-1], row r standing for signal code r-1.
  std::array<QWidget*, 4> Panels{};
  QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr;
  std::array<std::array<QRadioButton*, 9>, 4> Outputs{};
  QPushButton* Button1 = nullptr;         // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

  void ApplyLanguage(int language);

 public slots:
  void FormActivate() override;
  void Button1Click();

 private:
  std::array<QButtonGroup*, 4> groups_{};
  // The row each output showed after the fill: an output left so keeps its
  // word, also a signal code above 8.
  std::array<int, 4> shown_{};
  void SetOutputVisible(int output, bool visible);
};

extern TAn_ausg* An_ausg;
