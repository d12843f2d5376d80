#include "settings/valueentry.h"

#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <algorithm>

#include "common/paramimage.h"
#include "platform/controls.h"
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

namespace {

// What a word holds, in the units of its field: "23,4375 s (Wort 6000),
// angezeigt als 20 s".
QString StoredWordNote(std::uint16_t word, int scale, int shown, const QString& unit, int language) {
  QLocale locale(language == 1 ? QLocale::English : QLocale::German);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  const QString held = locale.toString(static_cast<double>(word) / scale, 'g', QLocale::FloatingPointShortest);
  if (language == 1)
    return QStringLiteral("Stored: %1 %2 (word %3), shown as %4 %2. OK keeps the stored value unless you enter one.")
        .arg(held, unit)
        .arg(word)
        .arg(shown);
  return QStringLiteral(
             "Gespeichert: %1 %2 (Wort %3), angezeigt als %4 %2. OK behält den gespeicherten Wert, solange Sie "
             "keinen eingeben.")
      .arg(held, unit)
      .arg(word)
      .arg(shown);
}

}  // namespace

void ShowStoredWord(NumberSpinBox& field, std::uint16_t word, int scale, const QString& unit) {
  const int shown = std::clamp(word / scale, field.minimum(), field.maximum());
  const bool asItIs = word == shown * scale;
  field.ShowValue(shown, DataPresent && !asItIs ? StoredWordNote(word, scale, shown, unit, kavex::services::Language())
                                                : QString());
}

void StoreEnteredWord(const NumberSpinBox& field, std::uint16_t& word, int scale) {
  if (field.EnteredByUser()) word = static_cast<std::uint16_t>(field.value() * scale);
}

}  // namespace kavex::settings
