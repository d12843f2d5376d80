#pragma once
// The digital inputs dialog: which converter input drives each logic
// function and at which level (block 260 of the parameter image).
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TDig_eing : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TDig_eing();

  QLabel* Label1 = nullptr;   // "Kennlinienwahl durch dig. Inputs:"
  QLabel* Label2 = nullptr;   // preselected curve number
  QLabel* Label3 = nullptr;   // column head "Signal"
  QLabel* Label4 = nullptr;   // column head "Eingang Nr."
  QLabel* Label5 = nullptr;   // column head "high/low"
  QLabel* Label7 = nullptr;   // "On" (red)
  QLabel* Label8 = nullptr;   // "Off" (blue)
  QLabel* Label10 = nullptr;  // "Spindelkennlinien - Vorwahl: Nr."
  // Row labels.
  QLabel* Label13 = nullptr;  // start/stop
  QLabel* Label15 = nullptr;  // interlock
  QLabel* Label16 = nullptr;  // power stage off
  QLabel* Label17 = nullptr;  // direction
  QLabel* Label18 = nullptr;  // error reset
  QLabel* Label6 = nullptr;   // pulse inhibit (the types that have it)
  QLabel* Label19 = nullptr;  // curve address 1
  QLabel* Label14 = nullptr;  // curve address 2
  QLabel* Label20 = nullptr;  // curve address 3
  QLabel* Label21 = nullptr;  // curve address 4
  // Input lists and level lists.
  kavex::TDropDownList* ComboBox1 = nullptr;
  kavex::TDropDownList* ComboBox2 = nullptr;
  kavex::TDropDownList* ComboBox3 = nullptr;
  kavex::TDropDownList* ComboBox4 = nullptr;
  kavex::TDropDownList* ComboBox5 = nullptr;
  kavex::TDropDownList* ComboBox6 = nullptr;
  kavex::TDropDownList* ComboBoxS1 = nullptr;
  kavex::TDropDownList* ComboBoxS2 = nullptr;
  kavex::TDropDownList* ComboBoxS3 = nullptr;
  kavex::TDropDownList* ComboBoxS4 = nullptr;
  kavex::TDropDownList* ComboBox11 = nullptr;
  kavex::TDropDownList* ComboBox12 = nullptr;
  kavex::TDropDownList* ComboBox13 = nullptr;
  kavex::TDropDownList* ComboBox14 = nullptr;
  kavex::TDropDownList* ComboBox15 = nullptr;
  kavex::TDropDownList* ComboBox16 = nullptr;
  kavex::TDropDownList* ComboBoxS11 = nullptr;
  kavex::TDropDownList* ComboBoxS12 = nullptr;
  kavex::TDropDownList* ComboBoxS13 = nullptr;
  kavex::TDropDownList* ComboBoxS14 = nullptr;
  QPushButton* Button1 = nullptr;         // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

  // The index each input list had when the user last opened it, in the order
  // ComboBox1..ComboBox6, ComboBoxS1..ComboBoxS4.
  std::array<int, 10> DigInPrevIndex{};

  // The texts of a language (captions, labels, items); selections stay.
  void ApplyLanguage(int language);

 public slots:
  void FormActivate() override;
  void Button1Click();
  void ComboBox1Change() { InputChange(0); }
  void ComboBox2Change() { InputChange(1); }
  void ComboBox3Change() { InputChange(2); }
  void ComboBox4Change() { InputChange(3); }
  void ComboBox5Change() { InputChange(4); }
  void ComboBoxS1Change() { InputChange(6); }
  void ComboBoxS2Change() { InputChange(7); }
  void ComboBoxS3Change() { InputChange(8); }
  void ComboBoxS4Change() { InputChange(9); }
  void ComboBox1DropDown() { InputDropDown(0); }
  void ComboBox2DropDown() { InputDropDown(1); }
  void ComboBox3DropDown() { InputDropDown(2); }
  void ComboBox4DropDown() { InputDropDown(3); }
  void ComboBox5DropDown() { InputDropDown(4); }
  void ComboBoxS1DropDown() { InputDropDown(6); }
  void ComboBoxS2DropDown() { InputDropDown(7); }
  void ComboBoxS3DropDown() { InputDropDown(8); }
  void ComboBoxS4DropDown() { InputDropDown(9); }

 private:
  // Row r (0..9, the order of DigInPrevIndex): its lists and its word of block 260.
  struct Row {
    kavex::TDropDownList* Input;
    kavex::TDropDownList* Level;
    QLabel* Label;
    int Word;
  };
  std::array<Row, 10> rows_{};
  // The index each row last took from the fill or an accepted pick.
  std::array<int, 10> accepted_{};
  // What the fill found and showed in each row: a row the user leaves as it
  // was shown keeps its word and its low-active bit exactly as read.
  struct Filled {
    int Index = -1;
    int Level = -1;
    std::uint16_t Word = 0;
    bool Low = false;
  };
  std::array<Filled, 10> filled_{};
  static constexpr int kPulseInhibitRow = 5;
  void InputChange(int row);
  void InputDropDown(int row);
  void SetCurveRowsVisible(bool visible);
};

extern TDig_eing* Dig_eing;
