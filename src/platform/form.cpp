#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>
#include <vector>

#include "common/eventpump.h"
#include "platform/inputgate.h"
#include "platform/wheelguard.h"

namespace kavex {
namespace {
QPointer<KavexForm>& active() {
  static QPointer<KavexForm> a;
  return a;
}
KavexForm::ModalHook& modalHook() {
  static KavexForm::ModalHook h;
  return h;
}
QPointer<KavexForm>& mainForm() {
  static QPointer<KavexForm> m;
  return m;
}

// Key presses that a preview has taken over and is delivering now, innermost
// last. While its delivery runs an event cannot be destroyed, so its address
// names it; a key pressed during a nested wait is another event.
std::vector<const QEvent*>& keysInDelivery() {
  static std::vector<const QEvent*> k;
  return k;
}

class KeyDelivery {
 public:
  explicit KeyDelivery(const QEvent* event) { keysInDelivery().push_back(event); }
  ~KeyDelivery() { keysInDelivery().pop_back(); }
  KeyDelivery(const KeyDelivery&) = delete;
  KeyDelivery& operator=(const KeyDelivery&) = delete;
};

bool InDelivery(const QEvent* event) {
  const auto& k = keysInDelivery();
  return std::find(k.begin(), k.end(), event) != k.end();
}

// The window whose preview sees a key sent to `receiver`: the program's window
// that the control sits in, when that window previews keys. Keys in a popup of
// its own (an open menu, a drop-down list) belong to the popup.
KavexForm* PreviewingForm(QObject* receiver) {
  if (!receiver->isWidgetType()) return nullptr;
  QWidget* window = static_cast<QWidget*>(receiver)->window();
  auto* form = qobject_cast<KavexForm*>(window);
  return form && form->KeyPreview ? form : nullptr;
}

// A press of a function key or Esc that repeats one held down. The window
// system flags most repeats, but not all. Unflagged, they come as presses
// with no release between them, or each behind a release of the same
// moment; and held back during a wait, they reach the window long after
// the key went down, when a command it started may have ended. So the
// window system's own times decide: a press of a key that has not been let
// go since it went down (unless so long ago that its release went to
// another program), a press at the moment of its key's release, or one
// hard on the last press (closer than any person presses twice).
class HeldKeys {
 public:
  bool RepeatOf(int key, const QKeyEvent* event) {
    if (!Judged(key)) return false;
    if (event->isAutoRepeat()) return true;
    if (!Timed(event)) return false;
    const quint64 at = event->timestamp();
    const bool same = key == key_;
    const bool repeat = same && ((down_ && at - pressedAt_ < kHeldKeyFirstRepeatMs) ||
                                 at - pressedAt_ < kHeldKeyRepeatMs || (released_ && at == releasedAt_));
    key_ = key;
    pressedAt_ = at;
    down_ = true;
    released_ = false;
    return repeat;
  }
  // A key let go (a release the window system flags belongs to a repeat).
  void Released(const QKeyEvent* event) {
    const int key = VirtualKeyOf(event->key());
    if (!Judged(key) || key != key_ || event->isAutoRepeat() || !Timed(event)) return;
    down_ = false;
    released_ = true;
    releasedAt_ = event->timestamp();
  }

 private:
  static bool Judged(int key) { return IsFunctionKey(key) || key == VK_ESCAPE; }
  // Only what the window system timed tells when a key went down or up.
  static bool Timed(const QKeyEvent* event) { return event->spontaneous() && event->timestamp() != 0; }
  int key_ = 0;
  quint64 pressedAt_ = 0;
  quint64 releasedAt_ = 0;
  bool down_ = false;
  bool released_ = false;
};

HeldKeys& TheHeldKeys() {
  static HeldKeys keys;
  return keys;
}

// One filter on the application sees every key press before any control or
// any control's own filter does, and hands it to the window's preview. The
// preview delivers the key itself and then ends the original delivery, so the
// window's FormKeyDown runs exactly once per press, however the key travels
// up from the control and whatever arrives during FormKeyDown's nested waits
// (such as the key's own release).
class KeyPreviewFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) TheHeldKeys().Released(static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::KeyPress || InDelivery(event)) return false;
    KavexForm* form = PreviewingForm(receiver);
    if (!form || !form->PreviewKeyPress(receiver, static_cast<QKeyEvent*>(event))) return false;
    // Delivered: the original delivery stops here.
    event->accept();
    return true;
  }
};

