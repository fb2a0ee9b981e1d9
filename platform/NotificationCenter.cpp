/*
 * Keeps a list of observers and runs the handlers registered under a name when it is posted.
 * Registering and removing also sweep out entries whose context is destroyed; posting and counting
 * skip them. The list has no lock, so threads must not use it at the same time.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *context, const QString &name, Handler handler)
{
    if (!context || !handler)
        return;
    prune();
    // Ids only grow, so an id in a running post's snapshot cannot match an observer added later.
    // Registering the same context and name twice makes two entries, and both are called.
    m_observers.push_back({context, name, std::move(handler), m_nextId++});
}

void NotificationCenter::removeObserver(QObject *context, const QString &name)
{
    std::erase_if(m_observers, [&](const Observer &o) {
        return o.context.isNull() || (o.context == context && (name.isEmpty() || o.name == name));
    });
}

void NotificationCenter::postNotificationName(const QString &name, const QVariantMap &userInfo)
{
    // Observers may add or remove observers while being called: work from a snapshot of ids and
    // look each one up again before calling it.
    std::vector<quint64> ids;
    for (const Observer &o : m_observers) {
        if (o.name == name && !o.context.isNull())
            ids.push_back(o.id);
    }
    for (quint64 id : ids) {
        auto it = std::find_if(
            m_observers.begin(), m_observers.end(), [id](const Observer &o) { return o.id == id; });
        // An earlier handler of this same post may have removed this observer or destroyed its
        // context.
        if (it == m_observers.end() || it->context.isNull())
            continue;
        Handler handler = it->handler; // a copy: the observer may remove itself
        handler(userInfo);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    return static_cast<int>(
        std::count_if(m_observers.begin(), m_observers.end(), [&](const Observer &o) {
            return o.name == name && !o.context.isNull();
        }));
}

void NotificationCenter::prune()
{
    std::erase_if(m_observers, [](const Observer &o) { return o.context.isNull(); });
}
