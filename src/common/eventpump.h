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
// A user's stop is the exception: a click on a stop control, or Esc or the
// close box of a window whose sequence runs, ends a wait that may be cut
// (see UnbrokenStep below) at once, and is delivered as soon as that wait
// has unwound, before the request's caller goes on. A stop made while a
// message box blocks its window is delivered at the click too, in the
// box's own message loop; the box stays open until the user answers it.
// Its handler runs beside the box: it sends its stops in the turn that is
// held (or lent) then, or takes one of its own when the box waits with the
// link free, and a message it has to show waits for the box to close
// (WhenLinkCanBeLent).
//
// A long sequence of requests (a measurement, a test run, a download) lets
// the user act between its requests, so Stop, Esc and the close box take
// effect within one request: it marks itself with a SequenceScope and calls
// LetUserAct() before each request. A sequence that shares the link lends
// it to the pollers (a background recording, a console) at those points and
// while one of its message boxes waits for the user.
#include <QEventLoop>
#include <functional>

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
// True outside a wait while the user's input waits in the window system's
// queue to be delivered. Periodic work that is about to take the link (and
// so to wait, holding the input back again) lets it go first: two pollers
// that hand the link to each other without a pause would otherwise keep a
// click waiting for as long as they poll.
bool UserInputWaits();

// How a sequence uses the link between its requests.
enum class Sharing {
  // Pollers may take their turn between two requests and while a message
  // box of the sequence waits for the user.
  LendBetweenRequests,
  // The sequence needs the line to itself from start to end (a firmware
  // download changes the line settings).
  Exclusive,
};

// Marks a long sequence of requests for its lifetime (nests).
class SequenceScope {
 public:
  explicit SequenceScope(Sharing sharing);
  ~SequenceScope();
  SequenceScope(const SequenceScope&) = delete;
  SequenceScope& operator=(const SequenceScope&) = delete;

 private:
  bool exclusive_;
};
bool InSequence();
// The run of the outermost sequence open now, a number of its own for each
// one (0: none runs). What a user's stop ended is told apart by it from
// the next sequence the user starts.
int SequenceRun();
// True inside a sequence that lends the link, outside any NoLendScope and
// unbroken step.
bool SequenceLends();

// Parts of a sequence where no poller may put a request in between (an
// automatic-mode write from its opening to its close): the sequence does
// not lend the link inside.
class NoLendScope {
 public:
  NoLendScope();
  ~NoLendScope();
  NoLendScope(const NoLendScope&) = delete;
  NoLendScope& operator=(const NoLendScope&) = delete;
};
// The outermost NoLendScope open now, a number of its own for each (0:
// none): a transaction of the sequence, which a user's stop lets complete
// once its first request is on the line.
int NoLendRun();

// Steps that no other byte may split (a block header, its data and their
// answer): nothing is lent inside, the user's input is not run between
// their requests, and a user's stop does not cut their waits; it goes out
// when the step has ended.
class UnbrokenStep {
 public:
  UnbrokenStep();
  ~UnbrokenStep();
  UnbrokenStep(const UnbrokenStep&) = delete;
  UnbrokenStep& operator=(const UnbrokenStep&) = delete;
};
bool InUnbrokenStep();

// The flags for running messages now: every event, or every event but the
// user's input while it is held back.
QEventLoop::ProcessEventsFlags PumpFlags();

// Runs the messages waiting now, the user's input only when it is not held
// back.
void RunPendingMessages();
// Runs messages for `ms` milliseconds under the same rule, costing no CPU
// meanwhile.
void RunMessagesFor(int ms);

// Takes in what the window system holds of the user's input now (also what
// it has not handed over yet), without running it: a user's stop among it is
// delivered at once, as one that comes during a wait (what the user did
// before it dies with it); the rest stays queued, in its order. Nothing
// inside a wait, which sees each stop as it comes. A start that is about to
// go out does this first, so that it never overtakes the user's stop.
// `fromPlatform` false: only what the window system has handed over (no pass
// through the program's dispatcher, which costs a request's worth of time).
void TakeInUserStops(bool fromPlatform = true);

// Between two requests of a sequence: runs the user's input that waits
// (a click on Stop, Esc) and lends the link to pollers whose turn has come.
// Does nothing outside a sequence or inside a wait.
void LetUserAct();
// A pause of `ms` milliseconds between requests: timers and serial input
// run; the user's input runs too inside a sequence and not inside a wait.
void PauseBetweenRequests(int ms);

// While a message box or a modal window waits for the user (RAII): a
// sequence that shares the link lends it meanwhile. Stops made on a window
// the box blocks are delivered at once (platform/inputgate.h); what waits
// for the link to be lendable waits for the box to close as well.
class UserAnswerScope {
 public:
  UserAnswerScope();
  ~UserAnswerScope();
  UserAnswerScope(const UserAnswerScope&) = delete;
  UserAnswerScope& operator=(const UserAnswerScope&) = delete;

 private:
  bool lending_;
};

// Runs `f` as soon as the running sequence may lend the link and no message
// box waits for the user: at once when it may now (or no sequence runs),
// else when the box has closed, at the sequence's next lend point or, when
// it ends first, once the command that ran it has returned. Never while a
// poller holds the link. For a message that must not keep the pollers
// waiting nor cover a box that is open, such as the box a stop handler
// shows while an automatic-mode write is open or beside another box.
void WhenLinkCanBeLent(std::function<void()> f);

// A window or message box that opens while the user's input is held back
// would keep the wait beneath it from returning: each one is a fault of the
// program. ShowModal and the message box report here; tests read the count.
void NoteModalOpened();
int ModalsOpenedWhileHeld();
void ResetModalsOpenedWhileHeld();

// A message box that waits for the user while an operation holds the link
// and does not lend it, or while a recording is paused, keeps the
// background recording from sampling for as long as the user leaves it
// open: each one is a fault of the program (ask before taking the link,
// tell after giving it back). The message box reports here; tests read the
// count.
void NoteBoxOpened();
int BoxesHoldingTheLink();
void ResetBoxesHoldingTheLink();

// ---- the parts that meet here --------------------------------------------------------
// The link and the window kit do not know each other; they meet through
// these hooks, which each sets once.
struct EventPumpHooks {
  // Link: a user's stop arrived during a wait; ends the wait when it may be
  // cut. True when it did.
  std::function<bool()> cutWaitForStop;
  // Link: a lending point begins or ends (pollers may take the link).
  std::function<void(bool begin)> lend;
  // Link: a poller holds the link now (its own turn or one lent to it).
  std::function<bool()> pollerHoldsTurn;
  // Link: an operation holds the link and lends it to nobody now.
  std::function<bool()> linkHeldUnlent;
  // Services: a recording is paused.
  std::function<bool()> recordingPaused;
  // Window kit: the outermost hold ended; the input held back is handed
  // back to the window system in its order.
  std::function<void()> holdReleased;
  // Window kit: the user's input waits in the window system's queue.
  std::function<bool()> userInputQueued;
  // Window kit: delivers the stops that ended a wait, now.
  std::function<void()> deliverStops;
  // Window kit: takes in the user's input (TakeInUserStops).
  std::function<void(bool fromPlatform)> takeInStops;
};
EventPumpHooks& Hooks();

// The link calls this when a wait that a stop cut has unwound: the stop is
// delivered now.
void DeliverStops();
// The window kit calls this for a stop that arrives during a wait.
bool CutWaitForStop();

}  // namespace kavex
