#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

#include <list>
#include <string>

namespace pramox::demo {

namespace {

// How long a student works on a published paper, and how much longer each further student takes.
constexpr int64_t PaperAnswerMs = 4000;
constexpr int64_t PaperAnswerStaggerMs = 1500;

// Every student answers a published paper after a while: on each question the option at its own
// place in the class (counted round the options), and on a multiple-choice question the next one
// too, so that the teacher's review shows different answers. An answer not yet sent when the
// answering ends, the results come, the paper goes or another paper comes out is dropped.
class DemoPeerVotes final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void OnVotePublish(const CVoteGroup &group, int64_t optUser) override
    {
        const uint64_t paper = ++m_paper;
        if (!student().isTeacherSide(optUser) || group.m_deadline)
            return;
        std::list<CVoteResultItem> answer;
        const auto place = static_cast<std::size_t>(student().index());
        for (const CVoteQuestion &question : group.m_questions) {
            const std::size_t count = question.m_answers.size();
            if (count == 0)
                continue;
            answer.push_back({question.m_id, question.m_answers[place % count].m_id, {}});
            if (question.m_type == "multi" && count > 1)
                answer.push_back({question.m_id, question.m_answers[(place + 1) % count].m_id, {}});
        }
        const std::string id = group.m_id;
        student().later(PaperAnswerMs + PaperAnswerStaggerMs * student().index(),
                        [this, paper, id, answer] {
                            if (paper == m_paper)
                                student().peer().VoteSubmit(id, answer);
                        });
    }
    void OnVoteDeadline(const CVoteGroup &, int64_t) override { ++m_paper; }
    void OnVotePublishResult(const CVoteGroup &, int64_t) override { ++m_paper; }
    void OnVoteDel(const CVoteGroup &, int64_t) override { ++m_paper; }
    void OnVoteClose() override { ++m_paper; }

private:
    uint64_t m_paper = 0;
};

} // namespace

std::unique_ptr<DemoTopic> makeDemoPeerVotes(DemoStudent &student)
{
    return std::make_unique<DemoPeerVotes>(student);
}

} // namespace pramox::demo
