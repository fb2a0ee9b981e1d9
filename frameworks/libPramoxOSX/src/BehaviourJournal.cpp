#include "frameworks/libPramoxOSX/src/BehaviourJournal.h"

#include "frameworks/libPramoxOSX/src/Limits.h"

#include <algorithm>

namespace pramox {

void BehaviourJournal::entered(int64_t userId, int64_t now)
{
    Figures &f = m_figures[userId];
    if (f.onlineSince < 0)
        f.onlineSince = now;
}

void BehaviourJournal::left(int64_t userId, int64_t now)
{
    Figures &f = m_figures[userId];
    if (f.onlineSince >= 0) {
        f.onlineMs += std::max<int64_t>(0, now - f.onlineSince);
        f.onlineSince = -1;
    }
    if (f.seatedSince >= 0) {
        f.seatMs += std::max<int64_t>(0, now - f.seatedSince);
        f.seatedSince = -1;
    }
    m_seated.erase(std::remove(m_seated.begin(), m_seated.end(), userId), m_seated.end());
}

void BehaviourJournal::seatsChanged(const std::vector<int64_t> &seated, int64_t now)
{
    for (const int64_t id : seated) {
        if (id == 0 || std::find(m_seated.begin(), m_seated.end(), id) != m_seated.end())
            continue;
        Figures &f = m_figures[id];
        f.podium += 1;
        f.seatedSince = now;
    }
    for (const int64_t id : m_seated) {
        if (std::find(seated.begin(), seated.end(), id) != seated.end())
            continue;
        Figures &f = m_figures[id];
        if (f.seatedSince >= 0) {
            f.seatMs += std::max<int64_t>(0, now - f.seatedSince);
            f.seatedSince = -1;
        }
    }
    m_seated.clear();
    for (const int64_t id : seated) {
        if (id != 0 && std::find(m_seated.begin(), m_seated.end(), id) == m_seated.end())
            m_seated.push_back(id);
    }
}

void BehaviourJournal::medalsChanged(int64_t userId, int64_t delta)
{
    Figures &f = m_figures[userId];
    f.medals = std::max<int64_t>(0, f.medals + delta);
}

BehaviourJournal::Figures BehaviourJournal::figures(int64_t userId, int64_t now) const
{
    const auto it = m_figures.find(userId);
    if (it == m_figures.end())
        return {};
    Figures f = it->second;
    if (f.onlineSince >= 0)
        f.onlineMs += std::max<int64_t>(0, now - f.onlineSince);
    if (f.seatedSince >= 0)
        f.seatMs += std::max<int64_t>(0, now - f.seatedSince);
    return f;
}

void BehaviourJournal::record(Task task)
{
    if (m_tasks.size() >= limits::TaskLog)
        m_tasks.pop_front();
    m_tasks.push_back(std::move(task));
}

} // namespace pramox
