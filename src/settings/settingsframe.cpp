/*
 * Implements what the settings dialogs share: the cancel question, the Esc key, the guard at the
 * start of OK, and the placing and sizing of named controls. It also maps stored words to list and
 * radio selections and back. The Show and Store functions work as pairs, so a word the controls
 * cannot show survives OK unless the user picks something else.
 */
#include "settings/settingsframe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "common/paramimage.h"
#include "platform/msgbox.h"
#include "services/messages.h"
#include "services/services.h"

namespace kavex {

void SettingsForm::ApplyTexts(std::span<const io::TextRow> rows, int language) { ApplyTextTable(this, rows, language); }

void SettingsForm::Passoverbtn2Click() {
  TMessageCatalogue& m = kavex::services::Msg();
  // Only OK in the question closes the dialog; Cancel leaves it open with its edits.
  if (m.ShowMsg(m.MsgReallyCancel, m.MsgCaptionAttention, MB_OKCANCEL_EXCL) == IDOK) Close();
}

void SettingsForm::FormKeyDown(int& key, Qt::KeyboardModifiers) {
  if (key != VK_ESCAPE) return;
  // The key is set to 0 before closing, so the caller sees 0 in place of Esc.
  key = 0;
  Close();
}

bool SettingsForm::StartOk() {
  if (!DataPresent) {
    Close();
    return false;
  }
  kavex::services::MarkModified();
  return true;
}

void SettingsForm::ShowScale(QComboBox* list, std::uint16_t word) {
  // A word past the last entry selects nothing: word 5 on a three-entry list shows an empty list.
  list->setCurrentIndex(word < list->count() ? word : -1);
}

void SettingsForm::StoreScale(const QComboBox* list, std::uint16_t& word) {
  if (list->currentIndex() >= 0) word = static_cast<std::uint16_t>(list->currentIndex());
}

TDropDownList* SettingsForm::PutList(const char* name, QWidget* parent, int left, int top, int width,
                                     const QStringList& items) {
  auto* list = Put<TDropDownList>(name, parent, left, top, width, 24);
  list->addItems(items);
  return list;
}

void SettingsForm::ReplaceItems(QComboBox* list, const QStringList& items) {
  const int n = std::min(static_cast<int>(items.size()), list->count());
  for (int i = 0; i < n; ++i) list->setItemText(i, items[i]);
}

int SettingsForm::ListWidthFor(const QComboBox* list, const QStringList& texts) {
  const QFontMetrics fm(list->font());
  int text = 0;
  for (const QString& t : texts) text = std::max(text, fm.horizontalAdvance(t));
  QStyleOptionComboBox option;
  option.initFrom(list);
  return list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, fm.height()), list).width() + 4;
}

void SettingsForm::SetText(QWidget* w, const QString& text) {
  // A null text (the default in Put) leaves the control as created; an empty but non-null text
  // still clears it.
  if (text.isNull()) return;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

void SourceRadios::Bind(QObject* owner) {
  Group = new QButtonGroup(owner);
  // The ids equal the source words, so checkedId gives the word directly.
  for (int i = 0; i < 4; ++i) Group->addButton(Buttons[static_cast<std::size_t>(i)], i);
}

void SourceRadios::Show(std::uint16_t word) {
  Buttons[word <= 3 ? word : 0]->setChecked(true);
  // shown_ records the button that was checked, not the word: a stored 7 checks "none" and records
  // 0.
  shown_ = Word();
}

int SourceRadios::Word() const { return Group->checkedId(); }

void SourceRadios::Store(std::uint16_t& word) const {
  const int selected = Word();
  // With that stored 7, leaving "none" keeps 7 and picking input 2 stores 2; going back to "none"
  // before OK also keeps 7.
  if (selected >= 0 && selected != shown_) word = static_cast<std::uint16_t>(selected);
}

}  // namespace kavex
