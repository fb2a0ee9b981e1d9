#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

#include <sstream>
#include <string>

namespace pramox::demo {

namespace {

// The room data texts that list the seated users: decimal ids joined by ",".
constexpr char TeacherSeats[] = "teacher_video_seat";
constexpr char StudentSeats[] = "attende_video_seat";

bool listed(const std::string &list, int64_t userId)
{
    std::istringstream ids(list);
    std::string id;
    while (std::getline(ids, id, ','))
        if (id == std::to_string(userId))
            return true;
    return false;
}

// A demo student speaks while it has a seat, as a student on stage does: it opens its
// microphone when seated (its synthetic voice then goes to the class) and closes it when it
// leaves the seat.
class DemoPeerSpeech final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void OnRoomDataKey(const std::string &key, const std::string &value) override
    {
        if (key == TeacherSeats)
            m_onTeacherSeat = listed(value, student().userId());
        else if (key == StudentSeats)
            m_onStudentSeat = listed(value, student().userId());
        else
            return;
        const bool seated = m_onTeacherSeat || m_onStudentSeat;
        if (seated == m_speaking)
            return;
        m_speaking = seated;
        if (seated)
            student().peer().AudioOpenMic();
        else
            student().peer().AudioCloseMic();
    }

private:
    bool m_onTeacherSeat = false;
    bool m_onStudentSeat = false;
    bool m_speaking = false;
};

} // namespace

std::unique_ptr<DemoTopic> makeDemoPeerSpeech(DemoStudent &student)
{
    return std::make_unique<DemoPeerSpeech>(student);
}

} // namespace pramox::demo
