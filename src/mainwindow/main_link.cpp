// What the main window does with the link it owns: create it, show a port
// that vanished, tell whether a transfer runs.
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"

void TFormstart::LostConnection() {
  const int language = Form1 ? Form1->Language : 0;
  if (Form1) Form1->Offline = 1;
  const QString caption = ProgramTitle + (language == 1 ? QStringLiteral("     not connected !")
                                                        : QStringLiteral("    nicht verbunden !"));
  SetCaption(caption);
  CaptionCopy = caption;
}

bool TFormstart::TransferRunning() const { return link_ && link_->CommandRunning(); }
