#pragma once
// A fixture that starts the whole program (all windows, in their order) with
// doubles for the message box, the file dialogs, modal windows and help, so
// that no test waits for a person. Everything the doubles saw is recorded.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QAction;

#include "platform/filedialog.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "platform/printpreview.h"
#include "support/core/link_fixture.h"

struct ModalCall {
  QString form;  // objectName of the window shown modally
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Message boxes: every call is recorded; answers are taken from the queue
  // (front first), else OK (or Yes for a Yes/No or Yes/No/Cancel box).
  std::vector<kavex::MessageBoxCall> messages;
  std::deque<int> messageAnswers;
  // Runs at every message box, after it was recorded (what else a test
  // wants to note at that moment).
  std::function<void()> onMessage;
  // When set, a message box runs the window messages waiting (as the real
  // one does while it is shown) before it answers.
  bool messageBoxRunsEvents = false;
  // File dialogs: answers from the queue (an empty optional means Cancel).
  std::vector<kavex::FileDialogRequest> fileDialogs;
  std::deque<std::optional<QString>> fileAnswers;
  // Modal windows: every ShowModal is recorded; the hook for a window name
  // plays the user (closes it, sets values ...). Without a hook the window is
  // closed at once, as with the close box.
  std::vector<ModalCall> modals;
  std::function<void(kavex::KavexForm*)> onModal;
  std::vector<QString> helpOpened;
  // Print previews the program opened (title, owner, and how to paint them).
  std::vector<kavex::PrintPreviewRequest> previews;

  QStringList createdForms;
  // Messages shown while the windows were created (e.g. no free port).
  std::vector<kavex::MessageBoxCall> startupMessages;

  // The main window on screen as after "Start" and its search: the start
  // screen hidden, and showing the window searches no more.
  static void ShowMainWindow();

  // Opens `window` as the user does (`open` triggers its menu entry or
  // clicks its button); while it is shown modally, `user` plays the user.
  // Other windows shown modally meanwhile (a model chooser, a window that
  // `window` opens) go to `others`, or close at once without it. The test
  // fails when `window` was never shown, since then nothing of `user` ran;
  // returns whether it was shown.
  bool InWindow(kavex::KavexForm* window, const std::function<void()>& open, const std::function<void()>& user,
                const std::function<void(kavex::KavexForm*)>& others = {});
  bool InWindow(kavex::KavexForm* window, QAction* open, const std::function<void()>& user,
                const std::function<void(kavex::KavexForm*)>& others = {});

  // The texts of all message boxes so far.
  QStringList MessageTexts() const;
};
