#include "settings/valueentry.h"

#include <QLineEdit>
#include <QWidget>

#include "mainwindow/messages.h"
#include "mainwindow/services.h"
#include "platform/msgbox.h"
#include "settings/hourstext.h"

namespace kavex::settings {

void RefuseNumber(QWidget* control, const QString& text) {
  TMessageCatalogue& msg = mainwin::Msg();
  msg.ShowMsg(NotAnIntegerText(text), msg.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

}  // namespace kavex::settings
