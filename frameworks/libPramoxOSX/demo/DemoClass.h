#pragma once

#include "frameworks/libPramoxOSX/demo/DemoStudent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pramox {

class RoutineClient;
struct LaunchCode;

namespace demo {

// The demo class: scripted students who join the class of the program's own client when its
// launch code asks for them ("demo=class", on the embedded class service only: a code that names
// a class service never starts them). They join one by one shortly after the own client has
// joined, react to the class as DemoTopics.cpp lists (chat answers, a raised hand, answered
// cards, followed navigation) and leave when the own client leaves its class, or when its
// launch code changes. Everything runs inside the own client's heart beat (VxHeartBeat), on its
// thread: the students start no thread of their own.
class DemoClass
{
public:
    // Who joins, in order; a seat whose id is the own user's is skipped.
    static constexpr int64_t FirstStudentId = 101;
    static const std::array<DemoSeat, 3> &seats();
    // Milliseconds on the service's clock between the own client's join and each student's.
    static constexpr int64_t JoinGapMs = 600;

    // Whether a launch code asks for the demo class.
    static bool wanted(const LaunchCode &code);

    // Follows the own client: starts the students once it has joined a class with a demo code,
    // lets them beat, and sends them away once it no longer wants its class.
    void follow(RoutineClient &own);
    // Every student leaves the class now.
    void stop();

    bool running() const { return !m_students.empty(); }
    int64_t classId() const { return m_classId; }
    const std::vector<std::unique_ptr<DemoStudent>> &students() const { return m_students; }

private:
    void start(int64_t classId, int64_t ownerId);

    int64_t m_classId = 0;
    int64_t m_ownerId = 0;
    std::vector<std::unique_ptr<DemoStudent>> m_students;
};

// The demo class that the own client's heart beat drives (EntryPoints.cpp); lives until the
// process ends, like every object the library hands out.
DemoClass &demoClass();

} // namespace demo
} // namespace pramox
