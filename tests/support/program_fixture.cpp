/*
 * Stands up the whole program for a test. SetUp swaps every dialog the program can open (message
 * boxes, file dialogs, modal forms, help and print preview) for doubles that record each request
 * and answer it from queues, then creates all forms. TearDown checks that the link was used only
 * in turns, destroys the forms and removes the doubles. InWindow lets a test act while a given
 * modal window is open.
 */
#include "support/program_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/forms.h"
#include "common/curverecord.h"
#include "common/eventpump.h"
#include "common/paramimage.h"
#include "link/converterlink.h"
#include "mainwindow/help.h"
#include "mainwindow/kavex_all.h"
#include "mainwindow/main.h"
#include "support/core/linkseam.h"

void ProgramTest::SetUp() {
  ResetProgramState();
  kavex::ResetModalsOpenedWhileHeld();
  kavex::ResetBoxesHoldingTheLink();
  // Tests never search the machine's own serial ports; a test that wants a
  // simulated converter names its port after this.
  qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
  kavex::SetMessageBoxHandler([this](const QString& text, const QString& caption, int flags) {
    // With `messageBoxRunsEvents` set, pending events run while the box is open, so timers and
    // port events can fire meanwhile.
    if (messageBoxRunsEvents) QCoreApplication::processEvents();
    const int buttons = flags & 0x0F;
    // Yes/no and yes/no/cancel boxes answer IDYES by default, others IDOK; a queued answer in
    // `messageAnswers` overrides either.
    int answer = buttons == kavex::MB_YESNO || buttons == kavex::MB_YESNOCANCEL ? kavex::IDYES : kavex::IDOK;
    if (!messageAnswers.empty()) {
      answer = messageAnswers.front();
      messageAnswers.pop_front();
    }
    messages.push_back({text, caption, flags, answer});
    if (onMessage) onMessage();
    return answer;
  });
  kavex::SetFileDialogHandler([this](const kavex::FileDialogRequest& r) -> std::optional<QString> {
    fileDialogs.push_back(r);
    // With no queued answer the dialog yields no file, as when the user cancels it.
    if (fileAnswers.empty()) return std::nullopt;
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  });
  kavex::KavexForm::SetModalHook([this](kavex::KavexForm* form) {
    modals.push_back({form->objectName()});
    if (onModal) onModal(form);
  });
  kavex::SetHelpViewer([this](const QString& file, int) {
    helpOpened.push_back(file);
    return true;
  });
  kavex::SetPrintPreviewHandler([this](const kavex::PrintPreviewRequest& r) { previews.push_back(r); });
  createdForms = CreateAllForms();
  // Messages from creating the forms are kept apart so each test's `messages` starts empty; the
  // clear is needed because a moved-from vector is left unspecified.
  startupMessages = std::move(messages);
  messages.clear();
}

void ProgramTest::TearDown() {
  // Every request went out in a turn on the link, and no window or message
  // box opened inside a wait on it.
  if (kavex::HasLink()) {
    EXPECT_EQ(kavex::TestSeam(kavex::Link()).SendsOutsideTurn(), 0) << "requests sent outside a turn on the link";
  }
  EXPECT_EQ(kavex::ModalsOpenedWhileHeld(), 0) << "windows or message boxes opened inside a wait on the link";
  kavex::ResetModalsOpenedWhileHeld();
  DestroyAllForms();
  kavex::SetMessageBoxHandler({});
  kavex::SetFileDialogHandler({});
  kavex::KavexForm::SetModalHook({});
  kavex::SetHelpViewer({});
  kavex::SetPrintPreviewHandler({});
  previews.clear();
  ResetProgramState();
  // Undoes any simulated converter's port a test named, so the next test again finds no port.
  qputenv("KAVEX_PORTS", "/nonexistent/kavex-port");
}

void ProgramTest::ShowMainWindow() {
  Formstart->ActivatedOnce = 1;
  Form1->Hide();
  Formstart->Show();
}

bool ProgramTest::InWindow(kavex::KavexForm* window, const std::function<void()>& open,
                           const std::function<void()>& user, const std::function<void(kavex::KavexForm*)>& others) {
  bool shown = false;
  // The previous hook is kept and restored once `open()` returns, so an InWindow nested inside
  // `user` hands control back to the outer one.
  const std::function<void(kavex::KavexForm*)> before = onModal;
  onModal = [&](kavex::KavexForm* w) {
    // Other windows opened meanwhile go to `others` and do not count as shown.
    if (w != window) {
      if (others) others(w);
      return;
    }
    shown = true;
    if (user) user();
  };
  open();
  onModal = before;
  EXPECT_TRUE(shown) << (window ? window->objectName().toStdString() : std::string("the window")) << " was not shown";
  return shown;
}

bool ProgramTest::InWindow(kavex::KavexForm* window, QAction* open, const std::function<void()>& user,
                           const std::function<void(kavex::KavexForm*)>& others) {
  return InWindow(
      window, [open] { open->trigger(); }, user, others);
}

QStringList ProgramTest::MessageTexts() const {
  QStringList out;
  for (const auto& m : messages) out << m.text;
  return out;
}
