/*
 * A one-line text edit takes its text from Formstart->EditText on activation and writes it back
 * only on OK or Enter, ending with mrOk. The ESC button and the Esc key end with mrCancel and
 * leave EditText untouched.
 */
#include "mainwindow/editbox1.h"

#include <QKeyEvent>

#include "mainwindow/main.h"

TEditbox* Editbox = nullptr;

TEditbox::TEditbox() : KavexForm(QStringLiteral("Editbox")) {
  SetCaption(QStringLiteral("editbox"));
  kavex::FormLayout f(this, 2);
  Edit1 = f.Add<QLineEdit>("Edit1");
  f.NewRow();
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("OK"));
  Passoverbtn2 = f.Add<kavex::TPanel>("Passoverbtn2", QStringLiteral("ESC"));
  connect(Button1, &QAbstractButton::clicked, this, &TEditbox::Button1Click);
  connect(Passoverbtn2, &QAbstractButton::clicked, this, &TEditbox::Passoverbtn2Click);
  // Enter in the edit takes the text, as OK does.
  connect(Edit1, &QLineEdit::returnPressed, this, &TEditbox::Button1Click);
}

void TEditbox::FormActivate() {
  Edit1->setText(Formstart->EditText);
  // A long text shows from its start.
  Edit1->setCursorPosition(0);
}

void TEditbox::Button1Click() {
  Formstart->EditText = Edit1->text();
  SetModalResult(kavex::mrOk);
}

void TEditbox::Passoverbtn2Click() { SetModalResult(kavex::mrCancel); }

void TEditbox::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) Passoverbtn2Click();
}

void TEditbox::keyPressEvent(QKeyEvent* event) {
  // Keys without a virtual-key code map to 0 and skip FormKeyDown; the base handler still gets
  // every key.
  int key = kavex::VirtualKeyOf(event->key());
  if (key != 0) FormKeyDown(key, event->modifiers());
  KavexForm::keyPressEvent(event);
}
