#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pramox {

// What the service observed of each user of a class, for the behaviour answers: time in the
// class, time on a seat, how often seated, hands raised, answers given, medals received. Also
// keeps the behaviour tasks the clients reported.
class BehaviourJournal
{
public:
    struct Figures
    {
        int64_t onlineMs = 0;
        int64_t onlineSince = -1; // -1 while absent
        int64_t seatMs = 0;
        int64_t seatedSince = -1; // -1 while not seated
        int64_t podium = 0;
        int64_t handUps = 0;
        int64_t answers = 0;
        int64_t medals = 0;
    };

    struct Task
    {
        std::string kind;
        int64_t userId = 0;
        int64_t optUserId = 0;
        std::string text;
        int32_t action = 0;
        uint32_t value = 0;
        std::vector<std::pair<int64_t, bool>> users;
        int64_t time = 0;
    };

    void entered(int64_t userId, int64_t now);
    void left(int64_t userId, int64_t now);
    // The set of seated users changed: users newly seated count one more time on a seat.
    void seatsChanged(const std::vector<int64_t> &seated, int64_t now);
    void handRaised(int64_t userId) { m_figures[userId].handUps += 1; }
    void answered(int64_t userId) { m_figures[userId].answers += 1; }
    void medalsChanged(int64_t userId, int64_t delta);

    bool known(int64_t userId) const { return m_figures.count(userId) != 0; }
    // Figures as of now, with running stays counted up to now.
    Figures figures(int64_t userId, int64_t now) const;

    // Records a task a client reported. The number a "vote" task gives as answered right is not
    // the client's to say (students answer without the key): the journal keeps one vote task per
    // user and paper, whose count is the service's score (scoreVote), 0 until it is scored.
    void record(Task task);
    // The service scored a user's submission of a paper: the user's vote task for that paper
    // takes the number of questions and the score; the service files the task itself (operating
    // user 0) when the client reported none.
    void scoreVote(
        int64_t userId, const std::string &paperId, int32_t questions, uint32_t right, int64_t now);
    const std::deque<Task> &tasks() const { return m_tasks; }

private:
    void append(Task task);
    Task *voteTask(int64_t userId, const std::string &paperId);
    void appendVote(Task task);

    std::map<int64_t, Figures> m_figures;
    std::vector<int64_t> m_seated;
    std::deque<Task> m_tasks;
    // The place in the whole sequence of recorded tasks of m_tasks.front(), and of each user's
    // vote task per paper while it is in m_tasks.
    uint64_t m_firstTask = 0;
    std::map<std::pair<int64_t, std::string>, uint64_t> m_voteTasks;
};

} // namespace pramox
