/*
 * Builds the kinds of behaviour task and writes them as JSON. The kinds share one set of fields,
 * and each constructor fills those its kind needs, so the meaning of action, value and text
 * depends on the kind. The kind string is also what the service checks a report against.
 */
#include "frameworks/libPramoxOSX/include/BhvTask.h"

#include "frameworks/libPramoxOSX/src/Json.h"

BhvTask::BhvTask(int64_t userId, int64_t optUserId, const char *kind)
    : m_userId(userId)
    , m_optUserId(optUserId)
    , m_kind(kind)
{}

std::string BhvTask::ToJson() const
{
    std::string out = "{\"kind\":";
    // The kind and the text go through the JSON helper because, unlike the numbers, they have to
    // be written as quoted strings.
    pramox::appendJsonString(out, m_kind);
    out += ",\"userId\":" + std::to_string(m_userId);
    out += ",\"optUserId\":" + std::to_string(m_optUserId);
    out += ",\"text\":";
    pramox::appendJsonString(out, m_text);
    out += ",\"action\":" + std::to_string(m_action);
    out += ",\"value\":" + std::to_string(m_value) + "}";
    return out;
}

HandupTask::HandupTask(int64_t userId, int64_t optUserId)
    : BhvTask(userId, optUserId, "handup")
{}

PodiumTask::PodiumTask(int64_t userId, int64_t optUserId, int32_t action)
    : BhvTask(userId, optUserId, "podium")
{
    m_action = action;
}

MedalTask::MedalTask(int64_t userId, int64_t optUserId, int32_t action)
    : BhvTask(userId, optUserId, "medal")
{
    m_action = action;
}

ClassTask::ClassTask(int64_t userId, int64_t optUserId, int32_t status)
    : BhvTask(userId, optUserId, "class")
{
    // The class status travels in the shared action field.
    m_action = status;
}

CardTask::CardTask(int64_t userId, int64_t optUserId, const std::string &cardId)
    : BhvTask(userId, optUserId, "card")
{
    m_text = cardId;
}

VoteTask::VoteTask(int64_t userId,
                   int64_t optUserId,
                   const std::string &paperId,
                   int32_t totalTopic,
                   int32_t anserNum)
    : BhvTask(userId, optUserId, "vote")
{
    // A vote uses three shared fields: the paper's id as text, the number of questions as action,
    // the number answered right as value. Ten questions with 7 right give "action":10,"value":7.
    m_text = paperId;
    m_action = totalTopic;
    m_value = static_cast<uint32_t>(anserNum);
}

CardUserTask::CardUserTask(int64_t userId, int64_t optUserId)
    : BhvTask(userId, optUserId, "cardUser")
{}

void CardUserTask::add(int64_t userId, bool right)
{
    // Users stay in the order added, and one added twice is listed twice.
    m_users.emplace_back(userId, right);
}

std::string CardUserTask::ToJson() const
{
    // Reopens the base object to put the list inside it, so this relies on the base text ending in
    // its closing brace. With no users added the result still carries an empty list, "users":[].
    std::string out = BhvTask::ToJson();
    out.pop_back(); // the closing brace
    out += ",\"users\":[";
    for (std::size_t i = 0; i < m_users.size(); ++i) {
        // The comma goes before every entry but the first, so none is left trailing.
        if (i)
            out += ',';
        out += "{\"userId\":" + std::to_string(m_users[i].first)
               + ",\"right\":" + (m_users[i].second ? "true" : "false") + "}";
    }
    out += "]}";
    return out;
}
