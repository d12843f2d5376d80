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

  // Takes the language (0 German, 1 English) as a choice of the user: says
  // so, switches every text and keeps the language over the next Start. The
  // flags and the main window's Language menu choose through here.
  static void ChooseLanguage(int language);

  // Opens over the window it was opened from, not over its menu.
  void setVisible(bool visible) override;

 public slots:
  void Image2Click();
  void Image3Click();
  // The flag of the language in use has the focus, so Return or Space on
  // it keeps that language; Tab goes to the other one.
  void FormActivate() override;
  // Esc closes the chooser without a choice.
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
};

extern TLanguage* Language;
