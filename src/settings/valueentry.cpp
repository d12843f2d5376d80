#include "settings/valueentry.h"

#include <QLineEdit>
#include <QWidget>

#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

namespace kavex::settings {

void RefuseValue(QWidget* control, const QString& message) {
  TMessageCatalogue& msg = kavex::services::Msg();
  msg.ShowMsg(message, msg.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

}  // namespace kavex::settings
