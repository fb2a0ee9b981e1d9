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
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        return errno == 0 ? nice : 0;
    };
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

SoundPriority raiseSoundThread(const SoundScheduling &scheduling)
{
    int refused = scheduling.realTime(SoundRealTimePriority);
    if (refused == 0)
        return {SoundPriority::RealTime,
                SoundRealTimePriority,
                "the sound threads run under the real-time round-robin policy at priority "
                    + std::to_string(SoundRealTimePriority)};
    // A user allowed a lower real-time priority than the one asked for still gets that one.
    const int limit = scheduling.realTimeLimit();
    if (limit > 0 && limit < SoundRealTimePriority) {
        const int again = scheduling.realTime(limit);
        if (again == 0)
            return {SoundPriority::RealTime,
                    limit,
                    "the sound threads run under the real-time round-robin policy at priority "
                        + std::to_string(limit)};
        refused = again;
    }
    const std::string why
        = std::string("real-time scheduling was refused (") + std::strerror(refused) + ")";
    const int current = scheduling.nice();
    const int wanted = std::max(SoundNice, scheduling.niceFloor());
    if (wanted < current) {
        const int failed = scheduling.setNice(wanted);
        if (failed == 0)
            return {SoundPriority::Nice,
                    wanted,
                    why + "; the sound threads run at nice " + std::to_string(wanted)};
        return {SoundPriority::Unchanged,
                current,
                why + " and so was nice " + std::to_string(wanted) + " (" + std::strerror(failed)
                    + "); the sound threads run at the ordinary priority"};
    }
    return {SoundPriority::Unchanged,
            current,
            why
                + " and no lower nice value is allowed; the sound threads run at the ordinary "
                  "priority"};
}

void raiseThisSoundThread()
{
    static std::atomic<bool> logged{false};
    const SoundPriority priority = raiseSoundThread(systemSoundScheduling());
    if (!logged.exchange(true))
        logLine(priority.line);
}

} // namespace pramox
