#include "monitor/comm_control.h"
#include "common/linkstate.h"
#include "mainwindow/main.h"


TFormcontrol* Formcontrol = nullptr;

TFormcontrol::TFormcontrol() : KavexForm(QStringLiteral("Formcontrol")) {
  SetCaption(QStringLiteral("RS232 Test"));
  kavex::FormLayout f(this, 8);
  Memo1 = f.Add<QPlainTextEdit>("Memo1");
  Memo2 = f.Add<QPlainTextEdit>("Memo2");
  CheckBox3 = f.Add<QCheckBox>("CheckBox3", QStringLiteral("Bulk"));
  connect(CheckBox3, &QCheckBox::toggled, this, &TFormcontrol::CheckBox3Click);
}

void TFormcontrol::FormActivate() { Formstart->TerminalTrace = 1; }

void TFormcontrol::FormClose() {
  Formstart->TerminalTrace = 0;
  BulkReceiveMode = false;
}

void TFormcontrol::CheckBox3Click() { BulkReceiveMode = CheckBox3->isChecked(); }
