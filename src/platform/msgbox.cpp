#include "platform/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "common/eventpump.h"

namespace kavex {
namespace {
MessageBoxHandler& messageBoxHandler() {
  static MessageBoxHandler h;
  return h;
}

// Gives the keyboard back to the window the box covered, as soon as the box
// has closed. Left to the window system, the keys typed next may go to no
// window of the program for a while (without a window manager the focus
// falls back to the screen, and keys go to whatever lies under the
// pointer): an Esc pressed then, to stop what runs in that window, would be
// lost.
class FocusBack {
 public:
  explicit FocusBack(QWidget* window) : window_(window) {}
  ~FocusBack() {
    if (!window_ || !window_->isVisible()) return;
    // Not past another modal window that opened meanwhile.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window_) window_->activateWindow();
  }
  FocusBack(const FocusBack&) = delete;
  FocusBack& operator=(const FocusBack&) = delete;

 private:
  QPointer<QWidget> window_;
};

int ShowQtMessageBox(const QString& text, const QString& caption, int flags) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  const int buttons = flags & 0x0F;
  const int icon = flags & 0xF0;
  const bool escapeYes = (flags & MB_ESCAPE_YES) != 0;
  if (icon == 0x30) box.setIcon(QMessageBox::Warning);
  else if (icon == 0x10) box.setIcon(QMessageBox::Critical);
  else if (icon == 0x40) box.setIcon(QMessageBox::Information);
  else if (icon == 0x20) box.setIcon(QMessageBox::Question);
  if (buttons == 4) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Esc answers No, as the close box does; Yes where Yes is the way out.
    box.setEscapeButton(escapeYes ? QMessageBox::Yes : QMessageBox::No);
  } else if (buttons == 3) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
  } else if (buttons == 1) {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default:
      if (buttons == 4) return escapeYes ? IDYES : IDNO;
      return (buttons == 1 || buttons == 3) && box.clickedButton() == nullptr ? IDCANCEL : IDOK;
  }
}
}  // namespace

int MessageBox(const QString& text, const QString& caption, int flags) {
  NoteModalOpened();
  // While the box waits for the user, a sequence's pollers go on, and a
  // stop pressed on a window the box covers acts at once beside it.
  const UserAnswerScope answer;
  NoteBoxOpened();
  const FocusBack focusBack(QApplication::activeWindow());
  if (messageBoxHandler()) return messageBoxHandler()(text, caption, flags);
  return ShowQtMessageBox(text, caption, flags);
}

void SetMessageBoxHandler(MessageBoxHandler h) { messageBoxHandler() = std::move(h); }

}  // namespace kavex
