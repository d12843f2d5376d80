#pragma once
// The one way the program asks the user a modal question or tells a message.
// The real implementation shows a Qt message box; tests install a double that
// answers and records, so nothing in a test waits for a person.
#include <QString>
#include <functional>
#include <vector>

namespace kavex {

// Flag values the program uses (buttons and icon).
enum MsgFlags : int {
  MB_OK = 0,                    // OK button, no icon
  MB_YESNOCANCEL = 3,           // Yes, No and Cancel buttons
  MB_YESNO = 4,                 // Yes and No buttons
  MB_ICONEXCLAMATION = 0x30,    // OK button, exclamation icon
  MB_OKCANCEL_EXCL = 0x31,      // OK and Cancel buttons, exclamation icon
  MB_YESNOCANCEL_EXCL = 0x33,   // Yes, No and Cancel buttons, exclamation icon
  MB_OKCANCEL_QUESTION = 0x21,  // OK and Cancel buttons, question icon (confirmations)
  MB_ICONERROR = 0x10,          // OK button, error icon (port error dialogs)
  // Added to MB_YESNO: Esc and the close box answer Yes, for a question
  // whose Yes is the way out ("give up? No tries again").
  MB_ESCAPE_YES = 0x1000,
};

// Results: the button pressed.
enum MsgResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxCall {
  QString text;
  QString caption;
  int flags = 0;
  int result = 0;
};

using MessageBoxHandler = std::function<int(const QString& text, const QString& caption, int flags)>;

// Shows a modal message box and returns the button pressed. Its buttons
// read in the language of Qt's installed translation; Esc (and the close
// box) answers Cancel where there is one (also on a Yes/No/Cancel box), No
// on a Yes/No box (Yes with MB_ESCAPE_YES), else OK.
int MessageBox(const QString& text, const QString& caption, int flags);

// Replaces the message box (tests). An empty handler restores the real one.
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace kavex
