#pragma once

// The steps of a test client program of the class service program: heart beats until a condition
// holds, entering the class, and a step that timed out.

#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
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

// Enters the class with the code and joins it; false when the class cannot be entered.
inline bool enterClass(IRoutine &room, const char *code, const EventRecorder &events)
{
    if (!room.Init(code) || !beatUntil([&] { return events.has("OnInit 1"); }))
        return false;
    room.Join();
    return beatUntil([&] { return !events.matching("OnRoomJoin").empty(); })
           && events.matching("OnRoomJoin").front().rfind("OnRoomJoin 0 ", 0) == 0;
}

// A time-out at one step: says which on stderr; the program's exit code.
inline int timedOut(const char *step)
{
    std::fprintf(stderr, "timed out: %s\n", step);
    return 1;
}

} // namespace clientProgram
