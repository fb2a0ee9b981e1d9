/*
 * Checks who may write to whom in the class chat, who receives each message and how messages are
 * recalled. A send is judged at once and its return value says whether it was taken; delivery
 * shows in the receivers' event logs after pump(). The rules tested combine the site's setting on
 * private chat, the class's chat mode, a ban on a single student and a rate allowance, with the
 * teacher side exempt from the limits on students.
 */
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

#include <optional>

using ChatTest = ClassroomTest;

TEST_F(ChatTest, PublicPrivateAndPanelistMessagesReachTheirReaders)
{
    // A site that lets students write privately to one another.
    pramox::setSiteSetting("chat.disable.attendee.private", 0);
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &cy = enter(2002, "Cy", "assistant");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");
    ASSERT_TRUE(bo->ChatWithPublic("hi", "<p>hi</p>", "m1", "", "", "text"));
    ASSERT_TRUE(bo->ChatWithPersion("psst", "<p>psst</p>", 3002, "m2", "text"));
    ASSERT_TRUE(di->ChatWithPanelist("help", "<p>help</p>", "m3", "text"));
    pump();
    // In these lines type 0 is a message to everyone, 1 one to the teacher side and 2 a private
    // one. Ann and Cy get the first two but not the private message between the students.
    const std::string pub = "OnChatMessage 3001 role=0 Bo type=0 hi rich=<p>hi</p> id=m1";
    const std::string pri = "OnChatMessage 3001 role=0 Bo type=2 psst rich=<p>psst</p> id=m2";
    const std::string pan = "OnChatMessage 3002 role=0 Di type=1 help rich=<p>help</p> id=m3";
    EXPECT_EQ(ann.events.take(), (std::vector<std::string>{pub, pan}));
    EXPECT_EQ(cy.events.take(), (std::vector<std::string>{pub, pan}));
    EXPECT_EQ(di.events.take(), (std::vector<std::string>{pub, pri}));
    EXPECT_TRUE(bo.events.take().empty()); // senders keep their own lines
}

TEST_F(ChatTest, RecallReachesEveryoneWhoSawTheMessage)
{
    // Di's message to Bo below is private between two students, which is refused unless the site
    // allows it.
    pramox::setSiteSetting("chat.disable.attendee.private", 0);
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");
    bo->ChatWithPublic("oops", "oops", "m1", "", "", "text");
    di->ChatWithPersion("secret", "secret", 3001, "m2", "text");
    pump();
    // Drops the deliveries, so that the comparisons below hold recalls only.
    for (Participant *p : {&ann, &bo, &di})
        p->events.clear();

    // The argument's type picks the overload: a string names one message, an int64_t names a user.
    // The explicit conversions keep the two apart.
    EXPECT_FALSE(di->ChatSendCensorMsg(std::string("m1"))); // not di's message
    ASSERT_TRUE(bo->ChatSendCensorMsg(std::string("m1")));  // its own
    ASSERT_TRUE(ann->ChatSendCensorMsg(std::string("m2"))); // the teacher side recalls any
    EXPECT_FALSE(ann->ChatSendCensorMsg(std::string("nope")));
    pump();
    // Ann recalled m2 but never received it, so she is not told of its recall. Bo and Di, its
    // reader and its writer, both are, and Bo also hears of the recall of his own m1.
    EXPECT_EQ(ann.events.take(), std::vector<std::string>{"OnChatCensorStrmsgID m1"});
    EXPECT_EQ(bo.events.take(),
              (std::vector<std::string>{"OnChatCensorStrmsgID m1", "OnChatCensorStrmsgID m2"}));
    EXPECT_EQ(di.events.take(),
              (std::vector<std::string>{"OnChatCensorStrmsgID m1", "OnChatCensorStrmsgID m2"}));

    // Recalling by user id is refused to a student and granted to the teacher side.
    EXPECT_FALSE(bo->ChatSendCensorMsg(int64_t(3002)));
    ASSERT_TRUE(ann->ChatSendCensorMsg(int64_t(3002)));
    pump();
    EXPECT_TRUE(bo.events.has("OnChatCensor 3002"));
}

