#include "monitor/comm_control.h"
#include "common/linkstate.h"
#include "link/converterlink.h"


TFormcontrol* Formcontrol = nullptr;

TFormcontrol::TFormcontrol() : KavexForm(QStringLiteral("Formcontrol")) {
  SetCaption(QStringLiteral("RS232 Test"));
  kavex::FormLayout f(this, 8);
  Memo1 = f.Add<QPlainTextEdit>("Memo1");
  Memo2 = f.Add<QPlainTextEdit>("Memo2");
  CheckBox3 = f.Add<QCheckBox>("CheckBox3", QStringLiteral("Bulk"));
  connect(CheckBox3, &QCheckBox::toggled, this, &TFormcontrol::CheckBox3Click);
}

void TFormcontrol::FormActivate() {
  kavex::ConverterLink& link = kavex::Link();
  if (traced_ != &link) {
    // What the link receives while the terminal is open shows in the memos.
    traced_ = &link;
    connect(&link, &kavex::ConverterLink::traceEvent, this, [this](const QString& line) {
      Memo1->appendPlainText(line);
    });
    connect(&link, &kavex::ConverterLink::traceBytes, this, [this](const QString& count, const QString& hex) {
      if (!isVisible()) return;
      Memo1->appendPlainText(count);
      Memo2->appendPlainText(hex);
    });
  }
  link.TraceMode = 1;
}

void TFormcontrol::FormClose() {
  kavex::Link().TraceMode = 0;
  BulkReceiveMode = false;
}

void TFormcontrol::CheckBox3Click() { BulkReceiveMode = CheckBox3->isChecked(); }
