#pragma once

#include <chrono>
#include <fstream>

// How long a call held the calling thread, less the time the thread waited for a processor: the
// load of a busy machine is not the program's own hold. Linux reports a thread's run-queue wait
// in the second field of its schedstat.
template<typename Call>
double heldMs(Call &&call)
{
    const auto processorWaitNs = [] {
        std::ifstream stat("/proc/thread-self/schedstat");
        long long running = 0;
        long long waiting = 0;
        stat >> running >> waiting;
        return waiting;
    };
    const auto start = std::chrono::steady_clock::now();
    const long long waited = processorWaitNs();
    call();
    const double wall
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    return wall - static_cast<double>(processorWaitNs() - waited) / 1e6;
}
