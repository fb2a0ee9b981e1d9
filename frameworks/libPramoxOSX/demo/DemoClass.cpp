/*
 * Keeps a group of scripted students in step with the program's own client. Each call of follow
 * compares the client's launch code and state with the class being played, stops or starts the
 * students accordingly, then lets each one beat. The list of students is itself the running state.
 */
#include "frameworks/libPramoxOSX/demo/DemoClass.h"

#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"

namespace pramox::demo {

const std::array<DemoSeat, 3> &DemoClass::seats()
{
    static const std::array<DemoSeat, 3> roster = {
        DemoSeat{FirstStudentId, "张小明"},
        DemoSeat{FirstStudentId + 1, "李小红"},
        DemoSeat{FirstStudentId + 2, "王小刚"},
    };
    return roster;
}

[[gnu::hot]] bool DemoClass::wanted(const LaunchCode &code)
{
    return code.demo == "class" && code.service.empty();
}

[[gnu::hot]] void DemoClass::follow(RoutineClient &own)
{
    const LaunchCode *code = own.launchCode();
    const bool asked = code && wanted(*code);
    if (running()
        && (!asked || !own.wantsClass() || code->classId != m_classId
            || code->userId != m_ownerId)) {
        stop();
    }
    // Not an else: after a change of code, one call can stop the old students and start new ones.
    if (!running() && asked && own.joined())
        start(code->classId, code->userId);
    for (const auto &student : m_students)
        student->beat();
}

void DemoClass::start(int64_t classId, int64_t ownerId)
{
    m_classId = classId;
    m_ownerId = ownerId;
    std::vector<DemoSeat> present;
    for (const DemoSeat &seat : seats()) {
        if (seat.userId != ownerId)
            present.push_back(seat);
    }
    // Places are counted without the owner: for owner 102, students 101 and 103 get places 0 and 1
    // of 2, and enter after 600 and 1200 ms.
    const int size = static_cast<int>(present.size());
    for (int i = 0; i < size; ++i) {
        auto student = std::make_unique<DemoStudent>(classId, present[i], i, size, ownerId);
        DemoStudent *entering = student.get();
        student->later(JoinGapMs * (i + 1), [entering] { entering->enter(); });
        m_students.push_back(std::move(student));
    }
}

void DemoClass::stop()
{
    m_students.clear();
    m_classId = 0;
    m_ownerId = 0;
}

[[gnu::hot]] DemoClass &demoClass()
{
    static auto *demo = new DemoClass;
    return *demo;
}

} // namespace pramox::demo
