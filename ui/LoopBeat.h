#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Calls a function on the main thread's loop every `interval`, from its making until it is
// destroyed. The beats keep to their schedule: a late beat does not move the ones after it, and a
// beat missed altogether is skipped, not made up for.
//
// Where Qt's loop runs on GLib the beat is a source of GLib's own main context: it reaches the
// function without a timer event, so without the application's event filters, the event's
// delivery and the timer's signal, which at a hundred beats a second are much of what a beat
// costs a program that is otherwise quiet. Elsewhere a precise timer beats.
//
// Like a timer, a beat does not come again while its function runs: a loop opened from the
// function does not beat it.
//
// While its function runs, beatTime() is the time of the beat on the steady clock: on GLib the
// time the loop took for its pass (read once for every source it looks at), so that a function
// that wants the time of its beat reads no clock of its own at every beat.
class LoopBeat : public QObject
{
public:
    using Clock = std::chrono::steady_clock;

    LoopBeat(std::chrono::milliseconds interval,
             std::function<void()> beat,
             QObject *parent = nullptr);
    ~LoopBeat() override;
    LoopBeat(const LoopBeat &) = delete;
    LoopBeat &operator=(const LoopBeat &) = delete;

    std::chrono::milliseconds interval() const { return m_interval; }
    // Whether the beats come from GLib's context rather than a timer.
    bool onGlib() const { return m_source != nullptr; }
    // The time of the beat being delivered (of the last one, between beats).
    Clock::time_point beatTime() const { return m_beatTime; }

    struct Source;

private:
    std::chrono::milliseconds m_interval;
    std::function<void()> m_beat;
    Source *m_source = nullptr;
    Clock::time_point m_beatTime;
};
