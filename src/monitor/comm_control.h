#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/form.h"

class TFormcontrol : public kavex::KavexForm {
  Q_OBJECT
 public:
  TFormcontrol();
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;

 private:
  QObject* traced_ = nullptr;  // the link whose trace the memos show

 public:
  QCheckBox* CheckBox3 = nullptr;
  void FormActivate() override;
  void FormClose() override;
 public slots:
  void CheckBox3Click();
};

extern TFormcontrol* Formcontrol;
