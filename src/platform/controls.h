#pragma once
// Small helpers for building windows: named controls (objectName = the name
// the program's code and tests use), panel colours that tests can read back,
// bit boxes that only show, and spin edits.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>

namespace kavex {

// A clickable panel or speed button with a caption, background and font colour.
class TPanel : public QPushButton {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent = nullptr) : QPushButton(parent) { setAutoDefault(false); }
  void SetColor(const QColor& c);
  QColor Color() const { return color_; }
  void SetFontColor(const QColor& c);
  QColor FontColor() const { return fontColor_; }

 private:
  void ApplyStyle();
  QColor color_;
  QColor fontColor_;
};

// Check box whose background colour can be set and read back.
class TCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
  void SetColor(const QColor& c);
  QColor Color() const { return color_; }

 private:
  QColor color_;
};

// Check box that shows one bit of a converter word: drawn like any enabled
// box (dark caption, a set bit plainly ticked), but a click, a key or the
// focus never reach it, so only the program changes it.
class TBitBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TBitBox(QWidget* parent = nullptr);

 protected:
  bool hitButton(const QPoint&) const override { return false; }
};

// Number field of every window: a whole number stepped with the arrows or
// typed. Every key typed gets in, so no digits ever run together: a sign,
// a decimal separator of the interface's language (read as
// kavex::ParseTypedNumber reads it) and a number beyond the range all show as
// typed. When the field is left, Enter is pressed or the text is taken
// (interpretText), the typed number is rounded to the nearest whole number
// (a half to the even one) and brought to the nearest bound when beyond the
// range: 25 in a field of 1..20 becomes 20, -5 becomes 1, 2.5 and 2,5 become 2.
// A text that is no number ("1e1", letters, an empty field) is refused: the
// field shows its value from before the entry again and is marked (tinted,
// its tooltip says what was refused) until the user enters again.
// A step (an arrow key, the field's arrows, the wheel) takes what was typed
// first and steps from there: 25 and Down in a field of 1..20 give 19, -5
// and Up give 2; over a text that is no number it refuses the text and does
// not step.
//
// A value the program shows with ShowValue counts as the field's own until
// the user enters one: EnteredByUser() tells whether the user typed a number
// or stepped the field away from the shown value, so a dialog stores the
// user's entry even when it equals what was shown, and keeps its word where
// the user left the field alone. A note given with the shown value (the word
// behind it is one the field cannot show as it is) marks the field while it
// holds that value.
class NumberSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  explicit NumberSpinBox(QWidget* parent = nullptr);

  // Shows `value` as the program's (brought into the range) and forgets any
  // entry; a non-empty `note` marks the field while it shows that value.
  void ShowValue(int value, const QString& note = QString());
  // Whether the user typed a number or stepped the value away from the
  // shown one since ShowValue.
  bool EnteredByUser() const;
  // What the field's mark says (its tooltip); empty when it is not marked.
  QString Mark() const { return toolTip(); }
  // Takes what the user has typed and not yet confirmed: its number within
  // the range (true), or a refusal (false; the field keeps its value).
  // True when nothing is being typed.
  bool TakeTypedText();
  // Whether the user is typing a text that has not been taken yet.
  bool EntryOpen() const { return entryOpen_; }

  // The tints of a field whose shown value stands for another word, and of
  // a field that refused what was typed.
  static QColor NoteColor();
  static QColor RefusalColor();

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  int valueFromText(const QString& text) const override;
  void stepBy(int steps) override;
  // While a text is being typed both steps are open: the text decides.
  StepEnabled stepEnabled() const override;
  // Forgets the entry being typed, as if it had not begun (its text stays
  // until the value is shown again).
  void ForgetEntry();

 private:
  // The typed number (prefix and suffix taken off), or nothing.
  std::optional<double> TypedNumber(const QString& input) const;
  void BeginEntry();
  void EndEntry();
  void Refuse(const QString& typed);
  void ShowMark();

  int shown_ = 0;             // the value the program showed
  QString note_;              // what stands behind it, when it is not what it shows
  bool typed_ = false;        // the user typed a number since
  bool entryOpen_ = false;    // the user is typing; the text is not taken yet
  int valueBeforeEntry_ = 0;  // what a refused entry goes back to
  bool typedBeforeEntry_ = false;
  QString refusal_;  // what the last refused entry was, said to the user
};

// Spin edit of the settings dialogs and the main window.
class TSpinEdit : public NumberSpinBox {
  Q_OBJECT
 public:
  explicit TSpinEdit(QWidget* parent = nullptr) : NumberSpinBox(parent) {}
};

// Places controls on a window in a simple grid, row by row.
class FormLayout {
 public:
  explicit FormLayout(QWidget* form, int columns = 4);
  template <class W>
  W* Add(const char* name, const QString& text = QString(), int span = 1) {
    auto* w = new W(form_);
    w->setObjectName(QString::fromLatin1(name));
    SetText(w, text);
    Place(w, span);
    return w;
  }
  void Place(QWidget* w, int span = 1);
  void NewRow();
  QGridLayout* Grid() const { return grid_; }
  QMenuBar* MenuBar();

 private:
  static void SetText(QWidget* w, const QString& text);
  QWidget* form_;
  QGridLayout* grid_;
  QMenuBar* menuBar_ = nullptr;
  int columns_;
  int row_ = 0;
  int col_ = 0;
};

// Adds a named menu action.
QAction* AddAction(QMenu* menu, const char* name, const QString& text);
QAction* AddAction(QMenuBar* bar, const char* name, const QString& text);
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& text);

// The platform's colours for ticked / unticked option boxes.
// Ticks box n when bit n of `word` is set, clears it otherwise (absent boxes
// are skipped). Nothing else.
void SetCheckedByBits(std::span<QCheckBox* const, 16> boxes, std::uint16_t word);

QColor InfoBackgroundColor();
QColor ButtonFaceColor();

}  // namespace kavex
