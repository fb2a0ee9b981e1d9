#pragma once

#include <functional>

// Waiting in tests. A test waits for a condition, never for a fixed time: the suite runs on
// machines loaded far past their cores, where anything may take many times longer than on a
// quiet one. A wait ends as soon as its condition holds, so its long deadline costs nothing when
// things go well; the deadline only bounds how long a broken test takes to fail.
namespace TestWait {

// The deadline of a wait, in milliseconds: 60 s, times ORV_TEST_DEADLINE_SCALE when set (a
// positive number, for machines slower still or runs under valgrind).
int deadlineMs();

// Runs the event loop until condition() holds; false when the deadline passed first. The condition
// is checked at once, then after every pass of the loop (at least every 10 ms).
bool until(const std::function<bool()> &condition, int timeoutMs = deadlineMs());

// Runs the event loop for the given time. Only for checks that something does NOT happen, where
// no later event marks the end of the window; a quiet machine makes such a check stricter, a busy
// one can only make it miss a fault, never fail a sound build.
void quietFor(int ms);

} // namespace TestWait
