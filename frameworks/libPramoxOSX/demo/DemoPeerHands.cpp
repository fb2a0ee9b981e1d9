#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

namespace pramox::demo {

namespace {

// The student in this place raises a hand this long after joining.
constexpr int HandRaiserIndex = 1;
constexpr int64_t HandUpMs = 2000;

// One student of the class raises a hand once, a little after joining, and keeps it up until the
// teacher takes it down.
class DemoPeerHands final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void joined() override
    {
        if (student().index() != HandRaiserIndex)
            return;
        student().later(HandUpMs, [this] { student().peer().RoomHandup(""); });
    }
};

} // namespace

std::unique_ptr<DemoTopic> makeDemoPeerHands(DemoStudent &student)
{
    return std::make_unique<DemoPeerHands>(student);
}

} // namespace pramox::demo
