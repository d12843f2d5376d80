#include "platform/wheelguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QSlider>
#include <QWidget>

namespace kavex {
namespace {

// A control whose value the wheel changes: a list, a number field, a slider
// (a scroll bar only moves what is shown, and keeps the wheel).
bool ChangesValueOnWheel(const QWidget* w) {
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QSlider*>(w);
}

// The control a wheel event at `receiver` would change: the receiver or the
// control it is part of (the text field of a spin box or an editable list),
// within its window.
QWidget* ValueControlOf(QObject* receiver) {
  if (!receiver->isWidgetType()) return nullptr;
  for (auto* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
    if (ChangesValueOnWheel(w)) return w;
    if (w->isWindow()) break;
  }
  return nullptr;
}

bool HoldsFocus(const QWidget* control) {
  const QWidget* focus = QApplication::focusWidget();
  return control->hasFocus() || (focus && control->isAncestorOf(focus));
}

class WheelGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Polish: {
        // The wheel does not give these controls the focus (Qt's default for
        // lists and spin boxes): it would let the next turn change them.
        QWidget* w = receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
        if (w && ChangesValueOnWheel(w) && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
        return false;
      }
      case QEvent::Wheel: {
        QWidget* control = ValueControlOf(receiver);
        if (!control || HoldsFocus(control)) return false;
        // Not handled here: the event goes on to the control's parent.
        event->ignore();
        return true;
      }
      default: return false;
    }
  }
};

}  // namespace

void InstallWheelGuard() {
  static QPointer<QObject> guard;
  if (guard || !QCoreApplication::instance()) return;
  guard = new WheelGuard(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(guard);
}

}  // namespace kavex
