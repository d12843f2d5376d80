#pragma once
// The field of a value that goes to the converter (a set speed, a set
// voltage): the one way a window makes such a field. The window takes what
// Confirmed tells it and sends that; it never sends on valueChanged, so a
// value the program puts into the field (setValue, ShowValue) is its own.
//
// - Nothing is taken while the user types. A value counts when the user
//   confirms it: Enter, leaving the field for another control of its
//   window, or a step (an arrow key, the field's arrows, the wheel while the
//   field has the focus, or the window stepping it with stepBy).
// - A step takes what was typed first: its number brought into the range,
//   then the step from there; over a text that is no number it refuses the
//   text (marked, as every number field marks it) and confirms nothing.
// - A stop never confirms a typed value. A stop control takes no focus, so
//   pressing it (and holding it) leaves the field and its typed text as they
//   are; should the focus go to one all the same, the typed text is dropped.
//   A window that closes (its close box, Esc) drops the text too: the field
//   shows again the value it last confirmed, and nothing of it goes out.
// - Another window taking the keyboard (a message box, a menu) confirms
//   nothing either.
#include <functional>

#include "platform/controls.h"

class QFocusEvent;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;

namespace kavex {

class SetValueField : public NumberSpinBox {
  Q_OBJECT
 public:
  explicit SetValueField(QWidget* parent = nullptr);

  // One step up (positive) or down, as an arrow key over the field steps
  // it: what was typed first, then the step, then the value is confirmed. A
  // window whose keys step the field wherever the focus is calls this.
  void stepBy(int steps) override;
  // Whether the field holds something the user typed or stepped that has
  // not been confirmed.
  bool Unconfirmed() const { return EntryOpen() || value() != confirmed_; }
  // The value the field last confirmed (or the program put in).
  int ConfirmedValue() const { return confirmed_; }

 signals:
  // The user confirmed `value`: the window sends it.
  void Confirmed(int value);
  // The user is at the field to type a value (true: entered it, pressed it,
  // typed a key), or no typed value waits any more (false: confirmed or
  // dropped). Windows show their "<Enter>" hint by it.
  void Editing(bool editing);

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Takes what was typed, lets the spin box handle the event, and confirms
  // the value unless the text was refused.
  void ConfirmTyped(const std::function<void()>& spinBoxHandling);
  // The value counts: it is what the window has, and the window is told.
  void Confirm();
  // What the user typed or stepped is dropped: the confirmed value again.
  void DropEntry();
  // The value the window has; what the program puts into the field is its
  // too, what the field takes from the user's text on its way to a
  // confirmation is not yet.
  int confirmed_ = 0;
  bool takingEntry_ = false;
};

}  // namespace kavex
