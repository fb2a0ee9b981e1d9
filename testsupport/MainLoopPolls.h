#pragma once

#include <vector>

// The descriptors the main thread's event loop polls in its waits, where Qt's loop runs on GLib:
// a loop that passes a hundred times a second pays for each of them at every pass. Records while
// it exists (main thread).
class MainLoopPolls
{
public:
    MainLoopPolls();
    ~MainLoopPolls();
    MainLoopPolls(const MainLoopPolls &) = delete;
    MainLoopPolls &operator=(const MainLoopPolls &) = delete;

    // Whether the main loop runs on GLib, where the waits can be recorded.
    static bool available();
    // Runs the loop until a wait begins after this call; the descriptors that wait polls (empty
    // when none began before the deadline).
    std::vector<int> nextWait();
    // How many of `fds` are event counters.
    static int eventCounters(const std::vector<int> &fds);
};
