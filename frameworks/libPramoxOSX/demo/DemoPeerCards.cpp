#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

#include <algorithm>
#include <vector>

namespace pramox::demo {

namespace {

// How long a student thinks over a card, and how much longer each further student takes.
constexpr int64_t CardAnswerMs = 2500;
constexpr int64_t CardAnswerStaggerMs = 1000;
// The card type that takes several answers.
constexpr int32_t MultipleChoice = 2;

// Every student answers a published card after a while: the option at its own place in the class
// (counted round the options), and for a multiple-choice card the next one too, so that the
// teacher sees different answers. An answer not yet sent when the card ends, or when its result
// or a new card comes, is dropped.
class DemoPeerCards final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void OnCardPublish(int32_t type, const CardItemList &items, int32_t) override
    {
        const uint64_t card = ++m_card;
        std::vector<int32_t> ids;
        for (const auto &item : items)
            ids.push_back(item.first);
        if (ids.empty())
            return;
        const std::size_t first = static_cast<std::size_t>(student().index()) % ids.size();
        std::vector<int32_t> chosen{ids[first]};
        if (type == MultipleChoice && ids.size() > 1)
            chosen.push_back(ids[(first + 1) % ids.size()]);
        std::sort(chosen.begin(), chosen.end());
        const CardIdList answer(chosen.begin(), chosen.end());
        student().later(CardAnswerMs + CardAnswerStaggerMs * student().index(),
                        [this, card, answer] {
                            if (card == m_card)
                                student().peer().CardSubmit(answer);
                        });
    }
    void OnCardResultPublish(int32_t, int32_t, const CardResultList &) override { ++m_card; }
    void OnCardEnd() override { ++m_card; }

private:
    uint64_t m_card = 0;
};

} // namespace

std::unique_ptr<DemoTopic> makeDemoPeerCards(DemoStudent &student)
{
    return std::make_unique<DemoPeerCards>(student);
}

} // namespace pramox::demo
