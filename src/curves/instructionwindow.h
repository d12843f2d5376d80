#pragma once
// The frame of the two instruction windows of the automatic measurement: the
// instructions in a read-only rich-text view, and below them a check box the
// user ticks to confirm having read them, which enables "Continue".
#include <QString>

#include "platform/controls.h"
#include "platform/form.h"

class QTextBrowser;

class TInstructionWindow : public kavex::KavexForm {
  Q_OBJECT
 public:
  TInstructionWindow(const QString& name, const QString& caption, int width, int height, const QString& html);

  QTextBrowser* LMDRichEdit1 = nullptr;
  QWidget* Panel1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  kavex::TPanel* LMDSpeedButton1 = nullptr;  // "Continue"

 public slots:
  void CheckBox1Click();
  void LMDSpeedButton1Click();

 protected:
  void showEvent(QShowEvent* event) override;
};
