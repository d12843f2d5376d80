#pragma once
// The model dialog: the user names the converter type when the search cannot
// find it out (no converter, or one of the older generation) or wants to
// force it.
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <span>
#include <vector>

#include "common/typecodes.h"
#include "platform/controls.h"
#include "platform/form.h"

class TFormselect : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormselect();

  QLabel* Image1 = nullptr;        // background picture
  QLabel* Label1 = nullptr;        // what the choice is for, and how the dialog is left
  QPushButton* Button1 = nullptr;  // "OK"
  QRadioButton* Kavex0741 = nullptr;
  QRadioButton* RadioButton1 = nullptr;   // 0743
  QRadioButton* RadioButton5 = nullptr;   // 0714
  QRadioButton* RadioButton2 = nullptr;   // 0873
  QRadioButton* RadioButton3 = nullptr;   // 0918
  QRadioButton* RadioButton4 = nullptr;   // 0948
  QRadioButton* RadioButton6 = nullptr;   // 0871
  QRadioButton* RadioButton7 = nullptr;   // 0884
  QRadioButton* RadioButton9 = nullptr;   // 0926
  QRadioButton* RadioButton8 = nullptr;   // 0956
  QRadioButton* RadioButton10 = nullptr;  // 0875, selected at creation
  QRadioButton* RadioButton11 = nullptr;  // 0736

  struct Choice {
    QRadioButton* button;
    const char* typeCode;
  };
  // The radio buttons and the type code each one stands for.
  std::vector<Choice> Choices() const;

 public slots:
  void Button1Click();
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;
};

extern TFormselect* Formselect;

namespace kavex::mainwindow {

// The radio buttons of the model dialog `dialog` lacks for the choosable
// types among `types` (those whose record names a model button): each made
// under `dialog`, named as its record says and captioned "Kavex" and its
// code. The caller places them. A type of the table needs no line of the
// dialog this way.
std::vector<QRadioButton*> MakeMissingModelButtons(QWidget& dialog, std::span<const types::ConverterType> types);

}  // namespace kavex::mainwindow
