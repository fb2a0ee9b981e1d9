#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "frameworks/libPramoxOSX/tests/ServiceProgram.h"
#include "testsupport/TestWait.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

// What relaying sound costs the class service program in a class of twenty students: its
// processor time while two members speak, against the same class in silence.

namespace {

using Clock = std::chrono::steady_clock;

struct ClassMember
{
    Participant p;
    MediaRecorder media;
};

} // namespace

TEST(SoundRelayFigureTest, TwoSpeakersInAClassOfTwentyCostTheServiceLittle)
{
    constexpr int Students = 20;
    ServiceProgram service;
    ASSERT_TRUE(service.start(Students));
    std::vector<std::unique_ptr<ClassMember>> members;
    QStringList codes = service.studentCodes;
    codes.prepend(service.teacherCode);
    for (const QString &code : codes) {
        auto m = std::make_unique<ClassMember>();
        m->p.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
        m->p.events.attach(*m->p.client);
        m->media.attach(*m->p.client);
        ASSERT_TRUE(m->p.client->Init(code.toStdString()));
        m->p.client->Join();
        members.push_back(std::move(m));
    }
    const auto beatUntil = [&](const std::function<bool()> &condition) {
        return TestWait::until([&] {
            for (const auto &m : members)
                m->p.client->HeartBeat();
            return condition();
        });
    };
    ASSERT_TRUE(beatUntil([&] {
        for (const auto &m : members) {
            if (!m->media.has("OnAudioJoinConfirm 1"))
                return false;
        }
        return true;
    }));

    // The same stretch of class time, in silence and then with the teacher and a student
    // speaking; every member beats as a client does.
    const auto ticksOver = [&](std::chrono::seconds span) {
        const long before = processorTicks(service.process.processId());
        const Clock::time_point end = Clock::now() + span;
        beatUntil([&] { return Clock::now() >= end; });
        return processorTicks(service.process.processId()) - before;
    };
    const std::chrono::seconds span(5);
    const long quiet = ticksOver(span);
    ASSERT_TRUE(members[0]->p.client->AudioOpenMic());
    ASSERT_TRUE(members[1]->p.client->AudioOpenMic());
    ASSERT_TRUE(beatUntil([&] { return members[1]->media.has("OnAudioMicOpened"); }));
    const long speaking = ticksOver(span);

    const double perCent = 100.0 / double(sysconf(_SC_CLK_TCK)) / double(span.count());
    std::printf("class service processor time in a class of %d students: %.1f %% of a core in "
                "silence, %.1f %% with two speaking (%d streams of 50 packets a second relayed to "
                "%d members each)\n",
                Students,
                double(quiet) * perCent,
                double(speaking) * perCent,
                2,
                Students);
    // A bound a loaded machine keeps: relaying 2000 packets a second is light work.
    EXPECT_LE(double(speaking - quiet) * perCent, 25.0);
}
