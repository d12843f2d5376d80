#include "monitor/debug_0875.h"
#include <QTimer>


TForm7* Form7 = nullptr;

TForm7::TForm7() : KavexForm(QStringLiteral("Form7")) {
  SetCaption(QStringLiteral("Debugtool"));
  kavex::FormLayout f(this, 8);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
}
