#include "mainwindow/language1.h"

#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"

TLanguage* Language = nullptr;

TLanguage::TLanguage() : KavexForm(QStringLiteral("Language")) {
  SetCaption(QStringLiteral("Language"));
  kavex::FormLayout f(this, 2);
  Image1 = f.Add<QLabel>("Image1", QString(), 2);
  f.NewRow();
  // Clickable flag pictures; without the pictures they carry the language's name.
  Image2 = f.Add<kavex::TPanel>("Image2", QStringLiteral("English"));
  Image3 = f.Add<kavex::TPanel>("Image3", QStringLiteral("Deutsch"));
  Image2->setFlat(true);
  Image3->setFlat(true);
  connect(Image2, &QAbstractButton::clicked, this, &TLanguage::Image2Click);
  connect(Image3, &QAbstractButton::clicked, this, &TLanguage::Image3Click);
}

void TLanguage::Image2Click() {
  kavex::MessageBox(QStringLiteral("Set English language "), QString(), kavex::MB_ICONEXCLAMATION);
  // The main window keeps this language and does not search again on its
  // next activation.
  Formstart->ActivatedOnce = 1;
  Formstart->Setlanguage_Englisch();
  Form1->Language = 1;
  Close();
}

void TLanguage::Image3Click() {
  kavex::MessageBox(QStringLiteral("Deutsche Sprache "), QString(), kavex::MB_ICONEXCLAMATION);
  Formstart->ActivatedOnce = 1;
  Formstart->Setlanguage_Deutsch();
  Form1->Language = 0;
  Close();
}
