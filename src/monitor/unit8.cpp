#include "monitor/unit8.h"

TForm8* Form8 = nullptr;

TForm8::TForm8() : KavexForm(QStringLiteral("Form8")) {
  SetCaption(QStringLiteral("Datalogger"));
  kavex::FormLayout f(this, 8);
  Button1 = f.Add<QPushButton>("Button1", QStringLiteral("START"));
}

void TForm8::Stopdatalog() { Button1->setText(QStringLiteral("START")); }

void TForm8::CloseLogFile() {}
