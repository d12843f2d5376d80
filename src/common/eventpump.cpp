#include "common/eventpump.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

namespace kavex {
namespace {
int holdDepth = 0;
int sequenceDepth = 0;
int modalsWhileHeld = 0;
}  // namespace

UserInputHold::UserInputHold() { ++holdDepth; }
UserInputHold::~UserInputHold() { --holdDepth; }
bool UserInputHeld() { return holdDepth > 0; }

SequenceScope::SequenceScope() { ++sequenceDepth; }
SequenceScope::~SequenceScope() { --sequenceDepth; }
bool InSequence() { return sequenceDepth > 0; }

QEventLoop::ProcessEventsFlags PumpFlags() {
  return UserInputHeld() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

void RunPendingMessages() { QCoreApplication::processEvents(PumpFlags()); }

namespace {
void RunFor(int ms, QEventLoop::ProcessEventsFlags flags) {
  if (ms <= 0) {
    QCoreApplication::processEvents(flags);
    return;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec(flags);
}

QEventLoop::ProcessEventsFlags SequenceFlags() {
  return InSequence() && !UserInputHeld() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}
}  // namespace

void RunMessagesFor(int ms) { RunFor(ms, PumpFlags()); }

void LetUserAct() {
  if (InSequence() && !UserInputHeld()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PauseBetweenRequests(int ms) { RunFor(ms, SequenceFlags()); }

void NoteModalOpened() {
  if (!UserInputHeld()) return;
  ++modalsWhileHeld;
  qWarning("kavex: a modal window or message box opened inside a wait on the converter link");
}
int ModalsOpenedWhileHeld() { return modalsWhileHeld; }
void ResetModalsOpenedWhileHeld() { modalsWhileHeld = 0; }

}  // namespace kavex
