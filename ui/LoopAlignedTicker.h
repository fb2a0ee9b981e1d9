#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

// A steady tick that rides on the event loop's own wake-ups. At each pass of the loop (before it
// sleeps again, LoopPasses) a tick that is due runs, so in a program that wakes often anyway (the
// room's 10 ms heart beat) the tick costs no wake-up of its own; a wake-up on this machine costs
// more than a guide's picture step. When nothing else wakes the loop, it wakes `slack` after a
// tick was due: each pass asks its wait to end then, or where passes cannot end waits, a backstop
// timer does. Ticks keep their phase: the n-th is due n periods after the start, however late the
// one before ran (a tick more than a period late drops the ones it missed).
class LoopAlignedTicker : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<int64_t()>; // milliseconds, steady

    LoopAlignedTicker(int periodMs, int slackMs, QObject *parent = nullptr);
    ~LoopAlignedTicker() override;

    int period() const { return m_period; }
    bool isActive() const { return m_active; }
    // The first tick is due a period from now.
    void start();
    void stop();

    // Tests run the ticker on a clock they move.
    void setClock(Clock clock) { m_clock = std::move(clock); }

signals:
    void tick();

private:
    // The test's clock where one is set, else the steady one.
    int64_t now() const;
    static void loopPass(void *ticker);
    void fire();
    void armBackstop();

    int m_period;
    int m_slack;
    bool m_active = false;
    int64_t m_due = 0;
    Clock m_clock; // empty: the steady clock
    QTimer m_backstop;
};
