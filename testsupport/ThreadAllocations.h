#pragma once

// Counts the memory allocations the asking thread makes between start() and stop(), so a test can
// show a path allocates nothing. Linking this replaces the program's operator new; only the test
// programs that count link it. The sanitizer build keeps its own allocator (it checks that
// allocations and releases match): there nothing is counted and `counted` is false.
namespace ThreadAllocations {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool counted = false;
#else
inline constexpr bool counted = true;
#endif

// Counts from zero on this thread.
void start();
// Stops counting on this thread and gives the count since start().
int stop();

} // namespace ThreadAllocations
