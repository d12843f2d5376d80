/*
 * The firmware-generation dialog offers four radio buttons for the converter generation. OK
 * selects the older-generation search flag and the configuration key for the chosen generation. It
 * also sets Formstart->KeepConfigKey to 1, then closes the dialog; Esc closes it without a change.
 */
#include "mainwindow/versioselect1.h"

#include "common/typecodes.h"
#include "link/activekey.h"
#include "link/configkeysettings.h"
#include "link/converterlink.h"
#include "mainwindow/main.h"

TVersionselect* Versionselect = nullptr;

TVersionselect::TVersionselect() : KavexForm(QStringLiteral("Versionselect")) {
  SetCaption(QStringLiteral("Versionselect"));
  KeyPreview = true;
  kavex::FormLayout f(this, 2);
  Image1 = f.Add<QLabel>("Image1", QString(), 2);
  f.NewRow();
  Kavex0741 = f.Add<QRadioButton>("Kavex0741", QStringLiteral("Version Jan 2005"));
  RadioButton5 = f.Add<QRadioButton>("RadioButton5", QStringLiteral("Version 2004"));
  RadioButton1 = f.Add<QRadioButton>("RadioButton1", QStringLiteral("Version 2003"));
  RadioButton2 = f.Add<QRadioButton>("RadioButton2", QStringLiteral("Version 2002"));
  f.NewRow();
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("OK"));
  connect(Button1, &QPushButton::clicked, this, &TVersionselect::Button1Click);
}

void TVersionselect::Button1Click() {
  // older is 0 for the newest generation and 1 for the three older ones, and each choice also
  // marks the key as one to keep.
  auto choose = [](int older, kavex::KeyRole key) {
    kavex::Link().SetSearch(kavex::Link().Search().WithOlderGeneration(older));
    kavex::SetActiveConfigKey(key);
    Formstart->KeepConfigKey = 1;
  };
  // The order matters: the alternate-key check runs after the Jan 2005, 2004 and 2003 choices but
  // before 2002. For a type with altKeyOverGenerationChoice the alternate key therefore replaces
  // those three keys, while a 2002 choice sets its key last and wins. The check runs even when
  // nothing is checked.
  if (Kavex0741->isChecked()) choose(0, kavex::KeyRole::Default);
  if (RadioButton5->isChecked()) choose(1, kavex::KeyRole::Gen2004);
  if (RadioButton1->isChecked()) choose(1, kavex::KeyRole::Gen2003);
  // The 0741 keeps its own key in the newer generations; the 2002 firmware
  // knows only its own.
  if (kavex::types::TypeOf(kavex::Link().TypeCode()).altKeyOverGenerationChoice)
    kavex::SetActiveConfigKey(kavex::KeyRole::Alt);
  if (RadioButton2->isChecked()) choose(1, kavex::KeyRole::Gen2002);
  Close();
}

void TVersionselect::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) Close();
}
