#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

void TFormstart::Setlanguage_Deutsch() {
  LoadMessages(0);
  Form1->Language = 0;
}

void TFormstart::Setlanguage_Englisch() {
  LoadMessages(1);
  Form1->Language = 1;
}
