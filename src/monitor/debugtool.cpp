#include "monitor/debugtool.h"
#include <QTimer>

#include "monitor/console_texts.h"


TFormdebug* Formdebug = nullptr;

TFormdebug::TFormdebug() : KavexForm(QStringLiteral("Formdebug")) {
  SetCaption(QStringLiteral("Debugtool"));
  kavex::FormLayout f(this, 8);
  LabelO2 = f.Add<QLabel>("LabelO2");
  LabelO3 = f.Add<QLabel>("LabelO3");
  LabelO4 = f.Add<QLabel>("LabelO4");
  LabelO5 = f.Add<QLabel>("LabelO5");
  LabelO6 = f.Add<QLabel>("LabelO6");
  LabelO7 = f.Add<QLabel>("LabelO7");
  LabelO8 = f.Add<QLabel>("LabelO8");
  LabelO9 = f.Add<QLabel>("LabelO9");
  LabelO10 = f.Add<QLabel>("LabelO10");
  LabelP2 = f.Add<QLabel>("LabelP2");
  LabelP3 = f.Add<QLabel>("LabelP3");
  LabelP4 = f.Add<QLabel>("LabelP4");
  LabelP5 = f.Add<QLabel>("LabelP5");
  LabelP6 = f.Add<QLabel>("LabelP6");
  LabelP7 = f.Add<QLabel>("LabelP7");
  LabelP8 = f.Add<QLabel>("LabelP8");
  LabelP9 = f.Add<QLabel>("LabelP9");
  LabelP10 = f.Add<QLabel>("LabelP10");
  LabelQ2 = f.Add<QLabel>("LabelQ2");
  LabelQ3 = f.Add<QLabel>("LabelQ3");
  LabelQ4 = f.Add<QLabel>("LabelQ4");
  LabelQ5 = f.Add<QLabel>("LabelQ5");
  LabelQ6 = f.Add<QLabel>("LabelQ6");
  LabelQ7 = f.Add<QLabel>("LabelQ7");
  LabelQ8 = f.Add<QLabel>("LabelQ8");
  LabelQ9 = f.Add<QLabel>("LabelQ9");
  LabelQ10 = f.Add<QLabel>("LabelQ10");
  LabelS1 = f.Add<QLabel>("LabelS1");
  LabelS2 = f.Add<QLabel>("LabelS2");
  LabelS3 = f.Add<QLabel>("LabelS3");
  LabelS4 = f.Add<QLabel>("LabelS4");
  LabelS5 = f.Add<QLabel>("LabelS5");
  LabelS6 = f.Add<QLabel>("LabelS6");
  LabelS7 = f.Add<QLabel>("LabelS7");
  LabelS8 = f.Add<QLabel>("LabelS8");
  LabelS9 = f.Add<QLabel>("LabelS9");
  LabelS10 = f.Add<QLabel>("LabelS10");
  LabelS11 = f.Add<QLabel>("LabelS11");
  LabelS12 = f.Add<QLabel>("LabelS12");
  LabelS13 = f.Add<QLabel>("LabelS13");
  LabelS14 = f.Add<QLabel>("LabelS14");
  LabelS15 = f.Add<QLabel>("LabelS15");
  LabelS16 = f.Add<QLabel>("LabelS16");
  LabelE1 = f.Add<QLabel>("LabelE1");
  LabelE2 = f.Add<QLabel>("LabelE2");
  LabelE3 = f.Add<QLabel>("LabelE3");
  LabelE4 = f.Add<QLabel>("LabelE4");
  LabelE5 = f.Add<QLabel>("LabelE5");
  LabelE6 = f.Add<QLabel>("LabelE6");
  LabelE7 = f.Add<QLabel>("LabelE7");
  LabelE8 = f.Add<QLabel>("LabelE8");
  LabelE9 = f.Add<QLabel>("LabelE9");
  LabelE10 = f.Add<QLabel>("LabelE10");
  LabelE11 = f.Add<QLabel>("LabelE11");
  LabelE12 = f.Add<QLabel>("LabelE12");
  LabelE13 = f.Add<QLabel>("LabelE13");
  LabelE14 = f.Add<QLabel>("LabelE14");
  LabelE15 = f.Add<QLabel>("LabelE15");
  LabelE16 = f.Add<QLabel>("LabelE16");
  Label11 = f.Add<QLabel>("Label11");
  Label4 = f.Add<QLabel>("Label4");
  Label7 = f.Add<QLabel>("Label7");
  Label8 = f.Add<QLabel>("Label8");
  Label14 = f.Add<QLabel>("Label14");
  Label15 = f.Add<QLabel>("Label15");
  Panel2 = f.Add<kavex::TPanel>("Panel2");
  MainMenu1 = f.MenuBar();
  Datei1 = kavex::AddMenu(MainMenu1, "Datei1", QStringLiteral("&Datei"));
  KonfigLaden1 = kavex::AddAction(Datei1, "KonfigLaden1", QStringLiteral("Konfig laden"));
  KonfigSpeichern1 = kavex::AddAction(Datei1, "KonfigSpeichern1", QStringLiteral("Konfig speichern"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  // German until the language switch runs; error bit 13 is reserved on every type.
  kavex::ApplyTextTable(this, kavex::console::FormdebugTexts(), 0);
  LabelE13->setText(kavex::console::ErrorBit12Text(false, 0));
  LabelE14->setText(QStringLiteral("reserviert"));
}
