/*
 * Raises the calling thread's scheduling in steps: real-time first, then a lower nice value, else
 * no change. raiseThread() takes the decisions and reaches the system only through the functions
 * in SoundScheduling, which systemSoundScheduling() fills with kernel calls. The raiseThis...
 * functions join the two for one kind of thread each and must run on the thread to be raised. Each
 * keeps its own flag, so one outcome per kind is logged.
 */
#include "frameworks/libPramoxOSX/src/SoundThreadPriority.h"

#include "frameworks/libPramoxOSX/src/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pramox {

SoundScheduling systemSoundScheduling()
{
    SoundScheduling s;
    s.realTime = [](int priority) {
        sched_param param{};
        param.sched_priority = priority;
        // Only this thread: a thread or process it starts begins under the ordinary policy.
        return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0 ? 0 : errno;
    };
    s.realTimeLimit = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_RTPRIO, &limit) != 0)
            return 0;
        return limit.rlim_cur == RLIM_INFINITY ? 99 : static_cast<int>(limit.rlim_cur);
    };
    s.setNice = [](int nice) {
        return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0 ? 0 : errno;
    };
    s.nice = [] {
        // -1 is a valid nice value as well as getpriority's error return, so only errno, cleared
        // beforehand, tells them apart.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        return errno == 0 ? nice : 0;
    };
    // RLIMIT_NICE counts upwards as nice falls: a limit of 30 allows nice down to 20 - 30 = -10.
    // With no allowance the result is 20, above every real nice value, so raiseThread() finds
    // nothing to gain.
    s.niceFloor = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == 0)
            return 20;
        if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 40)
            return -20;
        return 20 - static_cast<int>(limit.rlim_cur);
    };
    return s;
}

SoundPriority raiseThread(const SoundScheduling &scheduling, const ThreadPriorityWish &wish)
{
    const std::string who = wish.who;
    const int step = wish.belowSound ? 1 : 0;
    const auto realTime = [&](int priority) {
        return SoundPriority{SoundPriority::RealTime,
                             priority,
                             who + " run under the real-time round-robin policy at priority "
                                 + std::to_string(priority)};
    };
    // A user allowed a lower real-time priority than the sound threads ask for gets that one
    // for them, and one less for a thread below them.
    const int limit = scheduling.realTimeLimit();
    int asked = wish.realTime;
    // With a limit of 3, the sound threads ask for 3 and a thread below them for 2. With a limit
    // of 1 the latter comes to 0, which counts as refused without a system call. A limit of 0 does
    // not lower the wish, since a privileged process may still be granted it.
    if (limit > 0 && limit < SoundRealTimePriority)
        asked = std::min(wish.realTime, limit - step);
    const int refused = asked > 0 ? scheduling.realTime(asked) : EPERM;
    if (refused == 0)
        return realTime(asked);
    const std::string why
        = std::string("real-time scheduling was refused (") + std::strerror(refused) + ")";
    const int current = scheduling.nice();
    // The larger number is the weaker priority. With a floor of -5, the sound threads get -5 and a
    // thread below them -4. The value is set only if it improves on the current one.
    const int wanted = std::max(wish.nice, scheduling.niceFloor() + step);
    if (wanted < current) {
        const int failed = scheduling.setNice(wanted);
        if (failed == 0)
            return {SoundPriority::Nice,
                    wanted,
                    why + "; " + who + " run at nice " + std::to_string(wanted)};
        return {SoundPriority::Unchanged,
                current,
                why + " and so was nice " + std::to_string(wanted) + " (" + std::strerror(failed)
                    + "); " + who + " run at the ordinary priority"};
    }
    return {SoundPriority::Unchanged,
            current,
            why + " and no lower nice value is allowed; " + who + " run at the ordinary priority"};
}

namespace {
void raiseThisThread(const ThreadPriorityWish &wish, std::atomic<bool> &logged)
{
    const SoundPriority priority = raiseThread(systemSoundScheduling(), wish);
    if (!logged.exchange(true))
        logLine(priority.line);
}
} // namespace

void raiseThisSoundThread()
{
    static std::atomic<bool> logged{false};
    raiseThisThread(SoundThreads, logged);
}

namespace {
std::atomic<bool> linesAtOrdinaryPriority{false};
} // namespace

void raiseThisLineThread()
{
    static std::atomic<bool> logged{false};
    // Looked at only when a thread asks to be raised, so a thread raised earlier keeps its
    // priority.
    if (linesAtOrdinaryPriority)
        return;
    raiseThisThread(LineThreads, logged);
}

void raiseThisServiceThread()
{
    static std::atomic<bool> logged{false};
    raiseThisThread(ServiceSocketThread, logged);
}

void keepLinesAtOrdinaryPriority()
{
    linesAtOrdinaryPriority = true;
}

} // namespace pramox
