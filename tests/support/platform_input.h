#pragma once
// Input as a windowing platform hands it to the program. On X11 the program
// takes the devices' events from its display connection when it runs its
// event dispatcher, not before: a click made while the program's thread is
// busy (drawing, running a timer's work) waits there, where the queue of
// window-system events that user_input.h fills does not show it yet. What is
// queued here waits the same way: the program takes it in at its next pass
// through its dispatcher, which puts it into the queue of window-system
// events, as the X11 platform does.
#include <functional>

namespace platforminput {

// Makes the program's dispatcher take in what waits here at each of its
// passes; on the program's thread, before anything is queued.
void Install();

// Queues `handOver` (which fills the queue of window-system events, as the
// platform does with what it takes in) and wakes the program. Any thread.
void Queue(std::function<void()> handOver);

// Gestures waiting here, not taken in yet.
int Waiting();

}  // namespace platforminput
