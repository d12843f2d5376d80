/*
 * Lets settings dialogs refuse a typed value, show a stored word in a number field of whole units,
 * and write a word back only when the user entered a value. ShowStoredWord divides the word by the
 * scale and clamps it into the field's range. When that value does not reproduce the word and data
 * are present, it passes the field a note built by StoredWordNote and StoredNote. StoreEnteredWord
 * later writes the field back only if the user entered a value, so a word left as shown keeps
 * whatever it held. MarkStoredValue gives plain edits the same tint and tooltip.
 */
#include "settings/valueentry.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QWidget>

#include <algorithm>

#include "common/localformat.h"
#include "common/paramimage.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

namespace kavex::settings {

void RefuseValue(QWidget* control, const QString& message) {
  TMessageCatalogue& msg = kavex::services::Msg();
  msg.ShowMsg(message, msg.MsgCaptionError, kavex::MB_ICONEXCLAMATION);
  // The message is shown even without a control; only the focus step needs one.
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  // Only a line edit gets its text selected; any other control just takes the focus.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

QString StoredValueText(std::uint16_t word, int scale, const QString& unit, int language) {
  QLocale locale = TypedNumberFormat(language);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Shortest form that still reads back exactly: word 6000 at scale 256 gives 23.4375, shown as
  // "23,4375" in German.
  const QString value = locale.toString(static_cast<double>(word) / scale, 'g', QLocale::FloatingPointShortest);
  return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

namespace {

// What a word holds, in the units of its field: "23,4375 s (Wort 6000),
// angezeigt als 20 s".
QString StoredWordNote(std::uint16_t word, int scale, int shown, const QString& unit, int language) {
  const QString held = StoredValueText(word, scale, unit, language);
  // At scale 1 the word is the value itself, so no "(Wort n)" is added.
  const QString heldWord = scale == 1 ? held
                                      : QStringLiteral("%1 (%2 %3)")
                                            .arg(held, language == 1 ? QStringLiteral("word") : QStringLiteral("Wort"))
                                            .arg(word);
  const QString shownText = unit.isEmpty() ? QString::number(shown) : QStringLiteral("%1 %2").arg(shown).arg(unit);
  return StoredNote(heldWord, shownText, language);
}

}  // namespace

QString StoredNote(const QString& stored, const QString& shown, int language) {
  if (language == 1)
    return QStringLiteral("Stored: %1, shown as %2. The stored value stays unless you enter one.").arg(stored, shown);
  return QStringLiteral("Gespeichert: %1, angezeigt als %2. Der gespeicherte Wert bleibt, solange Sie keinen eingeben.")
      .arg(stored, shown);
}

void ShowStoredWord(NumberSpinBox& field, std::uint16_t word, int scale, const QString& unit) {
  // Integer division drops the remainder, then the clamp brings the value into range: word 6000 at
  // scale 256 gives 23, and a field of 1..20 shows 20.
  const int shown = std::clamp(word / scale, field.minimum(), field.maximum());
  // 20 × 256 = 5120 ≠ 6000, so this word is marked; word 0 in a field of 1..20 shows 1 and is
  // marked too.
  const bool asItIs = word == shown * scale;
  field.ShowValue(shown, DataPresent && !asItIs ? StoredWordNote(word, scale, shown, unit, kavex::services::Language())
                                                : QString());
}

void MarkStoredValue(QWidget& field, const QString& note) {
  // The tooltip is set only when it differs.
  if (field.toolTip() != note) field.setToolTip(note);
  QPalette p = field.palette();
  const QColor tint =
      note.isEmpty() ? QApplication::palette(&field).color(QPalette::Base) : kavex::NumberSpinBox::NoteColor();
  // Nothing is set when the tint is already in place.
  if (p.color(QPalette::Base) == tint) return;
  p.setColor(QPalette::Base, tint);
  field.setPalette(p);
}

void StoreEnteredWord(const NumberSpinBox& field, std::uint16_t& word, int scale) {
  // A field the user did not touch leaves `word` as it is, so remainders and out-of-range words
  // survive.
  if (field.EnteredByUser()) word = static_cast<std::uint16_t>(field.value() * scale);
}

}  // namespace kavex::settings