void InstallKeyPreviewFilter() {
  static QPointer<QObject> filter;
  if (filter || !QCoreApplication::instance()) return;
  filter = new KeyPreviewFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

// Passes a layout request on to the scroll area only when the contents'
// size hints changed. On every request the area lays out its children again
// and raises its scroll bars, which repaints them: a few milliseconds that a
// new text in a label would otherwise cost, inside whatever wait on the
// converter runs at that moment.
class ContentSizeWatch : public QObject {
 public:
  ContentSizeWatch(QWidget* content, QObject* parent) : QObject(parent), content_(content) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::LayoutRequest) return false;
    const std::array<QSize, 4> now = {content_->sizeHint(), content_->minimumSizeHint(), content_->minimumSize(),
                                      content_->maximumSize()};
    if (now == last_) return true;
    last_ = now;
    return false;
  }

 private:
  QWidget* content_;
  std::array<QSize, 4> last_{};
};

}  // namespace

int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_F1: return VK_F1;
    case Qt::Key_F5: return VK_F5;
    case Qt::Key_F6: return VK_F6;
    case Qt::Key_F7: return VK_F7;
    case Qt::Key_F9: return VK_F9;
    default: break;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F2 && qtKey <= Qt::Key_F12) return VK_F1 + 1 + (qtKey - Qt::Key_F2);
  return 0;
}

bool IsFunctionKey(int virtualKey) { return virtualKey >= VK_F1 && virtualKey <= VK_F12; }

KavexForm::KavexForm(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(name);
  setAttribute(Qt::WA_QuitOnClose, false);
  InstallKeyPreviewFilter();
  InstallInputGate();
  InstallWheelGuard();
}

KavexForm::~KavexForm() {
  if (modalLoop_) modalLoop_->exit(0);
}

KavexForm* KavexForm::ActiveForm() { return active().data(); }
void KavexForm::SetModalHook(ModalHook hook) { modalHook() = std::move(hook); }
void KavexForm::SetMainForm(KavexForm* form) { mainForm() = form; }

void KavexForm::Activate() {
  active() = this;
  FormActivate();
}

// ---- the window on its screen --------------------------------------------------------

QMargins KavexForm::FrameMargins() {
  // The window system's frame, once it is known.
  if (!testAttribute(Qt::WA_WState_Created)) create();
  if (const QWindow* w = windowHandle(); w && !w->frameMargins().isNull()) return w->frameMargins();
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
  // Before the window manager has framed the window: a title bar and thin borders.
  return {8, 32, 8, 8};
}

void KavexForm::HostInScrollArea() {
  if (scrollArea_) return;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("FormContent"));
  QLayout* old = layout();
  QWidget* menu = old ? old->menuBar() : nullptr;
  const QSize placed = size();
  if (old) {
    // The menu bar stays on the window; the layout and its controls move.
    if (menu) old->setMenuBar(nullptr);
    content->setLayout(old);
  }
  auto* area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("FormScrollArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // A click between the controls leaves the focus where it is, as on a window that needs no scrolling.
  area->setFocusPolicy(Qt::NoFocus);
  // Controls placed by position move along, at their places.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == area || w == menu || w->isWindow()) continue;
    const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const QRect at = w->geometry();
    w->setParent(content);
    w->setGeometry(at);
    if (!hidden) w->show();
  }
  if (!old) content->setMinimumSize(placed);
  area->setWidget(content);
  area->viewport()->installEventFilter(new ContentSizeWatch(content, area));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (menu) outer->setMenuBar(menu);
  outer->addWidget(area);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  scrollArea_ = area;
}

