/*
 * Tests PraiseReceiver from two sides. Some tests call its event methods directly with made-up
 * figures and look at the notifications posted or the likes left; others send requests through a
 * facade and call pump so that the replies arrive. The fixture adds a scripted network and records
 * the praise notifications in posted, and the class with its teacher and student comes from
 * StageClassTest. Likes go through a cycle of request, reply and cool-down, which the order of
 * steps in the cool-down test follows.
 */
#include "platform/NetworkConnect.h"
#include "platform/NotificationCenter.h"
#include "stage/PraiseReceiver.h"
#include "stage/tests/StageClass.h"

#include <QObject>
#include <QVariantList>

#include <functional>

namespace {

struct ScriptedNetwork : NetworkReachability
{
    // Read anew on each query, so a test can change it midway and the next check sees the new
    // value.
    std::optional<uint32_t> flags = Reachable;
    std::optional<uint32_t> reachabilityFlags() override { return flags; }
};

// Only these names are observed, so a row that expects nothing proves just that none of these
// seven was posted.
const char *const PraiseNotifications[] = {"GetThumsLabelNumber",
                                           "GetCurrentMedalNumber",
                                           "GetCurrentPraiseNumber",
                                           "GetPraiseNotify",
                                           "GetMadelNotify",
                                           "DelMadelNotify",
                                           "GetMedalList"};

// Mind the order of the three numbers, which all have the same type: a swapped pair would still
// compile.
CPraiseUserInfo figures(int64_t id, uint32_t remaining, uint32_t given, uint32_t received)
{
    CPraiseUserInfo info;
    info.m_userId = id;
    info.m_remaining = remaining;
    info.m_given = given;
    info.m_received = received;
    return info;
}

class PraiseReceiverTest : public StageClassTest
{
protected:
    void SetUp() override
    {
        StageClassTest::SetUp();
        network = std::make_shared<ScriptedNetwork>();
        // The fixture keeps its own pointer to the backend so that tests can change the flags
        // later. It is set through a static call, which is why TearDown takes it out again.
        NetworkConnect::setBackend(network);
        studentState.setEnablePraise(true);
        teacherState.setEnablePraise(true);
        for (const char *name : PraiseNotifications) {
            NotificationCenter::defaultCenter().addObserver(
                &observer, name, [this, name](const QVariantMap &info) {
                    posted.push_back({name, info});
                });
        }
    }
    void TearDown() override { NetworkConnect::setBackend(nullptr); }

    std::shared_ptr<ScriptedNetwork> network;
    QObject observer;
    std::vector<std::pair<QString, QVariantMap>> posted;
};

} // namespace

