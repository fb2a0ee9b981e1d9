#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The library's vote records: a paper (CVoteGroup) of questions (CVoteQuestion) with options
// (CVoteAnswer), and the items of a submission (CVoteResultItem). Members keep the order and
// widths the class service's wire form gives; strings and vectors are the host's standard types
// (with a 24-byte string the records measure 232, 200, 152 and 72 bytes). Members named reserved
// are sent zero or empty and never read.

// One comment on a paper; the client neither makes nor reads them.
struct CVoteComment
{
    int64_t m_userId = 0;
    std::string m_text;
    uint32_t m_time = 0;
};

// One option of a question.
struct CVoteAnswer
{
    char m_correct = 0; // 1 for a right option
    char m_reserved1 = 0;
    int32_t m_reserved2 = 0;
    std::string m_id;               // option id, given by the service
    std::string m_text;             // option text (text options)
    std::vector<int64_t> m_userIds; // the students who chose this option, filled by the service
    std::string m_reserved3;
    std::string m_picUrl1; // option picture, first URL
    std::string m_picUrl2; // option picture, second URL
};

// One question of a paper.
struct CVoteQuestion
{
    int32_t m_score = 0;
    int32_t m_reserved1 = 0;
    std::string m_id;   // question id, given by the service
    std::string m_text; // stem
    std::string m_reserved2;
    std::string m_type; // "single" or "multi"
    std::vector<CVoteAnswer> m_answers;
    std::vector<int64_t> m_reserved3;
    std::string m_picUrl1; // stem picture, first URL
    std::string m_picUrl2; // stem picture, second URL
};

// One paper.
struct CVoteGroup
{
    char m_force = 0;           // answering is forced
    char m_published = 0;       // published to the students
    char m_resultPublished = 0; // results published
    char m_deadline = 0;        // answering has ended
    int64_t m_ownerId = 0;      // the author's user id
    char m_reserved1 = 0;
    std::string m_id; // paper id, given by the service; empty for a new paper
    std::string m_title;
    std::vector<CVoteQuestion> m_questions;
    std::vector<int64_t> m_reserved2;
    std::string m_reserved3;
    int32_t m_reserved4 = 0;
    std::vector<CVoteComment> m_comments;
    std::string m_reserved5;
    std::string m_reserved6;
    int32_t m_answerTime = 0; // answering time in whole seconds, 0 unlimited
};

// One chosen option of a submission.
struct CVoteResultItem
{
    std::string m_questionId;
    std::string m_answerId;
    std::string m_reserved;
};

namespace VoteLayout {
constexpr std::size_t S = sizeof(std::string);
constexpr std::size_t V = sizeof(std::vector<int64_t>);
} // namespace VoteLayout

static_assert(sizeof(CVoteGroup) == 40 + 5 * VoteLayout::S + 3 * VoteLayout::V);
static_assert(sizeof(CVoteQuestion) == 8 + 6 * VoteLayout::S + 2 * VoteLayout::V);
static_assert(sizeof(CVoteAnswer) == 8 + 5 * VoteLayout::S + VoteLayout::V);
static_assert(sizeof(CVoteResultItem) == 3 * VoteLayout::S);
