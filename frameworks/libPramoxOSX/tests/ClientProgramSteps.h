#pragma once

// The steps of a test client program of the class service program: heart beats until a condition
// holds, and a step that timed out.

#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "testsupport/TestWait.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace clientProgram {

// Heart beats until the condition holds; false after a generous deadline.
inline bool beatUntil(const std::function<bool()> &condition)
{
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
    while (std::chrono::steady_clock::now() < deadline) {
        VxHeartBeat();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A time-out at one step: says which on stderr; the program's exit code.
inline int timedOut(const char *step)
{
    std::fprintf(stderr, "timed out: %s\n", step);
    return 1;
}

} // namespace clientProgram
