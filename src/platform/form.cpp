#include "platform/form.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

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

KavexForm::KavexForm(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(name);
  setAttribute(Qt::WA_QuitOnClose, false);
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

void KavexForm::Show() {
  const bool wasVisible = isVisible();
  show();
  raise();
  if (!wasVisible || active() != this) Activate();
}

void KavexForm::Hide() { hide(); }

int KavexForm::ShowModal() {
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

void KavexForm::PressKey(int key, Qt::KeyboardModifiers mods) {
  int k = key;
  FormKeyDown(k, mods);
}

void KavexForm::WatchKeys(QObject* object) {
  if (!object->isWidgetType()) return;
  object->installEventFilter(this);
  for (QObject* child : object->children()) WatchKeys(child);
}

void KavexForm::childEvent(QChildEvent* event) {
  if (event->added() && event->child()->isWidgetType()) WatchKeys(event->child());
  QWidget::childEvent(event);
}

bool KavexForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    auto* ce = static_cast<QChildEvent*>(event);
    if (ce->child()->isWidgetType()) WatchKeys(ce->child());
  }
  if (event->type() == QEvent::KeyRelease) lastPreviewed_ = nullptr;
  if (event->type() == QEvent::KeyPress && KeyPreview && watched != this) {
    auto* ke = static_cast<QKeyEvent*>(event);
    int key = VirtualKeyOf(ke->key());
    // A key that a control ignores passes the filter again at each parent on
    // its way up; a new key may come in an event at the same address.
    auto* at = qobject_cast<QWidget*>(watched);
    auto* before = qobject_cast<QWidget*>(lastPreviewedAt_.data());
    const bool passingUp = lastPreviewed_ == event && at && before && at->isAncestorOf(before);
    if (key != 0 && !passingUp) {
      lastPreviewed_ = event;
      lastPreviewedAt_ = watched;
      FormKeyDown(key, ke->modifiers());
      if (key == 0) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void KavexForm::keyPressEvent(QKeyEvent* event) {
  if (KeyPreview) {
    // A key that a control did not take comes up here; the preview has seen it.
    int key = VirtualKeyOf(event->key());
    if (key != 0 && lastPreviewed_ != event) FormKeyDown(key, event->modifiers());
    lastPreviewed_ = nullptr;
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kavex
