/*
 * Builds the shared frame of the instruction windows. The HTML sits in a read-only browser above a
 * white panel that holds the confirmation box and "Continue". Ticking the box enables "Continue",
 * unticking disables it again, and "Continue" closes the window.
 */
#include "curves/instructionwindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

TInstructionWindow::TInstructionWindow(const QString& name, const QString& caption, int width, int height,
                                       const QString& html)
    : KavexForm(name) {
  SetCaption(caption);
  resize(width, height);
  auto* layout = new QVBoxLayout(this);
  LMDRichEdit1 = new QTextBrowser(this);
  LMDRichEdit1->setObjectName(QStringLiteral("LMDRichEdit1"));
  LMDRichEdit1->setReadOnly(true);
  // Links in the document are not followed, so a click cannot replace the instructions.
  LMDRichEdit1->setOpenLinks(false);
  LMDRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LMDRichEdit1->setHtml(html);
  // Stretch 1: the browser takes all the height the panel below leaves.
  layout->addWidget(LMDRichEdit1, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(pal);
  auto* row = new QHBoxLayout(Panel1);
  CheckBox1 = new QCheckBox(Panel1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setText(
      QStringLiteral("Ich bestätige, daß ich die Anweisung gelesen habe, sowie die obigen Bedingungen akzeptiere"));
  CheckBox1->setLayoutDirection(Qt::RightToLeft);  // text on the left of the box
  LMDSpeedButton1 = new kavex::TPanel(Panel1);
  LMDSpeedButton1->setObjectName(QStringLiteral("LMDSpeedButton1"));
  LMDSpeedButton1->setText(QStringLiteral("Continue"));
  // Stays disabled until CheckBox1 is ticked.
  LMDSpeedButton1->setEnabled(false);
  row->addWidget(CheckBox1, 1);
  row->addWidget(LMDSpeedButton1);
  layout->addWidget(Panel1);

  // toggled fires on both ticking and unticking, so the button follows the box either way.
  connect(CheckBox1, &QCheckBox::toggled, this, &TInstructionWindow::CheckBox1Click);
  connect(LMDSpeedButton1, &QPushButton::clicked, this, &TInstructionWindow::LMDSpeedButton1Click);
}

void TInstructionWindow::CheckBox1Click() { LMDSpeedButton1->setEnabled(CheckBox1->isChecked()); }

void TInstructionWindow::LMDSpeedButton1Click() { Close(); }

void TInstructionWindow::showEvent(QShowEvent* event) {
  KavexForm::showEvent(event);
  // The window is centred after the base class has handled the show, on every show.
  CentreOnScreen();
}
