#include "platform/inputgate.h"

#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/eventpump.h"

namespace kavex {
namespace {

using Wsi = QWindowSystemInterfacePrivate;
using WsEvent = Wsi::WindowSystemEvent;
using EventPtr = std::unique_ptr<WsEvent>;

constexpr const char* kStopControl = "kavexStopControl";
constexpr const char* kStopStarts = "kavexStopStarts";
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

// A stop on a window that a modal box blocks: Qt would drop it, so the
// gate hands it to its control (a click) or its window (the close box)
// itself, at once; the box stays open. False for anything else.
bool DeliverBesideBox(const WsEvent* e) {
  QWindow* window = WindowOf(e);
  if (!QGuiApplication::modalWindow() || !Blocked(window)) return false;
  const Gesture g = Classify(e);
  if (g == Gesture::StopClick) {
    const auto* release = static_cast<const Wsi::MouseEvent*>(e);
    QWidget* top = TopWidgetOf(window);
    QPointer<QWidget> control = StopControlAt(release);
    if (!top || !control) return false;
    // Qt dropped the press as well: the control gets both.
    const QPointF at = control->mapFrom(top, release->localPos);
    const auto* device = release->device ? static_cast<const QPointingDevice*>(release->device)
                                         : QPointingDevice::primaryPointingDevice();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, at, release->localPos, release->globalPos, Qt::LeftButton, buttons, release->modifiers,
                        device);
      QCoreApplication::sendEvent(control, &event);
      if (!control) break;
    }
  } else if (g == Gesture::Close) {
    QCloseEvent event;
    QCoreApplication::sendEvent(window, &event);
  } else {
    return false;
  }
  ++Deliveries().besideBox;
  return true;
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
    return DeliverBesideBox(e) || QWindowSystemEventHandler::sendEvent(e);
  }

  // The outermost wait is over: what it held goes back to the window
  // system, ahead of what came since, in its order.
  void Release() {
    if (held_.empty()) return;
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) Wsi::windowSystemEventQueue.prepend(it->release());
    held_.clear();
    if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
  }

  // Takes in what the window system holds, outside a wait: first what it
  // has handed over already, then (`fromPlatform`), while no stop was among
  // it, what the platform still has, running the program's dispatcher without its timers
  // and serial input. A pass first takes the platform's input, then runs the
  // work that waits (a repaint): input that came meanwhile is taken by one
  // more pass. Input is held meanwhile; a stop cuts the actions before it
  // and is delivered as the hold ends, the rest goes back to the queue.
  void TakeIn(bool fromPlatform) {
    if (UserInputHeld()) return;
    {
      constexpr int kPasses = 3;
      constexpr qint64 kQuickPassMs = 2;
      const std::size_t stops = cutStops_.size();
      takingIn_ = true;
      const UserInputHold hold;
      QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
      QElapsedTimer pass;
      for (int n = 0; fromPlatform && n < kPasses && cutStops_.size() == stops; ++n) {
        pass.start();
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
        if (pass.elapsed() < kQuickPassMs) break;
      }
      takingIn_ = false;
    }
    DeliverStops();
  }

  // Delivers the stops that cut a wait, now: to a window a box blocks as
  // beside the box, to any other as Qt delivers input.
  void DeliverStops() {
    std::vector<EventPtr> now = std::move(cutStops_);
    cutStops_.clear();
    for (auto& e : now)
      if (!DeliverBesideBox(e.get())) QGuiApplicationPrivate::processWindowSystemEvent(e.get());
  }

 private:
  void Hold(EventPtr e) {
    const Gesture g = Classify(e.get());
    if (g == Gesture::None || g == Gesture::StopPress) {
      held_.push_back(std::move(e));
      return;
    }
    if (CutWaitForStop()) {
      ++Deliveries().cutWaits;
    } else if (takingIn_) {
      ++Deliveries().takenIn;
    } else {
      // A step that no byte may split runs: the stop waits for its end with
      // the rest of the input.
      held_.push_back(std::move(e));
      return;
    }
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
    DropActionsBeforeStop();
    cutStops_.push_back(std::move(e));
  }

  // The user's stop outlives whatever the user did before it: the clicks
  // and keys the wait held back (a START clicked just before STOP) die with
  // it. A click whose press went in before the wait ends off its control,
  // which lets go without acting. Moves of the pointer, and the window
  // system's closes, enters and leaves, stay.
  void DropActionsBeforeStop() {
    std::vector<EventPtr> kept;
    std::vector<std::pair<QWindow*, Qt::MouseButton>> droppedPresses;
    for (EventPtr& e : held_) {
      if (e->type == Wsi::Key || e->type == Wsi::Wheel) {
        ++Deliveries().actionsDropped;
        continue;
      }
      if (e->type == Wsi::Mouse) {
        auto* m = static_cast<Wsi::MouseEvent*>(e.get());
        const std::pair<QWindow*, Qt::MouseButton> press{m->window.data(), m->button};
        if (m->buttonType == QEvent::MouseButtonPress || m->buttonType == QEvent::MouseButtonDblClick) {
          droppedPresses.push_back(press);
          ++Deliveries().actionsDropped;
          continue;
        }
        if (m->buttonType == QEvent::MouseButtonRelease) {
          const auto it = std::find(droppedPresses.begin(), droppedPresses.end(), press);
          if (it != droppedPresses.end()) {
            droppedPresses.erase(it);
            continue;
          }
          constexpr qreal kFarOff = -100000;
          m->localPos = QPointF(kFarOff, kFarOff);
          m->globalPos = QPointF(kFarOff, kFarOff);
          ++Deliveries().actionsDropped;
        }
      }
      kept.push_back(std::move(e));
    }
    held_ = std::move(kept);
  }

  std::vector<EventPtr> held_;
  std::vector<EventPtr> cutStops_;
  bool takingIn_ = false;
};

