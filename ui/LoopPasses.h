#pragma once

// Checks run at each pass of the main thread's event loop, just before it waits for its next
// timer, descriptor or posted event. A loop that wakes a hundred times a second (the room's heart
// beat) pays for whatever a pass does a hundred times: with Qt's GLib loop the checks are called
// from the loop's own wait, one call a pass, where hearing the dispatcher's signal before it
// sleeps costs a signal delivery a pass. Without that loop, the signal brings them.
//
// A check may start timers and post events. A timer a check starts is not known to the wait that
// follows: a check that starts one asks the wait to end in time (waitAtMost).
namespace LoopPasses {

using Check = void (*)(void *data);

// Main thread. `check` runs with `data` at every pass from now on, until removed.
void add(Check check, void *data);
void remove(Check check, void *data);

// From a check: the wait of this pass ends within `milliseconds`, where the checks run inside the
// loop's wait (endsWaits); elsewhere the wait is worked out after them and takes in new timers.
void waitAtMost(int milliseconds);
// Whether the checks run inside the loop's wait and can end it. Known once a check was added.
bool endsWaits();

// Runs the checks as a pass does; the loop calls it, and tests that make passes of their own.
void pass();

} // namespace LoopPasses
