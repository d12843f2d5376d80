// The main window's services that the exchanges under test use, as the fuzz
// targets have them: the message catalogue in English, and the captions.
// There is no main window; everything else of it is not used here.
#include "services/messages.h"
#include "services/services.h"

namespace kavex::services {

TMessageCatalogue& Msg() {
  static TMessageCatalogue* catalogue = [] {
    auto* m = new TMessageCatalogue;
    m->LoadMessages(1);
    return m;
  }();
  return *catalogue;
}

QString NotConnectedCaption(const QString& port) { return QStringLiteral("not connected: ") + port; }

}  // namespace kavex::services
