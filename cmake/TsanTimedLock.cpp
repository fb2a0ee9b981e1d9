// Linked into every program of the ThreadSanitizer build. The compiler's ThreadSanitizer does not
// see pthread_mutex_clocklock, with which the standard library's timed mutexes lock until a time:
// it would read each unlock after such a lock as an unlock of a mutex nobody holds, and miss the
// order the lock gives to what it guards. Here the timed lock is made of the try-lock it does see,
// tried again until the time has come.
#include <cerrno>
#include <ctime>

#include <pthread.h>
#include <sched.h>

extern "C" int
pthread_mutex_clocklock(pthread_mutex_t *mutex, clockid_t clock, const struct timespec *until)
{
    for (;;) {
        const int result = pthread_mutex_trylock(mutex);
        if (result != EBUSY)
            return result;
        timespec now{};
        clock_gettime(clock, &now);
        if (now.tv_sec > until->tv_sec
            || (now.tv_sec == until->tv_sec && now.tv_nsec >= until->tv_nsec))
            return ETIMEDOUT;
        sched_yield();
    }
}
