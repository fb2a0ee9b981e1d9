#include "ui/LoopAlignedTicker.h"

#include "ui/LoopPasses.h"

#include <algorithm>
#include <ctime>

namespace {

[[gnu::hot]] int64_t steadyMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

LoopAlignedTicker::LoopAlignedTicker(int periodMs, int slackMs, QObject *parent)
    : QObject(parent)
    , m_period(periodMs)
    , m_slack(slackMs)
{
    m_backstop.setSingleShot(true);
    m_backstop.setTimerType(Qt::PreciseTimer);
    connect(&m_backstop, &QTimer::timeout, this, &LoopAlignedTicker::fire);
}

LoopAlignedTicker::~LoopAlignedTicker()
{
    stop();
}

void LoopAlignedTicker::start()
{
    stop();
    m_active = true;
    m_due = now() + m_period;
    // Each pass of the loop looks whether a tick is due. Where the passes can end the loop's wait,
    // each asks it to end `slack` after the next tick is due at the latest; elsewhere a timer
    // does.
    LoopPasses::add(&LoopAlignedTicker::loopPass, this);
    if (!LoopPasses::endsWaits())
        armBackstop();
}

void LoopAlignedTicker::stop()
{
    if (m_active)
        LoopPasses::remove(&LoopAlignedTicker::loopPass, this);
    m_active = false;
    m_backstop.stop();
}

[[gnu::hot]] int64_t LoopAlignedTicker::now() const
{
    return m_clock ? m_clock() : steadyMilliseconds();
}

[[gnu::hot]] void LoopAlignedTicker::loopPass(void *ticker)
{
    auto *self = static_cast<LoopAlignedTicker *>(ticker);
    const int64_t now = self->now();
    if (now >= self->m_due)
        self->fire();
    if (self->m_active)
        LoopPasses::waitAtMost(int(std::max<int64_t>(self->m_due + self->m_slack - now, 0)));
}

[[gnu::hot]] void LoopAlignedTicker::fire()
{
    if (!m_active)
        return;
    const int64_t now = this->now();
    m_due += m_period;
    if (m_due <= now)
        m_due = now + m_period;
    if (!LoopPasses::endsWaits())
        armBackstop();
    emit tick();
}

void LoopAlignedTicker::armBackstop()
{
    const int64_t wait = m_due + m_slack - now();
    m_backstop.start(int(std::max<int64_t>(wait, 0)));
}
