#pragma once
// The texts of the I/O settings dialogs in both languages (0 German,
// 1 English), held as tables: the dialogs take them when they are activated,
// and the language switch applies the same tables to the forms at once.
#include <QString>
#include <QStringList>
#include <span>

#include "platform/texttable.h"

namespace kavex::io {

// One text of a form: {control, German, English}; an empty control name is
// the form's caption.
using TextRow = kavex::TextRow;

// Captions and labels per dialog.
std::span<const TextRow> DigEingTexts();
std::span<const TextRow> DigAusTexts();
std::span<const TextRow> AnAusgTexts();
std::span<const TextRow> AnEing0743Texts();
std::span<const TextRow> AnEing0918Texts();
std::span<const TextRow> AnEing0873Texts();
std::span<const TextRow> VerzoegTexts();
// The identification dialog, which the language switch does not write: it
// takes its texts when it is activated.
std::span<const TextRow> IdentTexts();

// Item lists, in list order.
QStringList DigInputItems(int language);       // 12 items of an input list
QStringList DigLevelItems(int language);       // "high aktiv", "low aktiv"
QStringList RelayFunctionItems(int language);  // 21 items, codes 0..20
QStringList RelayStateItems(int language);     // "angezogen", "abgefallen"
QStringList AnInSourceItems(int language);     // "Analog Eingang 1".."3", "disabled"

// The relay labels of a converter type, one per relay shown (their count is
// the number of relays the type has).
QStringList RelayLabels(const QString& typeCode, int language);
// The label of one relay with its contact (0 normally open, 1 normally
// closed, 2 changeover): "Relais 3:Öffner", "relays 3:nc contact".
QString RelayContactLabel(int relay, int contact, int language);

}  // namespace kavex::io