InputGate*& TheGate() {
  static InputGate* gate = nullptr;
  return gate;
}

}  // namespace

namespace {
// A click on `control` is a user's stop from now on; it stops what `starts`
// start.
void MarkStopControl(QWidget* control, const std::vector<QWidget*>& starts) {
  control->setProperty(kStopControl, true);
  control->setProperty(kStopStarts, QVariant::fromValue(QList<QWidget*>(starts.begin(), starts.end())));
  // Pressing a stop leaves the focus where it is: it confirms no typed value.
  control->setFocusPolicy(Qt::NoFocus);
}
}  // namespace

void DeclareStopControl(QAbstractButton* control, QObject* context, std::function<void()> onStop,
                        std::vector<QWidget*> starts) {
  if (!control || !onStop) return;
  MarkStopControl(control, starts);
  QObject::connect(control, &QAbstractButton::clicked, context, [onStop = std::move(onStop)] { onStop(); });
}

void DeclareStopSelection(QAbstractButton* control, QObject* context, std::function<void()> onStop,
                          std::vector<QWidget*> starts) {
  if (!control || !onStop) return;
  MarkStopControl(control, starts);
  QObject::connect(control, &QAbstractButton::toggled, context, [onStop = std::move(onStop)](bool on) {
    if (on) onStop();
  });
}

bool IsStopControl(const QWidget* control) { return control && control->property(kStopControl).toBool(); }

std::vector<QWidget*> StartsStoppedBy(const QWidget* control) {
  if (!control) return {};
  const QList<QWidget*> starts = control->property(kStopStarts).value<QList<QWidget*>>();
  return std::vector<QWidget*>(starts.begin(), starts.end());
}

void SetStopWindow(QWidget* window, bool running) {
  if (window) window->setProperty(kStopWindow, running);
}

void InstallInputGate() {
  if (TheGate() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  TheGate() = new InputGate;  // lives as long as the program
  Wsi::installWindowSystemEventHandler(TheGate());
  Hooks().holdReleased = [] { TheGate()->Release(); };
  Hooks().deliverStops = [] { TheGate()->DeliverStops(); };
  Hooks().takeInStops = [](bool fromPlatform) { TheGate()->TakeIn(fromPlatform); };
  Hooks().userInputQueued = [] {
    for (const Wsi::EventType type : {Wsi::Mouse, Wsi::Key, Wsi::Wheel, Wsi::Close, Wsi::Touch, Wsi::Tablet})
      if (Wsi::windowSystemEventQueue.peekAtFirstOfType(type)) return true;
    return false;
  };
}

StopDeliveries StopsDelivered() { return Deliveries(); }

}  // namespace kavex
