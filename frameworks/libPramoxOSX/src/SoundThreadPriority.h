#pragma once

#include <functional>
#include <string>

namespace pramox {

// The scheduling a sound thread asks for, so that a busy machine does not hold it up past the
// device's buffer: a real-time round-robin policy at a modest priority where the system allows
// it, else the most favourable nice value the user may set, else the thread stays as it is.
// Nothing fails for want of either.
struct SoundScheduling
{
    // Puts the calling thread under the real-time policy at that priority; 0 or an errno value.
    std::function<int(int priority)> realTime;
    // The highest real-time priority the user may ask for without privilege (RLIMIT_RTPRIO).
    std::function<int()> realTimeLimit;
    // Sets the calling thread's nice value; 0 or an errno value.
    std::function<int(int nice)> setNice;
    // The calling thread's nice value, and the lowest the user may set (from RLIMIT_NICE).
    std::function<int()> nice;
    std::function<int()> niceFloor;
};

// The calling thread through the kernel.
SoundScheduling systemSoundScheduling();

struct SoundPriority
{
    enum Kind {
        RealTime,
        Nice,
        Unchanged
    } kind = Unchanged;
    int value = 0;    // the real-time priority, or the nice value
    std::string line; // what was done and why, for the log
};

// The real-time priority asked for first: above ordinary threads, well below the system's own
// real-time work.
constexpr int SoundRealTimePriority = 10;
// The nice value asked for where real time is refused.
constexpr int SoundNice = -11;

// What a thread asks for: the real-time priority first, else the nice value; a thread below the
// sound threads stays below them (by one step) also where the system allows less than asked.
struct ThreadPriorityWish
{
    int realTime = SoundRealTimePriority;
    int nice = SoundNice;
    bool belowSound = false;
    const char *who = "the sound threads";
};

constexpr ThreadPriorityWish SoundThreads{};
// The client's line to the class service: its reader hands the sound it takes to the playing
// thread, so it comes ahead of ordinary threads, but the sound threads come first.
constexpr ThreadPriorityWish LineThreads{
    .realTime = 5, .nice = -10, .belowSound = true, .who = "the line readers"};
// The class service's socket thread: it reads the sound a speaker sends and writes it out to every
// listener, so a busy machine must not hold it up behind ordinary threads; like a client's line
// reader it comes after the sound threads of the clients beside it.
constexpr ThreadPriorityWish ServiceSocketThread{
    .realTime = 5, .nice = -10, .belowSound = true, .who = "the class service's reads and writes"};

// Raises the calling thread as far as the scheduling allows.
SoundPriority raiseThread(const SoundScheduling &scheduling, const ThreadPriorityWish &wish);
inline SoundPriority raiseSoundThread(const SoundScheduling &scheduling)
{
    return raiseThread(scheduling, SoundThreads);
}

// Raises the calling sound thread through the kernel; the first thread of the process to do so
// logs the outcome in one line.
void raiseThisSoundThread();
// The same for the thread of a line that hands sound on, unless the process keeps its lines at
// the ordinary priority.
void raiseThisLineThread();
// The same for the class service's socket thread.
void raiseThisServiceThread();
// The lines of this process stay at the ordinary priority from now on: a process that plays many
// users on one machine beside their class service, where so many raised readers would starve the
// ordinary threads of the service and of the users.
void keepLinesAtOrdinaryPriority();

} // namespace pramox
