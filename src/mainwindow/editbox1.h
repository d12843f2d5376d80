#pragma once
// One-line text entry. Callers pass the text in and take it back through the
// main window's EditText; ESC leaves EditText as it was.
#include <QLineEdit>
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TEditbox : public kavex::KavexForm {
  Q_OBJECT
 public:
  TEditbox();

  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;         // "OK"
  kavex::TPanel* Passoverbtn2 = nullptr;  // "ESC"

 public slots:
  void FormActivate() override;
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
  void Button1Click();
  void Passoverbtn2Click();

 protected:
  // The dialog does not preview keys: only keys that no control takes reach
  // FormKeyDown.
  void keyPressEvent(QKeyEvent* event) override;
};

extern TEditbox* Editbox;
