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
// typed. Every digit typed gets in, also one that takes the number beyond
// the range: such a number shows as typed and becomes the nearest bound
// when the field is left, Enter is pressed or the text is taken
// (interpretText), so 25 in a field of 1..20 becomes 20, not 2.
class NumberSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  explicit NumberSpinBox(QWidget* parent = nullptr) : QSpinBox(parent) {}

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  // The typed whole number beyond the range, brought to its nearest bound;
  // nothing for a text that is no whole number.
  std::optional<int> BoundOfTyped(const QString& input) const;
};

// Spin edit whose value is stepped with the arrows or typed; a text that is
// no number becomes the least value when the edit is left.
class TSpinEdit : public NumberSpinBox {
  Q_OBJECT
 public:
  explicit TSpinEdit(QWidget* parent = nullptr) : NumberSpinBox(parent) { setCorrectionMode(CorrectToNearestValue); }
};

// Spin edit whose text can be typed; it reports key presses, mouse presses,
// entering and leaving to its window (before its own handling of a key).
class TTypedSpinEdit : public NumberSpinBox {
  Q_OBJECT
 public:
  explicit TTypedSpinEdit(QWidget* parent = nullptr) : NumberSpinBox(parent) {}
 signals:
  void KeyDown(int qtKey);
  void MouseDown();
  void Entered();
  void Exited();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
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