void KavexForm::FitToScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  const QMargins frame = FrameMargins();
  const QSize room = area.size().shrunkBy(frame);
  // A window placed above or left of the area, or reaching past it, comes in.
  auto keepInArea = [&](const QSize& inner) {
    if (!testAttribute(Qt::WA_Moved)) return;
    const QSize outer = inner.grownBy(frame);
    QPoint p = pos();
    p.setX(std::max(area.left(), std::min(p.x(), area.left() + area.width() - outer.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.top() + area.height() - outer.height())));
    if (p != pos()) move(p);
  };
  if (scrollArea_) {
    // Scrolling already: the size the user left, within the area.
    if (size().width() > room.width() || size().height() > room.height()) resize(size().boundedTo(room));
    keepInArea(size());
    return;
  }
  ensurePolished();
  if (layout()) layout()->activate();
  // The size the window would open at: the one it was given, else its
  // layout's, and never below what its controls need.
  QSize want = testAttribute(Qt::WA_Resized) ? size() : sizeHint();
  want = want.expandedTo(minimumSizeHint()).expandedTo(minimumSize());
  if (want.width() <= room.width() && want.height() <= room.height()) {
    keepInArea(want);
    return;
  }
  HostInScrollArea();
  // Room for the scroll bars beside the contents.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
  resize((want + QSize(bar, bar)).boundedTo(room));
  CentreOnScreen();
}

void KavexForm::CentreOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  const QMargins frame = FrameMargins();
  const QSize outer = size().grownBy(frame);
  QPoint p(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
  p.setX(std::max(p.x(), area.left()));
  p.setY(std::max(p.y(), area.top()));
  move(p);
}

void KavexForm::setVisible(bool visible) {
  // Every way of showing the window comes here first.
  if (visible && !isVisible()) FitToScreen();
  QWidget::setVisible(visible);
}

void KavexForm::Show() {
  const bool wasVisible = isVisible();
  show();
  raise();
  if (!wasVisible || active() != this) Activate();
}

void KavexForm::Hide() { hide(); }

int KavexForm::ShowModal() {
  NoteModalOpened();
  QPointer<KavexForm> opener = active().data();
  ModalResultValue = mrNone;
  closing_ = false;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  if (modalHook()) {
    inHookModal_ = true;
    Activate();
    if (isVisible() && modalHook()) modalHook()(this);
    inHookModal_ = false;
    if (isVisible()) {
      closing_ = true;
      FormClose();
      closing_ = false;
      hide();
    }
  } else {
    QEventLoop loop;
    modalLoop_ = &loop;
    Activate();
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    hide();
  }
  setWindowModality(Qt::NonModal);
  if (opener && opener != this && opener->isVisible()) opener->Activate();
  else if (active() == this) active() = opener.data();
  return ModalResultValue;
}

void KavexForm::SetModalResult(int result) {
  ModalResultValue = result;
  if (result != mrNone) Close();
}

void KavexForm::Close() {
  if (closing_) return;
  if (!FormCloseQuery()) return;
  closing_ = true;
  FormClose();
  closing_ = false;
  hide();
  if (modalLoop_) modalLoop_->exit(ModalResultValue);
  if (mainForm() == this) QApplication::quit();
}

void KavexForm::closeEvent(QCloseEvent* event) {
  // The window's close box: run the close handler and hide; the form lives on.
  event->ignore();
  Close();
}

bool KavexForm::PreviewKeyPress(QObject* receiver, QKeyEvent* event) {
  int key = VirtualKeyOf(event->key());
  // Holding a function key down starts its command once, not once per repeat.
  // So does a held Esc: its repeats would close the window, then the one
  // that comes up beneath it, and so on to the end of the program.
  if (key == 0) return false;
  KeyDelivery delivery(event);
  if (TheHeldKeys().RepeatOf(key, event)) {
    // The control still gets it; on its way up to the window the preview
    // does not see it again.
    QCoreApplication::instance()->notify(receiver, event);
    return true;
  }
  const bool accepted = event->isAccepted();
  QPointer<QObject> target = receiver;
  FormKeyDown(key, event->modifiers());
  if (key != 0 && target) {
    // The control gets the key and passes it up to its parents as usual;
    // the preview does not see it again on the way.
    event->setAccepted(accepted);
    QCoreApplication::instance()->notify(target, event);
  }
  return true;
}

void KavexForm::keyPressEvent(QKeyEvent* event) {
  // With the preview on, a key that reaches the window itself has been
  // previewed already (see PreviewKeyPress).
  if (KeyPreview) return;
  QWidget::keyPressEvent(event);
}

}  // namespace kavex
