#pragma once

#include <QString>

#include <cstdint>

// The count-down's state without a window: the seconds left and whether it runs. The commands
// carry a status (0 closed, 1 running, 2 paused, 3 reset) and a time in whole seconds.
class CountDownClock
{
public:
    static constexpr int64_t DefaultSeconds = 60;
    // The longest time the windows show (99:59); larger times are held there.
    static constexpr int64_t LargestSeconds = 99 * 60 + 59;

    int64_t remaining() const { return m_remaining; }
    bool running() const { return m_running; }

    void start(int64_t seconds)
    {
        m_remaining = clamp(seconds);
        m_running = true;
    }
    void pause(int64_t seconds)
    {
        m_remaining = clamp(seconds);
        m_running = false;
    }
    void stop() { m_running = false; }
    void reset(int64_t seconds = DefaultSeconds)
    {
        m_remaining = clamp(seconds);
        m_running = false;
    }
    // One second passes while running; true when it reaches zero with this tick (and stops).
    bool tick();

    // "MM:SS".
    static QString format(int64_t seconds);

private:
    static int64_t clamp(int64_t seconds);

    int64_t m_remaining = DefaultSeconds;
    bool m_running = false;
};
