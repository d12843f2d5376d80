#pragma once
// How the program runs window messages outside its main loop.
//
// A wait on the converter link holds the user's input back: while it runs,
// timers, serial input and posted work go on, but a key, click or menu
// choice waits until the wait has returned. So nothing the user starts can
// open a window or a message box inside a wait and keep that wait from
// returning. Everything else in the program that runs messages by itself
// goes through the functions below, which keep to that rule also when they
// are reached from inside a wait (through a timer that fires during it).
//
// A long sequence of requests (a measurement, a test run, a download) lets
// the user act between its requests, so Stop, Esc and the close box take
// effect within one request: it marks itself with a SequenceScope and calls
// LetUserAct() before each request.
#include <QEventLoop>

namespace kavex {

// Holds the user's input back for its lifetime (nests). The link's waits
// hold one.
class UserInputHold {
 public:
  UserInputHold();
  ~UserInputHold();
  UserInputHold(const UserInputHold&) = delete;
  UserInputHold& operator=(const UserInputHold&) = delete;
};
bool UserInputHeld();

// Marks a long sequence of requests for its lifetime (nests).
class SequenceScope {
 public:
  SequenceScope();
  ~SequenceScope();
  SequenceScope(const SequenceScope&) = delete;
  SequenceScope& operator=(const SequenceScope&) = delete;
};
bool InSequence();

// The flags for running messages now: every event, or every event but the
// user's input while it is held back.
QEventLoop::ProcessEventsFlags PumpFlags();

// Runs the messages waiting now, the user's input only when it is not held
// back.
void RunPendingMessages();
// Runs messages for `ms` milliseconds under the same rule, costing no CPU
// meanwhile.
void RunMessagesFor(int ms);

// Between two requests of a sequence: runs the user's input that waits
// (a click on Stop, Esc). Does nothing outside a sequence or inside a wait.
void LetUserAct();
// A pause of `ms` milliseconds between requests: timers and serial input
// run; the user's input runs too inside a sequence and not inside a wait.
void PauseBetweenRequests(int ms);

// A window or message box that opens while the user's input is held back
// would keep the wait beneath it from returning: each one is a fault of the
// program. ShowModal and the message box report here; tests read the count.
void NoteModalOpened();
int ModalsOpenedWhileHeld();
void ResetModalsOpenedWhileHeld();

}  // namespace kavex
