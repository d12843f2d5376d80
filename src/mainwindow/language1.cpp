#include "mainwindow/language1.h"

#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "platform/msgbox.h"

TLanguage* Language = nullptr;

TLanguage::TLanguage() : KavexForm(QStringLiteral("Language")) {
  SetCaption(QStringLiteral("Language"));
  KeyPreview = true;
  kavex::FormLayout f(this, 2);
  Image1 = f.Add<QLabel>("Image1", QString(), 2);
  f.NewRow();
  // Clickable flag pictures; without the pictures they carry the language's
  // name. Return and Space press the one that has the focus, as on any button.
  Image2 = f.Add<kavex::TPanel>("Image2", QStringLiteral("English"));
  Image3 = f.Add<kavex::TPanel>("Image3", QStringLiteral("Deutsch"));
  for (kavex::TPanel* flag : {Image2, Image3}) {
    flag->setAutoDefault(true);
    flag->setFocusPolicy(Qt::StrongFocus);
    flag->setMinimumWidth(96);
  }
  connect(Image2, &QAbstractButton::clicked, this, &TLanguage::Image2Click);
  connect(Image3, &QAbstractButton::clicked, this, &TLanguage::Image3Click);
}

void TLanguage::ChooseLanguage(int language) {
  kavex::MessageBox(language == 1 ? QStringLiteral("Set English language ") : QStringLiteral("Deutsche Sprache "),
                    QString(), kavex::MB_ICONEXCLAMATION);
  // The main window keeps this language and does not search again on its
  // next activation.
  Formstart->ActivatedOnce = 1;
  if (language == 1) Formstart->Setlanguage_Englisch();
  else Formstart->Setlanguage_Deutsch();
  Form1->Language = language;
}

void TLanguage::Image2Click() {
  ChooseLanguage(1);
  Close();
}

void TLanguage::Image3Click() {
  ChooseLanguage(0);
  Close();
}

void TLanguage::FormActivate() { (Form1 && Form1->Language == 1 ? Image2 : Image3)->setFocus(Qt::OtherFocusReason); }

void TLanguage::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == kavex::VK_ESCAPE) {
    key = 0;
    Close();
  }
}

void TLanguage::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // Centred on the window that opens it, where the window system leaves
    // the placing to the program.
    if (const QWidget* opener = kavex::KavexForm::ActiveForm(); opener && opener != this && opener->isVisible()) {
      adjustSize();
      const QRect over = opener->frameGeometry();
      move(over.center() - QPoint(width() / 2, height() / 2));
    }
  }
  KavexForm::setVisible(visible);
}
