#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Behaviour reports: what happened in class, for the class reports. The client builds a task on
// the heap and hands it to the uploader (IBhvUpload), which owns it from then on.
class BhvTask
{
public:
    virtual ~BhvTask() = default;
    // The task as one line of JSON (no line break), as the uploader keeps it.
    virtual std::string ToJson() const;

    int64_t m_userId = 0;    // the user the behaviour concerns
    int64_t m_optUserId = 0; // the user who acted
    std::string m_kind;      // "handup", "podium", "medal", "class", "card", "vote", "cardUser"
    std::string m_text;      // card id or paper id
    int32_t m_action = 0;    // action, status or number of questions
    uint32_t m_value = 0;    // number answered right

protected:
    BhvTask(int64_t userId, int64_t optUserId, const char *kind);
};

// A raised hand.
class HandupTask : public BhvTask
{
public:
    HandupTask(int64_t userId, int64_t optUserId);
};

// A user put on a seat (action 1) or taken off one (action 2).
class PodiumTask : public BhvTask
{
public:
    PodiumTask(int64_t userId, int64_t optUserId, int32_t action);
};

// A medal given (action 1) or withdrawn (action 2).
class MedalTask : public BhvTask
{
public:
    MedalTask(int64_t userId, int64_t optUserId, int32_t action);
};

// The class starts (status 1) or ends (status 2).
class ClassTask : public BhvTask
{
public:
    ClassTask(int64_t userId, int64_t optUserId, int32_t status);
};

// A student's answer-card submission.
class CardTask : public BhvTask
{
public:
    CardTask(int64_t userId, int64_t optUserId, const std::string &cardId);
};

// A submitted vote paper.
class VoteTask : public BhvTask
{
public:
    VoteTask(int64_t userId,
             int64_t optUserId,
             const std::string &paperId,
             int32_t totalTopic,
             int32_t anserNum);
};

// The teacher's summary of an answer card: one entry per answering user.
class CardUserTask : public BhvTask
{
public:
    CardUserTask(int64_t userId, int64_t optUserId);
    void add(int64_t userId, bool right);
    std::string ToJson() const override;

    std::vector<std::pair<int64_t, bool>> m_users;
};
