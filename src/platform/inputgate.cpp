#include "platform/inputgate.h"

#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "common/eventpump.h"

namespace kavex {
namespace {

using Wsi = QWindowSystemInterfacePrivate;
using WsEvent = Wsi::WindowSystemEvent;
using EventPtr = std::unique_ptr<WsEvent>;

constexpr const char* kStopControl = "kavexStopControl";
constexpr const char* kStopWindow = "kavexStopWindow";

StopDeliveries& Deliveries() {
  static StopDeliveries d;
  return d;
}

// A copy of an input event that outlives the window system's own (which is
// deleted once it has been handled). Nothing for kinds the gate lets pass.
EventPtr Copy(const WsEvent* e) {
  switch (e->type) {
    case Wsi::Mouse: return std::make_unique<Wsi::MouseEvent>(*static_cast<const Wsi::MouseEvent*>(e));
    case Wsi::Wheel: return std::make_unique<Wsi::WheelEvent>(*static_cast<const Wsi::WheelEvent*>(e));
    case Wsi::Key: return std::make_unique<Wsi::KeyEvent>(*static_cast<const Wsi::KeyEvent*>(e));
    case Wsi::Close: return std::make_unique<Wsi::CloseEvent>(*static_cast<const Wsi::CloseEvent*>(e));
    case Wsi::Enter: return std::make_unique<Wsi::EnterEvent>(*static_cast<const Wsi::EnterEvent*>(e));
    case Wsi::Leave: return std::make_unique<Wsi::LeaveEvent>(*static_cast<const Wsi::LeaveEvent*>(e));
    default: return nullptr;
  }
}

QWindow* WindowOf(const WsEvent* e) {
  switch (e->type) {
    case Wsi::Mouse:
    case Wsi::Wheel:
    case Wsi::Key: return static_cast<const Wsi::UserEvent*>(e)->window.data();
    case Wsi::Close: return static_cast<const Wsi::CloseEvent*>(e)->window.data();
    default: return nullptr;
  }
}

QWidget* TopWidgetOf(const QWindow* window) {
  if (!window) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window) return top;
  return nullptr;
}

bool Blocked(const QWindow* window) {
  auto* app = QGuiApplicationPrivate::instance();
  return window && app && app->isWindowBlocked(const_cast<QWindow*>(window));
}

// The stop control under a mouse event, if any.
QWidget* StopControlAt(const Wsi::MouseEvent* m) {
  QWidget* top = TopWidgetOf(m->window.data());
  if (!top || !top->isVisible()) return nullptr;
  QWidget* w = top->childAt(m->localPos.toPoint());
  for (; w; w = w->parentWidget()) {
    if (IsStopControl(w)) return w->isVisible() && w->isEnabled() ? w : nullptr;
    if (w->isWindow()) break;
  }
  return nullptr;
}

enum class Gesture { None, StopPress, StopClick, Esc, Close };

Gesture Classify(const WsEvent* e) {
  if (e->type == Wsi::Mouse) {
    const auto* m = static_cast<const Wsi::MouseEvent*>(e);
    if (m->button != Qt::LeftButton || !StopControlAt(m)) return Gesture::None;
    if (m->buttonType == QEvent::MouseButtonPress) return Gesture::StopPress;
    if (m->buttonType == QEvent::MouseButtonRelease) return Gesture::StopClick;
    return Gesture::None;
  }
  const QWidget* top = TopWidgetOf(WindowOf(e));
  if (!top || !top->property(kStopWindow).toBool() || !top->isVisible()) return Gesture::None;
  if (e->type == Wsi::Key) {
    const auto* k = static_cast<const Wsi::KeyEvent*>(e);
    return k->key == Qt::Key_Escape && k->keyType == QEvent::KeyPress && !k->repeat ? Gesture::Esc : Gesture::None;
  }
  return e->type == Wsi::Close ? Gesture::Close : Gesture::None;
}

// The press that belongs to a stop click when it came without one (Qt
// dropped it on a blocked window): the same place and button.
EventPtr PressFor(const Wsi::MouseEvent* release) {
  auto press = std::make_unique<Wsi::MouseEvent>(*release);
  press->buttonType = QEvent::MouseButtonPress;
  press->buttons = Qt::LeftButton;
  return press;
}

class InputGate : public QWindowSystemEventHandler {
 public:
  bool sendEvent(WsEvent* e) override {
    if (!(e->type & Wsi::UserInputEvent)) return QWindowSystemEventHandler::sendEvent(e);
    if (UserInputHeld()) {
      EventPtr copy = Copy(e);
      if (!copy) return QWindowSystemEventHandler::sendEvent(e);
      Hold(std::move(copy));
      return true;
    }
    NoteBlockedStop(e);
    return QWindowSystemEventHandler::sendEvent(e);
  }

