#include "platform/setvaluefield.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/inputgate.h"

namespace kavex {

namespace {

// While the field works on the user's input, a value it takes is not yet
// the window's.
class TakingEntry {
 public:
  explicit TakingEntry(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~TakingEntry() { flag_ = before_; }
  TakingEntry(const TakingEntry&) = delete;
  TakingEntry& operator=(const TakingEntry&) = delete;

 private:
  bool& flag_;
  bool before_;
};

// Another window (a message box, a menu, another program) took the keyboard.
bool OtherWindow(const QFocusEvent* event) {
  return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

bool IsStep(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

}  // namespace

SetValueField::SetValueField(QWidget* parent) : NumberSpinBox(parent) {
  // A value goes out once, when it is confirmed, never key by key.
  setKeyboardTracking(false);
  connect(this, &QSpinBox::valueChanged, this, [this](int v) {
    if (!takingEntry_) confirmed_ = v;
  });
  confirmed_ = value();
}

QAbstractSpinBox::StepEnabled SetValueField::stepEnabled() const {
  // A step at a bound confirms the bound.
  return StepUpEnabled | StepDownEnabled;
}

void SetValueField::stepBy(int steps) {
  {
    const TakingEntry taking(takingEntry_);
    if (!TakeTypedText()) {
      // Refused: nothing steps, nothing is confirmed.
      emit Editing(false);
      return;
    }
    NumberSpinBox::stepBy(steps);
  }
  Confirm();
}

void SetValueField::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    ConfirmTyped([this, event] { NumberSpinBox::keyPressEvent(event); });
    return;
  }
  if (!IsStep(key)) emit Editing(true);
  NumberSpinBox::keyPressEvent(event);  // a step confirms in stepBy
}

void SetValueField::mousePressEvent(QMouseEvent* event) {
  emit Editing(true);
  NumberSpinBox::mousePressEvent(event);
}

void SetValueField::focusInEvent(QFocusEvent* event) {
  NumberSpinBox::focusInEvent(event);
  if (!OtherWindow(event)) emit Editing(true);
}

void SetValueField::focusOutEvent(QFocusEvent* event) {
  if (OtherWindow(event)) {
    // The user goes on once the keyboard is back; what the spin box takes
    // from the text meanwhile is not confirmed.
    const TakingEntry taking(takingEntry_);
    NumberSpinBox::focusOutEvent(event);
    return;
  }
  // Left for a stop control, or the window closes: nothing typed counts.
  if (!isVisible() || IsStopControl(QApplication::focusWidget())) {
    DropEntry();
    NumberSpinBox::focusOutEvent(event);
    return;
  }
  ConfirmTyped([this, event] { NumberSpinBox::focusOutEvent(event); });
}

void SetValueField::hideEvent(QHideEvent* event) {
  // Hidden by the program (its window closes or is put away); a window the
  // user minimises keeps what was typed.
  if (!event->spontaneous() && Unconfirmed()) DropEntry();
  NumberSpinBox::hideEvent(event);
}

void SetValueField::ConfirmTyped(const std::function<void()>& spinBoxHandling) {
  bool taken = false;
  {
    const TakingEntry taking(takingEntry_);
    taken = TakeTypedText();
    spinBoxHandling();
  }
  if (taken) Confirm();
  else emit Editing(false);
}

void SetValueField::Confirm() {
  confirmed_ = value();
  emit Editing(false);
  emit Confirmed(confirmed_);
}

void SetValueField::DropEntry() {
  ForgetEntry();
  {
    const TakingEntry taking(takingEntry_);
    setValue(confirmed_);  // shows its text again, also when the value is the same
  }
  emit Editing(false);
}

}  // namespace kavex
