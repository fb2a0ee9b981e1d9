#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

namespace pramox::demo {

namespace {

// The buzzer opens 3 s after a turn is published; the student presses a little after that.
constexpr int64_t BuzzerPressMs = 3000 + 1200;
// The student of the class who buzzes (its place in the class).
constexpr int BuzzerStudentIndex = 1;

// One student buzzes in every turn a teacher-side user publishes; a press still waiting when the
// turn closes or a new one is published is dropped.
class DemoPeerBuzzer final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void OnRoomBroadcastCmdFrom(int64_t senderId,
                                const std::map<std::string, std::string> &cmd) override
    {
        const auto value = [&cmd](const char *key) {
            const auto it = cmd.find(key);
            return it == cmd.end() ? std::string() : it->second;
        };
        if (value("type") != "Responder" || !student().isTeacherSide(senderId))
            return;
        const uint64_t turn = ++m_turn;
        if (value("ROperation") != "publish"
            || student().index() != BuzzerStudentIndex % student().classSize())
            return;
        const std::string owner = value("ROwnerId");
        student().later(BuzzerPressMs, [this, turn, owner] {
            if (turn != m_turn)
                return;
            student().peer().RoomBroadcastCmd({{"type", "Responder"},
                                               {"ROwnerId", owner},
                                               {"RId", std::to_string(student().userId())},
                                               {"ROperation", "responder"}},
                                              true);
        });
    }

private:
    uint64_t m_turn = 0;
};

} // namespace

std::unique_ptr<DemoTopic> makeDemoPeerBuzzer(DemoStudent &student)
{
    return std::make_unique<DemoPeerBuzzer>(student);
}

} // namespace pramox::demo
