#include "frameworks/libPramoxOSX/demo/DemoClass.h"
#include "frameworks/libPramoxOSX/demo/DemoPeerNavigation.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using pramox::demo::DemoClass;
using pramox::demo::demoClass;

// The program's own client as scripts/run starts it: the teacher (user 1) of class 1001, with the
// demo field, or without it.
std::string demoTeacherCode(bool demo, int64_t classId = 1001)
{
    return pramox::makeLaunchCode(classId, 1, "王老师", "teacher") + (demo ? "&demo=class" : "");
}

std::size_t threadCount()
{
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The own client (RoutineInstance(0)) as the demo's teacher, driven through VxHeartBeat on the
// test's service clock, with test participants watching.
class DemoClassTest : public ClassroomTest
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        teacher.attach(*RoutineInstance(0));
    }

    void TearDown() override
    {
        IRoutine *own = RoutineInstance(0);
        own->SetRoomEvent(nullptr);
        own->SetChatEvent(nullptr);
        own->SetVoteEvent(nullptr);
        own->SetMedalPraiseEvent(nullptr);
        own->RoomGetBhvRequester()->RegisterSink(nullptr);
        ClassroomTest::TearDown();
    }

    // Lets the service's clock run for ms, beating the own client (and the demo class with it)
    // and every test participant every 50 ms.
    void run(int64_t ms)
    {
        for (int64_t t = 0; t < ms; t += 50) {
            now += 50;
            VxHeartBeat();
            pump();
        }
    }

    // The own client joins with that code; the students have joined once it returns.
    void teacherJoins(const std::string &code)
    {
        ASSERT_TRUE(RoutineInstance(0)->Init(code));
        ASSERT_TRUE(RoutineInstance(0)->Join());
        run(DemoClass::JoinGapMs * 3 + 500);
    }

    // Students the own client's class list holds.
    std::vector<int64_t> studentsSeen()
    {
        std::vector<UserInfo> users;
        RoutineInstance(0)->RoomGetUserList(users);
        std::vector<int64_t> ids;
        for (const UserInfo &user : users) {
            if (!::isTeacherSide(user.m_role))
                ids.push_back(user.m_userId);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The teacher's lines that begin with prefix.
    std::vector<std::string> heard(const std::string &prefix) { return teacher.matching(prefix); }

    EventRecorder teacher;
};

TEST_F(DemoClassTest, OnlyADemoCodeOnTheEmbeddedServiceAsksForTheDemoClass)
{
    const std::string mac(64, 'a');
    const struct
    {
        std::string code;
        bool wanted;
    } cases[] = {
        {demoTeacherCode(true), true},
        {demoTeacherCode(false), false},
        {pramox::makeLaunchCode(1001, 1, "王老师", "teacher") + "&demo=yes", false},
        // A code a class service issued names it: the demo class is never started for it.
        {demoTeacherCode(true) + "&service=127.0.0.1:7000&mac=" + mac, false},
    };
    for (const auto &c : cases) {
        const auto code = pramox::parseLaunchCode(c.code);
        ASSERT_TRUE(code) << c.code;
        EXPECT_EQ(DemoClass::wanted(*code), c.wanted) << c.code;
    }
}

TEST_F(DemoClassTest, TheStudentsJoinTheDemoClassOneByOneAndNoOtherClass)
{
    Participant &elsewhere = enter(7, "隔壁老师", "teacher", 2002);
    ASSERT_TRUE(RoutineInstance(0)->Init(demoTeacherCode(true)));
    ASSERT_TRUE(RoutineInstance(0)->Join());
    run(DemoClass::JoinGapMs - 100);
    EXPECT_TRUE(studentsSeen().empty()) << "the first student waits a moment";
    run(DemoClass::JoinGapMs);
    EXPECT_EQ(studentsSeen(), (std::vector<int64_t>{101}));
    run(DemoClass::JoinGapMs * 2);
    EXPECT_EQ(studentsSeen(), (std::vector<int64_t>{101, 102, 103}));
    EXPECT_EQ(heard("OnRoomUserJoin 10").size(), 3u);
    EXPECT_TRUE(heard("OnRoomUserJoin 101 张小明 role=0").size() == 1);
    EXPECT_TRUE(elsewhere.events.matching("OnRoomUserJoin").empty());
}

TEST_F(DemoClassTest, AnOrdinaryCodeBringsNoStudents)
{
    teacherJoins(demoTeacherCode(false));
    run(5000);
    EXPECT_TRUE(studentsSeen().empty());
    EXPECT_FALSE(demoClass().running());
}

// What the teacher does, and what the students answer on the teacher's client: every line of
// that kind that arrives, none sooner than a human could answer and all within a few seconds.
struct DemoReaction
{
    const char *name;
    std::function<void(IRoutine &teacher)> act;
    std::string kind;                 // the beginning of the answers' lines
    std::vector<std::string> answers; // the beginning of each answer's line, in arrival order
    int64_t notBeforeMs;
};

TEST_F(DemoClassTest, EachReactionAnswersTheTeacherThroughTheService)
{
    const DemoReaction reactions[] = {
        {"a public message gets one answer, from one student",
         [](IRoutine &t) {
             ASSERT_TRUE(t.ChatWithPublic("大家好", "大家好", "m-1", "", "", "text"));
         },
         "OnChatMessage ",
         {"OnChatMessage 10"},
         1000},
        {"a second public message is answered too",
         [](IRoutine &t) {
             ASSERT_TRUE(t.ChatWithPublic("看黑板", "看黑板", "m-2", "", "", "text"));
         },
         "OnChatMessage ",
         {"OnChatMessage 10"},
         1000},
        {"a private message is answered in private by its student",
         [](IRoutine &t) {
             ASSERT_TRUE(t.ChatWithPersion("小红？", "小红？", 102, "p-1", "text"));
         },
         "OnChatMessage ",
         {"OnChatMessage 102 role=0 李小红 type=2 老师，我收到您的私信了。 rich=<SPAN "},
         1000},
        {"a single-choice card: each student its own option",
         [](IRoutine &t) {
             ASSERT_TRUE(t.CardPublish(1, {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}, 0));
         },
         "OnCardSubmit ",
         {"OnCardSubmit 101 1", "OnCardSubmit 102 2", "OnCardSubmit 103 3"},
         2000},
        {"a multiple-choice card: two options each",
         [](IRoutine &t) {
             ASSERT_TRUE(t.CardPublish(2, {{1, "A"}, {2, "B"}, {3, "C"}}, 0));
         },
         "OnCardSubmit ",
         {"OnCardSubmit 101 1,2", "OnCardSubmit 102 2,3", "OnCardSubmit 103 1,3"},
         2000},
    };
    teacherJoins(demoTeacherCode(true));
    for (const DemoReaction &reaction : reactions) {
        SCOPED_TRACE(reaction.name);
        RoutineInstance(0)->CardEnd();
        run(100);
        teacher.clear();
        reaction.act(*RoutineInstance(0));
        run(reaction.notBeforeMs);
        EXPECT_TRUE(heard(reaction.kind).empty()) << "an answer came before a human could answer";
        run(6000);
        const std::vector<std::string> lines = heard(reaction.kind);
        ASSERT_EQ(lines.size(), reaction.answers.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].starts_with(reaction.answers[i])) << lines[i];
    }
}

