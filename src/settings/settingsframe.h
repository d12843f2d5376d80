#pragma once
// What the I/O settings dialogs share: the "ESC" question, the Esc key, the
// texts by language, drop-down lists that report their opening, and placing
// named controls at fixed positions.
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>

#include "platform/controls.h"
#include "platform/form.h"
#include "settings/io_texts.h"

namespace kavex {

// A drop-down list (no typed text) that tells when the user opens it. Its
// change handlers hang on `activated`, so only the user's picks reach them,
// never a fill.
class TDropDownList : public QComboBox {
  Q_OBJECT
 public:
  explicit TDropDownList(QWidget* parent = nullptr) : QComboBox(parent) { setEditable(false); }
  void showPopup() override {
    emit DropDown();
    QComboBox::showPopup();
  }

 signals:
  void DropDown();
};

class SettingsForm : public KavexForm {
  Q_OBJECT
 public:
  using KavexForm::KavexForm;

  // Sets the caption and labels of this form from a text table.
  void ApplyTexts(std::span<const io::TextRow> rows, int language);

 public slots:
  // The "ESC" speed button: asks whether to cancel; closes on OK.
  void Passoverbtn2Click();
  // The Esc key closes at once, without a question.
  void FormKeyDown(int& key, Qt::KeyboardModifiers mods) override;

 protected:
  // The start of OK: without data the dialog closes and false comes back;
  // with data the image is marked modified.
  bool StartOk();
  // A scaling list shows its word, or nothing when the list has no such entry.
  static void ShowScale(QComboBox* list, std::uint16_t word);
  // The selected scaling into its word; a list without a selection keeps the word.
  static void StoreScale(const QComboBox* list, std::uint16_t& word);

  // A named control at a fixed place on `parent`.
  template <class W>
  W* Put(const char* name, QWidget* parent, int left, int top, int width, int height, const QString& text = QString()) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    SetText(w, text);
    return w;
  }
  TDropDownList* PutList(const char* name, QWidget* parent, int left, int top, int width, const QStringList& items);

  // Replaces the texts of a list item by item; the length and the selection stay.
  static void ReplaceItems(QComboBox* list, const QStringList& items);
  // The width a drop-down list needs to show the longest of `texts` whole.
  static int ListWidthFor(const QComboBox* list, const QStringList& texts);

 private:
  static void SetText(QWidget* w, const QString& text);
};

// The radio buttons that choose the source of one analog quantity: "none"
// and analog inputs 1..3, exclusive among themselves.
struct SourceRadios {
  std::array<QRadioButton*, 4> Buttons{};  // none, input 1, input 2, input 3
  QButtonGroup* Group = nullptr;

  // Creates the group over four existing buttons.
  void Bind(QObject* owner);
  // Selects the button of a source word; a word outside 0..3 selects "none".
  void Show(std::uint16_t word);
  // The source word of the selected button (0 for "none"), -1 when none is selected.
  int Word() const;
  // Stores the selected source into `word`, unless the selection is still
  // the one Show made: then the word keeps what it held (also a source the
  // buttons cannot name).
  void Store(std::uint16_t& word) const;

 private:
  int shown_ = -1;
};

}  // namespace kavex
