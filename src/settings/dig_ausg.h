#pragma once
// The relay outputs dialog: the status function each relay carries and the
// relay state chosen per function (block 261 of the parameter image).
#include <array>
#include <cstdint>

#include "common/paramimage.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "settings/settingsframe.h"

class TDig_aus : public kavex::SettingsForm {
  Q_OBJECT
 public:
  TDig_aus();

  // Row k (1..8): relay label, function list (codes 0..20), state list.
  std::array<QLabel*, 8> Labels{};
  std::array<kavex::TDropDownList*, 8> Functions{};
  std::array<kavex::TDropDownList*, 8> States{};
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
  kavex::TDropDownList *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
                       *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr;
  kavex::TDropDownList *ComboBox11 = nullptr, *ComboBox12 = nullptr, *ComboBox13 = nullptr, *ComboBox14 = nullptr,
                       *ComboBox15 = nullptr, *ComboBox16 = nullptr, *ComboBox17 = nullptr, *ComboBox18 = nullptr;
  QPushButton* Button3 = nullptr;         // "Alle aus"
  QPushButton* Button1 = nullptr;         // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

  // The index each function list had when the user last opened it.
  std::array<int, 8> RelayPrevIndex{};

  // The texts of a language (caption, button, items); selections stay.
  void ApplyLanguage(int language);

 public slots:
  void FormActivate() override;
  void Button1Click();
  void SaveDigform();
  void Button3Click();
  void ComboBox1Change() { FunctionChange(0); }
  void ComboBox2Change() { FunctionChange(1); }
  void ComboBox3Change() { FunctionChange(2); }
  void ComboBox4Change() { FunctionChange(3); }
  void ComboBox5Change() { FunctionChange(4); }
  void ComboBox6Change() { FunctionChange(5); }
  void ComboBox7Change() { FunctionChange(6); }
  void ComboBox8Change() { FunctionChange(7); }
  void ComboBox1DropDown() { FunctionDropDown(0); }
  void ComboBox2DropDown() { FunctionDropDown(1); }
  void ComboBox3DropDown() { FunctionDropDown(2); }
  void ComboBox4DropDown() { FunctionDropDown(3); }
  void ComboBox5DropDown() { FunctionDropDown(4); }
  void ComboBox6DropDown() { FunctionDropDown(5); }
  void ComboBox7DropDown() { FunctionDropDown(6); }
  void ComboBox8DropDown() { FunctionDropDown(7); }

 private:
  // The index each function list last took from the fill, "Alle aus" or an accepted pick.
  std::array<int, 8> accepted_{};
  // What the fill showed of each relay and the block it read: a relay the
  // user leaves as shown keeps its word, and the release bits of functions
  // no changed relay carries stay as read.
  struct Filled {
    int Function = -1;
    int State = -1;
  };
  std::array<Filled, 8> filled_{};
  TDigitalOutputsBlock read_{};
  bool allOff_ = false;  // "Alle aus" was pressed since the fill
  bool RelayTouched(int relay) const;
  void FunctionChange(int relay);
  void FunctionDropDown(int relay);
};

extern TDig_aus* Dig_aus;