  // The outermost wait is over: what it held goes back to the window
  // system, ahead of what came since, in its order.
  void Release() {
    if (held_.empty()) return;
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) Wsi::windowSystemEventQueue.prepend(it->release());
    held_.clear();
    if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
  }

  // Delivers the stops that cut a wait, and those a closed box had blocked:
  // each as soon as its window takes input again (the window may itself be
  // shown modally, so another modal window may still be open).
  void DeliverStops() {
    std::vector<EventPtr> now = std::move(cutStops_);
    cutStops_.clear();
    bool afterBox = false;
    for (auto it = blockedStops_.begin(); it != blockedStops_.end();) {
      const QWindow* window = WindowOf(it->get());
      if (window && Blocked(window)) {
        ++it;
        continue;
      }
      // A window that has gone takes no stop.
      if (window) now.push_back(std::move(*it));
      it = blockedStops_.erase(it);
      afterBox = true;
    }
    if (afterBox) ++Deliveries().afterBox;
    for (auto& e : now) QGuiApplicationPrivate::processWindowSystemEvent(e.get());
  }

 private:
  void Hold(EventPtr e) {
    const Gesture g = Classify(e.get());
    if (g == Gesture::None || g == Gesture::StopPress) {
      held_.push_back(std::move(e));
      return;
    }
    if (Blocked(WindowOf(e.get()))) {
      // A box covers the window: its stop comes when the box has closed.
      NoteBlockedStop(e.get());
      return;
    }
    if (!CutWaitForStop()) {
      // A step that no byte may split runs: the stop waits for its end with
      // the rest of the input.
      held_.push_back(std::move(e));
      return;
    }
    ++Deliveries().cutWaits;
    if (g == Gesture::StopClick) {
      // Its press, when held as well, goes with it.
      const auto* release = static_cast<const Wsi::MouseEvent*>(e.get());
      for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        if ((*it)->type != Wsi::Mouse) continue;
        const auto* m = static_cast<const Wsi::MouseEvent*>(it->get());
        if (m->buttonType == QEvent::MouseButtonPress && m->window == release->window &&
            StopControlAt(m) == StopControlAt(release)) {
          cutStops_.push_back(std::move(*it));
          held_.erase(std::next(it).base());
          break;
        }
      }
    }
    cutStops_.push_back(std::move(e));
  }

  // A stop click or close on a window that a modal box blocks: Qt drops it,
  // the gate keeps it for when the box is gone.
  void NoteBlockedStop(const WsEvent* e) {
    if (!QGuiApplication::modalWindow() || !Blocked(WindowOf(e))) return;
    const Gesture g = Classify(e);
    if (g == Gesture::StopClick) {
      const auto* release = static_cast<const Wsi::MouseEvent*>(e);
      blockedStops_.push_back(PressFor(release));
      blockedStops_.push_back(Copy(e));
    } else if (g == Gesture::Close) {
      blockedStops_.push_back(Copy(e));
    }
  }

  std::vector<EventPtr> held_;
  std::vector<EventPtr> cutStops_;
  std::vector<EventPtr> blockedStops_;
};

InputGate*& TheGate() {
  static InputGate* gate = nullptr;
  return gate;
}

}  // namespace

void MarkStopControl(QWidget* control) {
  if (control) control->setProperty(kStopControl, true);
}

bool IsStopControl(const QWidget* control) { return control && control->property(kStopControl).toBool(); }

void SetStopWindow(QWidget* window, bool running) {
  if (window) window->setProperty(kStopWindow, running);
}

void InstallInputGate() {
  if (TheGate() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  TheGate() = new InputGate;  // lives as long as the program
  Wsi::installWindowSystemEventHandler(TheGate());
  Hooks().holdReleased = [] { TheGate()->Release(); };
  Hooks().deliverStops = [] { TheGate()->DeliverStops(); };
}

StopDeliveries StopsDelivered() { return Deliveries(); }

}  // namespace kavex
