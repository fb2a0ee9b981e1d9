/*
 * Keeps running figures for each user and a bounded log of reported tasks. A stay is open while
 * its since field is 0 or more; closing it adds the elapsed time to the total, and a reader gets
 * open stays added on a copy. Vote tasks are also indexed by user and paper, so that a report and
 * the service's score meet in one entry whichever comes first.
 */
#include "frameworks/libPramoxOSX/src/BehaviourJournal.h"

#include "frameworks/libPramoxOSX/src/Limits.h"

#include <algorithm>

namespace pramox {

void BehaviourJournal::entered(int64_t userId, int64_t now)
{
    Figures &f = m_figures[userId];
    // A second entry while already online keeps the first start; a new start would lose the time
    // run so far.
    if (f.onlineSince < 0)
        f.onlineSince = now;
}

void BehaviourJournal::left(int64_t userId, int64_t now)
{
    Figures &f = m_figures[userId];
    if (f.onlineSince >= 0) {
        // If the clock has gone back, the stay adds nothing instead of taking time away.
        f.onlineMs += std::max<int64_t>(0, now - f.onlineSince);
        f.onlineSince = -1;
    }
    if (f.seatedSince >= 0) {
        f.seatMs += std::max<int64_t>(0, now - f.seatedSince);
        f.seatedSince = -1;
    }
    // Without this, a user who came back to a seat could still be found in the old list, and the
    // new stay would be neither counted nor timed.
    m_seated.erase(std::remove(m_seated.begin(), m_seated.end(), userId), m_seated.end());
}

void BehaviourJournal::seatsChanged(const std::vector<int64_t> &seated, int64_t now)
{
    // Compares the new list with the old one; id 0 is skipped as no user. From 5, 7 to 7, 0, 9:
    // user 9 gains a podium and starts its time, 5 has its time added, 7 runs on, and the list
    // becomes 7, 9.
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
    // Rebuilt only now, since both loops above need the old list.
    m_seated.clear();
    for (const int64_t id : seated) {
        if (id != 0 && std::find(m_seated.begin(), m_seated.end(), id) == m_seated.end())
            m_seated.push_back(id);
    }
}

void BehaviourJournal::medalsChanged(int64_t userId, int64_t delta)
{
    Figures &f = m_figures[userId];
    // Medals stop at zero: with 1 medal, a delta of -3 leaves 0.
    f.medals = std::max<int64_t>(0, f.medals + delta);
}

BehaviourJournal::Figures BehaviourJournal::figures(int64_t userId, int64_t now) const
{
    const auto it = m_figures.find(userId);
    if (it == m_figures.end())
        return {};
    // Works on a copy, so asking does not close a running stay and asking twice does not count it
    // twice.
    Figures f = it->second;
    if (f.onlineSince >= 0)
        f.onlineMs += std::max<int64_t>(0, now - f.onlineSince);
    if (f.seatedSince >= 0)
        f.seatMs += std::max<int64_t>(0, now - f.seatedSince);
    return f;
}

void BehaviourJournal::append(Task task)
{
    if (m_tasks.size() >= limits::TaskLog) {
        const Task &oldest = m_tasks.front();
        if (oldest.kind == "vote") {
            const auto it = m_voteTasks.find({oldest.userId, oldest.text});
            // The index entry goes only if it points at the very task being dropped; voteTask
            // would otherwise reach for a task that is gone.
            if (it != m_voteTasks.end() && it->second == m_firstTask)
                m_voteTasks.erase(it);
        }
        m_tasks.pop_front();
        // Rises with each task dropped, so the places stored for the other vote tasks stay right
        // without being rewritten.
        ++m_firstTask;
    }
    m_tasks.push_back(std::move(task));
}

BehaviourJournal::Task *BehaviourJournal::voteTask(int64_t userId, const std::string &paperId)
{
    const auto it = m_voteTasks.find({userId, paperId});
    // A place in the whole sequence becomes an index into the deque: with m_firstTask 40, a stored
    // place of 42 is m_tasks[2].
    return it == m_voteTasks.end() ? nullptr : &m_tasks[it->second - m_firstTask];
}

void BehaviourJournal::appendVote(Task task)
{
    // Copied before the task is moved away on the next line.
    const std::pair<int64_t, std::string> key{task.userId, task.text};
    append(std::move(task));
    // The place of the task just added: with m_firstTask 1 and 3 tasks held, 1 + 3 - 1 = 3.
    m_voteTasks[key] = m_firstTask + m_tasks.size() - 1;
}

void BehaviourJournal::record(Task task)
{
    if (task.kind != "vote") {
        append(std::move(task));
        return;
    }
    // A report of a submission the journal holds already (the service scored it first, or the
    // student submitted again) adds nothing: the service's score stands.
    if (voteTask(task.userId, task.text))
        return;
    task.value = 0;
    appendVote(std::move(task));
}

void BehaviourJournal::scoreVote(
    int64_t userId, const std::string &paperId, int32_t questions, uint32_t right, int64_t now)
{
    // A task already filed is changed where it stands, so it keeps its time and place in the log;
    // scoring the paper again replaces the earlier score.
    if (Task *task = voteTask(userId, paperId)) {
        task->action = questions;
        task->value = right;
        return;
    }
    Task task;
    task.kind = "vote";
    task.userId = userId;
    task.text = paperId;
    task.action = questions;
    task.value = right;
    task.time = now;
    appendVote(std::move(task));
}

} // namespace pramox