TEST_F(ChatTest, ChatModeAndBansStopStudentsButNotTheTeacherSide)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // Mode 0 closes the public chat to students but leaves them private messages to the teacher;
    // mode 1 opens it again. The ban further down is stricter and stops both kinds.
    ASSERT_TRUE(ann->RoomSetData("chat.mode", 0));
    EXPECT_FALSE(bo->ChatWithPublic("hi", "hi", "", "", "", "text"));
    EXPECT_TRUE(bo->ChatWithPersion("hi", "hi", 2001, "", "text"));
    EXPECT_TRUE(ann->ChatWithPublic("quiet please", "quiet please", "", "", "", "text"));
    ASSERT_TRUE(ann->RoomSetData("chat.mode", 1));
    EXPECT_TRUE(bo->ChatWithPublic("ok", "ok", "", "", "", "text"));

    // A student may not switch chat on, not even for itself.
    EXPECT_FALSE(bo->ChatEnable(3001, true));
    ASSERT_TRUE(ann->ChatEnable(3001, false));
    EXPECT_FALSE(bo->ChatWithPublic("hi", "hi", "", "", "", "text"));
    EXPECT_FALSE(bo->ChatWithPersion("hi", "hi", 2001, "", "text"));
    pump();
    EXPECT_TRUE(bo.events.has("OnChatEnable 0"));
    EXPECT_TRUE(ann->getUserFromId(3001)->m_status & UserStatus::ChatBanned);
    ASSERT_TRUE(ann->ChatEnable(3001, true));
    EXPECT_TRUE(bo->ChatWithPublic("back", "back", "", "", "", "text"));
    pump();
    // Bo's private "hi", then "ok" and "back". The refused messages never arrive, and Ann's own is
    // not sent back to her.
    EXPECT_EQ(ann.events.matching("OnChatMessage").size(), 3u);
}

// The clients offer a student the teacher side alone as private partners unless the site allows
// students to write privately to one another; the service holds the same rule.
TEST_F(ChatTest, StudentsWritePrivatelyToOneAnotherOnlyWhereTheSiteAllowsIt)
{
    // A missing setting must act like 1, which disables, so an unconfigured site is on the strict
    // side. Only 0 lets students write to one another.
    const struct
    {
        const char *site;
        std::optional<int32_t> setting;
        bool studentToStudent;
    } cases[] = {
        {"says nothing", std::nullopt, false}, {"disables it", 1, false}, {"allows it", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.site);
        // Rebuilds the fixture by hand, as the same four users enter anew in each case. The
        // setting has to follow SetUp() and is made before anyone enters.
        TearDown();
        SetUp();
        if (c.setting)
            pramox::setSiteSetting("chat.disable.attendee.private", *c.setting);
        Participant &ann = enter(2001, "Ann", "teacher");
        Participant &cy = enter(2002, "Cy", "assistant");
        Participant &bo = enter(3001, "Bo", "student");
        Participant &di = enter(3002, "Di", "student");
        EXPECT_EQ(bo->ChatWithPersion("psst", "psst", 3002, "", "text"), c.studentToStudent);
        EXPECT_TRUE(bo->ChatWithPersion("to Ann", "to Ann", 2001, "", "text"));
        EXPECT_TRUE(bo->ChatWithPersion("to Cy", "to Cy", 2002, "", "text"));
        EXPECT_TRUE(ann->ChatWithPersion("to Di", "to Di", 3002, "", "text"));
        pump();
        // Only Bo's message to Di depends on the site. Those between a student and the teacher
        // side arrive in all three cases.
        EXPECT_EQ(di.events.matching("OnChatMessage 3001").size(), c.studentToStudent ? 1u : 0u);
        EXPECT_EQ(di.events.matching("OnChatMessage 2001").size(), 1u);
        EXPECT_EQ(ann.events.matching("OnChatMessage 3001").size(), 1u);
        EXPECT_EQ(cy.events.matching("OnChatMessage 3001").size(), 1u);
    }
}

