#include "monitor/start_stop.h"

TStartStop* StartStop = nullptr;

TStartStop::TStartStop() : KavexForm(QStringLiteral("StartStop")) {
  SetCaption(QStringLiteral("Start/Stop Platform"));
  kavex::FormLayout f(this, 8);
  Label12 = f.Add<QLabel>("Label12");
  Label13 = f.Add<QLabel>("Label13");
  Label2 = f.Add<QLabel>("Label2");
  Label5 = f.Add<QLabel>("Label5");
  Label4 = f.Add<QLabel>("Label4");
  Panel2 = f.Add<kavex::TPanel>("Panel2");
  Panel6 = f.Add<kavex::TPanel>("Panel6");
}
