/*
 * Runs one delayed lookup for the latest user given to start, and emits only if it fails.
 */
#include "stage/OfflineCheck.h"

OfflineCheck::OfflineCheck(InRoom inRoom, QObject *parent)
    : QObject(parent)
    , m_inRoom(std::move(inRoom))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &OfflineCheck::check);
}

void OfflineCheck::start(int64_t userId)
{
    m_userId = userId;
    m_timer.start();
}

void OfflineCheck::check()
{
    // A direct call also cancels the pending timeout.
    m_timer.stop();
    if (m_inRoom && !m_inRoom(m_userId))
        emit userOffline(m_userId);
}
