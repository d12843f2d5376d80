#pragma once
// Base class of every window of the program.
//
// Activation: FormActivate runs when the window is shown (Show, ShowModal), and
// again when it becomes the active window after a window that it opened
// modally has closed. Message boxes and file dialogs do not re-activate it, nor
// does a focus change to another application.
//
// ShowModal runs a nested event loop until the window closes. Tests install a
// modal hook instead: the window is shown and activated, the hook plays the
// user (and closes the window or not), and ShowModal returns without waiting.
//
// Screen: a window opens on its screen's free area. One larger than the area
// opens at the area's size and scrolls its contents (the menu bar stays), and
// no window opens above or left of the area.
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;
class QKeyEvent;
class QScrollArea;

namespace kavex {

// Delphi-style modal results.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Key codes handed to FormKeyDown (Windows virtual key codes).
enum VirtualKey : int {
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_F1 = 112,
  VK_F5 = 116,
  VK_F6 = 117,
  VK_F7 = 118,
  VK_F9 = 120,
  VK_F12 = 123,
};

class KavexForm : public QWidget {
  Q_OBJECT
 public:
  explicit KavexForm(const QString& name, QWidget* parent = nullptr);
  ~KavexForm() override;

  // Show without blocking; runs FormActivate.
  void Show();
  // Show modally; returns the modal result.
  int ShowModal();
  // Hide without closing.
  void Hide();
  // Close: runs FormClose, ends a modal loop, hides the window. For the
  // program's main form (the start screen) closing ends the program.
  void Close();
  bool Visible() const { return isVisible(); }
  bool InModal() const { return modalLoop_ != nullptr || inHookModal_; }

  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  QString Caption() const { return windowTitle(); }

  // When true, every key pressed in the window or its controls reaches
  // FormKeyDown first, once per press, also when FormKeyDown runs a nested
  // wait. The key still reaches the control unless FormKeyDown sets it to 0.
  // Auto-repeated function keys (F1 to F12, a key held down) do not reach
  // FormKeyDown: holding a key does not start its command again and again.
  bool KeyPreview = false;
  int ModalResultValue = mrNone;
  // Set ModalResult: closes a modal window with this result.
  void SetModalResult(int result);

  // The window that is active now (the last one shown or re-activated).
  static KavexForm* ActiveForm();

  using ModalHook = std::function<void(KavexForm*)>;
  // Installs the test hook for ShowModal (empty restores real modal loops).
  static void SetModalHook(ModalHook hook);
  // Marks one form as the program's main form: closing it quits the event loop.
  static void SetMainForm(KavexForm* form);

  // The preview of one key press that Qt is about to deliver to `receiver`
  // (this window or one of its controls), called by the program's key filter:
  // runs FormKeyDown, then delivers the key unless FormKeyDown consumed it.
  // False when the key is not for the preview (Qt then delivers it as usual).
  bool PreviewKeyPress(QObject* receiver, QKeyEvent* event);

  // The scroll area that holds the window's contents since it first opened
  // larger than its screen (nullptr while it has not).
  QScrollArea* ScrollArea() const { return scrollArea_; }

 public slots:
  virtual void FormActivate() {}
  // Asked before the window closes (Close, the close box): false keeps it open.
  virtual bool FormCloseQuery() { return true; }
  // Runs when the window closes (Close, the close box, Esc where handled).
  virtual void FormClose() {}
  virtual void FormKeyDown(int& key, Qt::KeyboardModifiers mods) {
    Q_UNUSED(key);
    Q_UNUSED(mods);
  }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public:
  // Fits the window to its screen before it shows (see above).
  void setVisible(bool visible) override;

 protected:
  // Centres the window on its screen's free area; a window larger than the
  // area stands at its top or left edge, never above or left of it.
  void CentreOnScreen();

 private:
  void Activate();
  // Before a showing: fits the window into its screen's free area.
  void FitToScreen();
  // Moves the contents into a scroll area (once).
  void HostInScrollArea();
  QMargins FrameMargins();
  QScrollArea* scrollArea_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  bool inHookModal_ = false;
  bool closing_ = false;
};

// Maps a Qt key event to the virtual key code used by FormKeyDown (0 if none).
int VirtualKeyOf(int qtKey);
// F1 to F12.
bool IsFunctionKey(int virtualKey);

// Presses of the same function key or Esc closer together than this are the
// window system repeating a held key.
inline constexpr quint64 kHeldKeyRepeatMs = 100;
// A key held down repeats for the first time at most this long after it
// went down (the longest repeat delay the window systems offer), and again
// and again after that, much closer together.
inline constexpr quint64 kHeldKeyFirstRepeatMs = 1500;

}  // namespace kavex
