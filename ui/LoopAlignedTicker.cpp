#include "ui/LoopAlignedTicker.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>

namespace {

int64_t steadyMilliseconds()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

} // namespace

LoopAlignedTicker::LoopAlignedTicker(int periodMs, int slackMs, QObject *parent)
    : QObject(parent)
    , m_period(periodMs)
    , m_slack(slackMs)
    , m_clock(steadyMilliseconds)
{
    m_backstop.setSingleShot(true);
    m_backstop.setTimerType(Qt::PreciseTimer);
    connect(&m_backstop, &QTimer::timeout, this, &LoopAlignedTicker::fire);
}

void LoopAlignedTicker::start()
{
    stop();
    m_active = true;
    m_due = m_clock() + m_period;
    // Each pass of the loop that may sleep says so first. (A pass that may not sleep has work
    // queued; a loop that never sleeps is left to the backstop. Hearing every wake-up as well
    // would cost a signal of its own on each one.)
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        m_beforeSleep = connect(dispatcher,
                                &QAbstractEventDispatcher::aboutToBlock,
                                this,
                                &LoopAlignedTicker::loopPass);
    armBackstop();
}

void LoopAlignedTicker::stop()
{
    m_active = false;
    m_backstop.stop();
    disconnect(m_beforeSleep);
}

void LoopAlignedTicker::loopPass()
{
    if (m_active && m_clock() >= m_due)
        fire();
}

void LoopAlignedTicker::fire()
{
    if (!m_active)
        return;
    const int64_t now = m_clock();
    m_due += m_period;
    if (m_due <= now)
        m_due = now + m_period;
    armBackstop();
    emit tick();
}

void LoopAlignedTicker::armBackstop()
{
    const int64_t wait = m_due + m_slack - m_clock();
    m_backstop.start(int(std::max<int64_t>(wait, 0)));
}