TEST_F(DemoClassTest, OneStudentRaisesAHandAfterJoining)
{
    teacherJoins(demoTeacherCode(true));
    run(4000);
    EXPECT_EQ(teacher.matching("OnRoomHandup "), (std::vector<std::string>{"OnRoomHandup 102 "}));
}

TEST_F(DemoClassTest, TheStudentsFollowThePresentersNavigation)
{
    teacherJoins(demoTeacherCode(true));
    ASSERT_TRUE(RoutineInstance(0)->RoomSetPresentor(1));
    run(100);
    const std::string page = "http://127.0.0.1:8080/lesson/page1.html";
    ASSERT_TRUE(RoutineInstance(0)->Navigate(page));
    run(100);
    ASSERT_EQ(demoClass().students().size(), 3u);
    for (const auto &student : demoClass().students()) {
        const auto *navigation = student->topic<pramox::demo::DemoPeerNavigation>();
        ASSERT_TRUE(navigation);
        EXPECT_EQ(navigation->address(), page) << student->name();
    }
}

TEST_F(DemoClassTest, AnAnswerStillThinkingWhenTheCardChangesIsDropped)
{
    teacherJoins(demoTeacherCode(true));
    IRoutine &t = *RoutineInstance(0);
    // The new card takes the old card's answers too (the same option ids, several answers
    // allowed): only the students' answers to the new card may reach it.
    ASSERT_TRUE(t.CardPublish(1, {{1, "A"}, {2, "B"}, {3, "C"}}, 0));
    run(500);
    ASSERT_TRUE(t.CardEnd());
    ASSERT_TRUE(t.CardPublish(2, {{1, "A"}, {2, "B"}, {3, "C"}}, 0));
    run(8000);
    EXPECT_EQ(teacher.matching("OnCardSubmit "),
              (std::vector<std::string>{
                  "OnCardSubmit 101 1,2", "OnCardSubmit 102 2,3", "OnCardSubmit 103 1,3"}));
}

TEST_F(DemoClassTest, TheStudentsLeaveWithTheTeacherAndLeaveNoThreadBehind)
{
    const std::size_t threadsBefore = threadCount();
    Participant &assistant = enter(9, "助教", "assistant");
    teacherJoins(demoTeacherCode(true));
    ASSERT_TRUE(demoClass().running());
    assistant.events.clear();
    ASSERT_TRUE(RoutineInstance(0)->Leave(false));
    run(200);
    EXPECT_FALSE(demoClass().running());
    std::vector<std::string> left = assistant.events.matching("OnRoomUserLeave ");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"OnRoomUserLeave 1",
                                        "OnRoomUserLeave 101",
                                        "OnRoomUserLeave 102",
                                        "OnRoomUserLeave 103"}));
    EXPECT_EQ(threadCount(), threadsBefore);
}

TEST_F(DemoClassTest, AResetServiceSendsTheStudentsAway)
{
    teacherJoins(demoTeacherCode(true));
    ASSERT_EQ(demoClass().students().size(), 3u);
    pramox::resetService();
    EXPECT_FALSE(demoClass().running());
}

} // namespace