// A student the teacher mutes stays muted when it leaves and enters again, by whichever way it
// enters, until the teacher side lets it chat again.
TEST_F(ChatTest, AMuteOutlivesLeavingAndEnteringAgain)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &first = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->ChatEnable(3001, false));
    ASSERT_TRUE(first->Leave(false));
    pump();

    // What a muted student must find on entering: it is told so, the flag shows both in its own
    // user info and in Ann's view of it, and neither public nor private messages are taken, not
    // even to the teacher.
    const auto muted = [&](Participant &bo) {
        EXPECT_TRUE(bo.events.has("OnChatEnable 0"));
        EXPECT_TRUE(bo->getMyUserInfo()->m_status & UserStatus::ChatBanned);
        EXPECT_TRUE(ann->getUserFromId(3001)->m_status & UserStatus::ChatBanned);
        EXPECT_FALSE(bo->ChatWithPublic("hi", "hi", "", "", "", "text"));
        EXPECT_FALSE(bo->ChatWithPersion("hi", "hi", 2001, "", "text"));
    };
    // Back after leaving.
    Participant &second = arrive(3001, "Bo", "student");
    pump();
    muted(second);
    // Again from another client while the last is still in: that one goes.
    Participant &third = arrive(3001, "Bo", "student");
    pump();
    muted(third);
    EXPECT_TRUE(second.events.has("OnRoomLeave 5"));

    // The lifting must outlast a new entry just as the mute did.
    ASSERT_TRUE(ann->ChatEnable(3001, true));
    ASSERT_TRUE(third->Leave(false));
    Participant &fourth = arrive(3001, "Bo", "student");
    pump();
    EXPECT_FALSE(fourth.events.has("OnChatEnable 0"));
    EXPECT_TRUE(fourth->ChatWithPublic("back", "back", "", "", "", "text"));
    pump();
    // The single message is "back": nothing tried while muted was delivered late.
    EXPECT_EQ(ann.events.matching("OnChatMessage 3001").size(), 1u);
}

TEST_F(ChatTest, BadMessagesAreRefused)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(bo->ChatWithPublic("first", "first", "m1", "", "", "text"));
    // 0xF0 opens a four-byte UTF-8 sequence and 0x28 cannot continue one, so the text is invalid.
    // The next line fails on size, with 71,680 bytes of rich text.
    EXPECT_FALSE(bo->ChatWithPublic("\xF0\x28", "x", "", "", "", "text"));
    EXPECT_FALSE(bo->ChatWithPublic("x", std::string(70 * 1024, 'r'), "", "", "", "text"));
    EXPECT_FALSE(bo->ChatWithPublic("x", "x", "m1", "", "", "text")); // an id in use
    // Message ids are shared by the whole class, so the teacher cannot reuse a student's either.
    // The two sends after this fail on the receiver: a user who is not there, and the sender
    // itself.
    EXPECT_FALSE(ann->ChatWithPublic("x", "x", "m1", "", "", "text"));
    EXPECT_FALSE(bo->ChatWithPersion("x", "x", 9999, "", "text"));
    EXPECT_FALSE(bo->ChatWithPersion("x", "x", 3001, "", "text"));
    pump();
    // Compares Ann's whole log, so a refused message that still got through would show up here.
    EXPECT_EQ(
        ann.events.take(),
        std::vector<std::string>{"OnChatMessage 3001 role=0 Bo type=0 first rich=first id=m1"});
    // The first message is still the one its id recalls.
    ASSERT_TRUE(bo->ChatSendCensorMsg(std::string("m1")));
}

// A student flooding the chat is held to its allowance: a burst of ten, then two a second; the
// class hears only what was taken, and the teacher side is not held.
TEST_F(ChatTest, AStudentFloodingTheChatIsHeldToItsRate)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");
    const auto say = [](Participant &p, int n) {
        return p->ChatWithPublic("m" + std::to_string(n), "", "", "", "", "text");
    };
    // The clock stands still during the loop, so nothing is refilled and only the burst of ten
    // passes.
    int taken = 0;
    for (int i = 0; i < 1000; ++i)
        taken += say(bo, i) ? 1 : 0;
    EXPECT_EQ(taken, 10);
    // At two a second a message takes 500 ms to earn: after 499 ms there is still none. The
    // refused try costs nothing, since one more millisecond is enough.
    now += 499;
    EXPECT_FALSE(say(bo, 1000));
    now += 1;
    EXPECT_TRUE(say(bo, 1001)) << "half a second gives one more";
    EXPECT_FALSE(say(bo, 1002));
    // Another student's allowance is its own, and the teacher side writes freely.
    EXPECT_TRUE(say(di, 0));
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(say(ann, i));
    pump();
    int heard = 0;
    // Counts only the lines that begin with Bo's id, because Di's log also holds Ann's fifty. Ten
    // from the burst and one earned later make the 11 expected.
    for (const std::string &line : di.events.take())
        heard += line.rfind("OnChatMessage 3001 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(heard, 11);
}
