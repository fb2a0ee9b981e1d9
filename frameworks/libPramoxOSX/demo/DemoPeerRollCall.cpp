#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

namespace pramox::demo {

namespace {

// How long the first student takes to sign in, and how much longer each further one takes.
constexpr int64_t RollCallSignInMs = 1500;
constexpr int64_t RollCallSignInStaggerMs = 1000;
// The last student of the class misses every roll call, so that the teacher's list of students
// who did not sign in has someone in it.
constexpr int RollCallMissingFromEnd = 1;

class DemoPeerRollCall final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void OnRoomRollcall(int32_t) override
    {
        if (student().index() >= student().classSize() - RollCallMissingFromEnd)
            return;
        student().later(RollCallSignInMs + RollCallSignInStaggerMs * student().index(),
                        [this] { student().peer().RoomRollcallAck(); });
    }
};

} // namespace

std::unique_ptr<DemoTopic> makeDemoPeerRollCall(DemoStudent &student)
{
    return std::make_unique<DemoPeerRollCall>(student);
}

} // namespace pramox::demo