// Every praise event becomes the notification of its kind, with exactly these keys and values.
TEST_F(PraiseReceiverTest, EventsPostTheSevenPraiseNotifications)
{
    PraiseReceiver receiver(teacher.facade.get(), &teacherState);
    // The three figures differ so that a mix-up shows: count notifications must carry the received
    // 5, as text, and the refused like must carry the remaining 40.
    const CPraiseUserInfo seven = figures(StudentId, 40, 3, 5);
    const CPraiseUserInfo none;
    const QVariantMap count{{"result", 0}, {"number", "5"}, {"userId", qint64(StudentId)}};
    const QVariantMap medal{
        {"toUserID", qint64(StudentId)}, {"toUserName", "小明"}, {"clickTime", 99u}};
    const struct
    {
        const char *what;
        // The lambdas hold references to the receiver and the figures above, so they may only run
        // within this test.
        std::function<void()> event;
        const char *name; // "" for none
        QVariantMap info;
    } cases[] = {
        {"like count",
         [&] { receiver.OnGetPraiseInfo(0, "favour", seven); },
         "GetThumsLabelNumber",
         count},
        {"medal count",
         [&] { receiver.OnGetPraiseInfo(0, "medal", seven); },
         "GetCurrentMedalNumber",
         count},
        {"failed count", [&] { receiver.OnGetPraiseInfo(10302, "favour", seven); }, "", {}},
        {"batch",
         [&] { receiver.OnSendPraiseBatch(0, "medal", seven); },
         "GetCurrentMedalNumber",
         count},
        {"a refused like",
         [&] { receiver.OnSendPraise(10302, "favour", seven); },
         "GetCurrentPraiseNumber",
         QVariantMap{{"result", 10302}, {"allTotal", qint64(40)}}},
        {"a like",
         [&] { receiver.OnSendPraiseNotify("favour", 7, 1, 99, none, none, "", 1); },
         "GetPraiseNotify",
         QVariantMap{{"strPraiseType", "favour"},
                     {"userID", qint64(7)},
                     {"toUserID", qint64(1)},
                     {"time", 99u}}},
        {"a medal",
         [&] { receiver.OnSendPraiseNotify("medal", 1, 7, 99, none, none, "", 1); },
         "GetMadelNotify",
         medal},
        {"a medal of kind 2",
         [&] { receiver.OnSendPraiseNotify("medal", 1, 7, 99, none, none, "2,a", 1); },
         "GetMadelNotify",
         medal},
        {"a medal of kind 3",
         [&] { receiver.OnSendPraiseNotify("medal", 1, 7, 99, none, none, "3", 1); },
         "",
         {}},
        {"a medal taken back",
         [&] { receiver.OnSendPraiseNotify("medal", 1, 7, 99, none, none, "3", 0); },
         "DelMadelNotify",
         medal},
        {"a medal for a user who left",
         [&] { receiver.OnSendPraiseNotify("medal", 1, 42, 99, none, none, "", 1); },
         "GetMadelNotify",
         QVariantMap{{"toUserID", qint64(42)}, {"toUserName", ""}, {"clickTime", 99u}}},
        {"an empty medal list", [&] { receiver.OnGetPraiseRecvList(0, "medal", {}); }, "", {}},
        {"a like list",
         [&] {
             receiver.OnGetPraiseRecvList(0, "favour", {{7, "小明", 3}});
         },
         "",
         {}},
        {"a medal list",
         [&] {
             // The same entry as in the like list above, but only the medal type posts. The record
             // {7, "小明", 3} becomes one map with userId, userName and number.
             receiver.OnGetPraiseRecvList(0, "medal", {{7, "小明", 3}});
         },
         "GetMedalList",
         QVariantMap{{"medalList",
                      QVariantList{QVariantMap{
                          {"userId", qint64(7)}, {"userName", "小明"}, {"number", qint64(3)}}}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share the list, so leftovers from the row before would break the count of one.
        posted.clear();
        c.event();
        if (!*c.name) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].first, c.name);
        EXPECT_EQ(posted[0].second, c.info);
    }
}

// A like from this student: the reply starts a 30-second cool-down, which the timer counts down
// once a second; likes are ready again at 0.
TEST_F(PraiseReceiverTest, ALikeCoolsDownForThirtySeconds)
{
    // The total of 100 is set by the teacher and pumped through before the student sends anything,
    // so that the like is answered against it.
    ASSERT_TRUE(teacher.facade->SetPraiseInfo("favour", 100));
    pump();
    PraiseReceiver receiver(student.facade.get(), &studentState);
    // Connects the receiver to the student's events; without it the reply to the like would not
    // reach it.
    ReceiverRegistration registration = student.facade->setMedalPraiseEvent(&receiver);

    ASSERT_TRUE(receiver.giveTheTeacherPraise(TeacherId));
    // isClick stays true between the request and its reply, and the pump below delivers that
    // reply.
    EXPECT_TRUE(receiver.isClick());
    pump();
    EXPECT_FALSE(receiver.isClick());
    EXPECT_FALSE(receiver.isCanPraise());
    // One like out of 100 is spent.
    EXPECT_EQ(receiver.praiseNumber(), 99);
    EXPECT_EQ(receiver.likeLook(), PraiseReceiver::LikeLook::Cooling);
    EXPECT_EQ(receiver.numberText(), "30");
    EXPECT_TRUE(receiver.timer()->isActive());
    EXPECT_EQ(receiver.timer()->interval(), 1000);
    EXPECT_FALSE(receiver.giveTheTeacherPraise(TeacherId)) << "no like while cooling down";

    // Ticks are made by hand instead of waiting. No events are processed here, so the running
    // timer adds none: 30 less 29 leaves "1", and the next call ends the cool-down.
    for (int i = 0; i < 29; ++i)
        receiver.refreshPraiseTime();
    EXPECT_EQ(receiver.numberText(), "1");
    receiver.refreshPraiseTime();
    EXPECT_EQ(receiver.numberText(), "");
    EXPECT_EQ(receiver.likeLook(), PraiseReceiver::LikeLook::Ready);
    EXPECT_FALSE(receiver.timer()->isActive());
    EXPECT_TRUE(receiver.giveTheTeacherPraise(TeacherId));
}

// The count of likes left follows the library's figures; a count given past the allowance leaves
// none, never a negative count that would still offer likes.
TEST_F(PraiseReceiverTest, LikesLeftFollowTheRepliesAndNeverGoBelowNone)
{
    // The count left is 100 less the likes given: 3 leaves 97, and 150 is held at 0. Figures of
    // another user or from a failed reply leave the starting 100 untouched.
    const struct
    {
        int32_t result;
        int64_t user;
        uint32_t given;
        int64_t left;
        bool canPraise;
    } infoCases[] = {
        {0, StudentId, 3, 97, true},
        {0, StudentId, 100, 0, false},
        {0, StudentId, 150, 0, false},
        {0, 8, 150, 100, true},             // another student's figures
        {10302, StudentId, 150, 100, true}, // a failed reply
    };
    for (const auto &c : infoCases) {
        PraiseReceiver receiver(student.facade.get(), &studentState);
        // Remaining is passed as 0 in every row, so the expected 97 can only come from the given
        // count.
        receiver.OnGetPraiseInfo(c.result, "favour", figures(c.user, 0, c.given, 0));
        EXPECT_EQ(receiver.praiseNumber(), c.left) << c.given;
        EXPECT_EQ(receiver.isCanPraise(), c.canPraise) << c.given;
        EXPECT_EQ(receiver.giveTheTeacherPraise(TeacherId), c.canPraise) << c.given;
    }

    // Used up by a send reply: the greyed button still sends, and the library answers again.
    for (int32_t code : {10301, 10305}) {
        PraiseReceiver receiver(student.facade.get(), &studentState);
        receiver.OnSendPraise(code, "favour", figures(StudentId, 0, 100, 0));
        EXPECT_EQ(receiver.likeLook(), PraiseReceiver::LikeLook::UsedUp);
        EXPECT_EQ(receiver.numberText(), "");
        // Unlike 100 given in an info reply, which refuses the next like, the used-up state set by
        // a send reply lets it through.
        EXPECT_TRUE(receiver.giveTheTeacherPraise(TeacherId));
    }
}

TEST_F(PraiseReceiverTest, NoLikeWithoutNetworkOrWithLikesOff)
{
    PraiseReceiver receiver(student.facade.get(), &studentState);
    network->flags = 0;
    EXPECT_FALSE(receiver.giveTheTeacherPraise(TeacherId));
    network->flags = NetworkReachability::Reachable;
    studentState.setEnablePraise(false);
    EXPECT_FALSE(receiver.giveTheTeacherPraise(TeacherId));
    // Switching likes off gives the cooling look even though no like was sent.
    EXPECT_EQ(receiver.likeLook(), PraiseReceiver::LikeLook::Cooling);
    studentState.setEnablePraise(true);
    // Network and likes are both back on, so only the absent user 42 can be the cause of the
    // refusal.
    EXPECT_FALSE(receiver.giveTheTeacherPraise(42)) << "the teacher left";
    // A refused like must not leave the receiver waiting for a reply.
    EXPECT_FALSE(receiver.isClick());
}

// A missing total is set on the spot: 100 likes, 10000 medals.
TEST_F(PraiseReceiverTest, AMissingTotalIsSet)
{
    PraiseReceiver receiver(teacher.facade.get(), &teacherState);
    // The two types take different routes on purpose: the like total is set from an info reply and
    // the medal total from a send reply, both with code 10304.
    receiver.OnGetPraiseInfo(10304, "favour", figures(TeacherId, 0, 0, 0));
    receiver.OnSendPraise(10304, "medal", figures(TeacherId, 0, 0, 0));
    // Lets the set requests finish before the totals are read; the second pump brings the answers
    // to those reads.
    pump();
    ASSERT_TRUE(teacher.facade->GetPraiseTotal("favour"));
    ASSERT_TRUE(teacher.facade->GetPraiseTotal("medal"));
    pump();
    EXPECT_EQ(teacher.events.matching("OnGetPraiseTotal"),
              (std::vector<std::string>{"OnGetPraiseTotal 0 favour 100",
                                        "OnGetPraiseTotal 0 medal 10000"}));
}
