#include "bridge/RoomManager.h"
#include "bridge/tests/RecordingReceivers.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace recording;

// The two user ids differ from each other and from the class id, so an event that carries the
// wrong one of them cannot match the expected text.
constexpr int64_t ClassId = 77;
constexpr int64_t TeacherId = 1001;
constexpr int64_t StudentId = 2002;

// One participant of a class on the stand-in's embedded service: a facade over a client of its
// own, with recording receivers in every area. The client goes before the facade whose sinks it
// holds.
struct Participant
{
    // Declared first and therefore destroyed last: the receivers are given this journal, so it has
    // to outlive the registrations, the client and the facade below.
    Journal events;
    std::unique_ptr<RoomManager> facade;
    // The initializer runs before the constructor's body, so the client exists by the time the
    // facade is built on it. Members are destroyed in reverse order, which makes the client go
    // before the facade; swapping the two declarations would turn that round.
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::vector<ReceiverRegistration> registrations;

    Participant()
    {
        PramoxLibrary library = PramoxLibrary::linked();
        // Replaces the linked library's routine with this participant's client, so that two
        // facades can act as two different users in one process. The pointer does not own the
        // client; that stays with the member.
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        RoomManager &m = *facade;
        // Each registration is kept in the vector, and so lives as long as the participant instead
        // of ending with the statement. The receivers share one journal, which therefore holds the
        // events of the different areas in the order they came.
        registrations.push_back(m.setRoomEvent(std::make_shared<RecordingRoomDelegate>(events)));
        registrations.push_back(m.setChatEvent(std::make_shared<RecordingChatDelegate>(events)));
        registrations.push_back(m.setDocEvent(std::make_shared<RecordingDocDelegate>(events)));
        registrations.push_back(m.setAudioEvent(std::make_shared<RecordingAudioDelegate>(events)));
        registrations.push_back(m.setVideoEvent(std::make_shared<RecordingVideoDelegate>(events)));
        registrations.push_back(m.setVoteEvent(std::make_shared<RecordingVoteDelegate>(events)));
        registrations.push_back(m.setLodEvent(std::make_shared<RecordingLodDelegate>(events)));
        registrations.push_back(m.setAsEvent(std::make_shared<RecordingAsDelegate>(events)));
        registrations.push_back(
            m.setMedalPraiseEvent(std::make_shared<RecordingMedalPraiseDelegate>(events)));
        registrations.push_back(
            m.setIBhvRquestEvent(std::make_shared<RecordingIBhvRquestSinkDelegate>(events)));
    }

    // The calls that start with prefix.
    std::vector<std::string> heard(const std::string &prefix) const
    {
        std::vector<std::string> found;
        for (const std::string &call : events.calls) {
            // Searching backwards from position 0 can match only at the very start, so a prefix
            // that turns up later, inside an argument, does not count. Callers include the opening
            // bracket, so that "OnRoomJoin(" cannot pick up a longer event name.
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        }
        return found;
    }
};

class RoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The participants are members of the fixture and are constructed before SetUp runs, so
        // both clients are already open here, but neither has been initialised or has joined.
        pramox::resetService();
        join(teacher, TeacherId, "老师", "teacher");
        join(student, StudentId, "学生", "student");
        pump();
        // Joining leaves events in both journals, and the teacher, who joins first, is there when
        // the student arrives. Clearing after the last pump lets a test count just the events it
        // causes itself.
        teacher.events.clear();
        student.events.clear();
    }

    void join(Participant &p, int64_t userId, const char *name, const char *role)
    {
        // The ASSERT macros return from the function without a value, which is why join is void.
        // The pump between the two calls gives the client its heart beats after Init before Join
        // is tried.
        ASSERT_TRUE(p.facade->Init(pramox::makeLaunchCode(ClassId, userId, name, role)));
        pump();
        ASSERT_TRUE(p.facade->Join());
        pump();
        // Exactly one OnInit is accepted, and the comparison below wants one OnRoomJoin with
        // result 0 and the participant's own id, so a repeated event fails as much as a lost one.
        ASSERT_EQ(p.heard("OnInit(").size(), 1u);
        ASSERT_EQ(p.heard("OnRoomJoin("),
                  std::vector<std::string>{callText("OnRoomJoin", 0, userId, false)});
    }

    // What the heart beats do.
    void pump()
    {
        // The clients beat in turn for several rounds because one exchange may need more than one:
        // what the student's beat sends back can reach the teacher in the next round at the
        // earliest.
        for (int i = 0; i < 5; ++i) {
            teacher.client->HeartBeat();
            student.client->HeartBeat();
        }
    }

    Participant teacher;
    Participant student;
};

// An operation made through one facade reaches the other participant (and the maker, where the
// service echoes it) as the matching event.
TEST_F(RoundTripTest, OperationsReachTheOtherParticipantAsEvents)
{
    // One row of the table: the call to make, whose journal to look in, and the text to find
    // there. The operation's name serves to tell in a failure message which row went wrong.
    struct Case
    {
        const char *operation;
        std::function<bool()> call;
        Participant *listener;
        std::string expected; // the event's text, or its beginning when it ends in "("
    };
    RoomManager &t = *teacher.facade;
    RoomManager &s = *student.facade;
    // A small paper, one question with two blank answers, is enough for VoteAdd. It is a local
    // that the lambdas capture by reference, so it must stay alive until the loop has run.
    CVoteGroup paper;
    paper.m_title = "单选";
    paper.m_questions.resize(1);
    paper.m_questions[0].m_type = "single";
    paper.m_questions[0].m_answers.resize(2);
    // The rows run in this order in one room, with nothing but the journals cleared between them,
    // so state carries over. The censored "m1" is the message sent by ChatWithPublic, the card is
    // published before it is answered and ended, and VoteClose follows VoteAdd. Ejecting the
    // student comes last, because later rows would need him in the room.
    const std::vector<Case> cases = {
        {"RoomHandup",
         [&] { return s.RoomHandup(QStringLiteral("举手")); },
         &teacher,
         callText("OnRoomHandup", StudentId, "举手")},
        {"RoomHanddown",
         [&] { return s.RoomHanddown(false); },
         &teacher,
         callText("OnRoomHanddown", StudentId)},
        {"RoomSetData",
         [&] { return t.RoomSetData(QStringLiteral("quorvel_status"), 1); },
         &student,
         callText("OnRoomData", "quorvel_status", 1)},
        // Writing the value a key already holds still goes out, and the writer hears it back.
        {"RoomSetData with the value the key holds",
         [&] { return t.RoomSetData(QStringLiteral("quorvel_status"), 1); },
         &teacher,
         callText("OnRoomData", "quorvel_status", 1)},
        {"RoomSetData echoed to the writer",
         [&] { return t.RoomSetData(QStringLiteral("chat.mode"), 0); },
         &teacher,
         callText("OnRoomData", "chat.mode", 0)},
        {"RoomSetDataKey",
         [&] { return t.RoomSetDataKey(QStringLiteral("attende_video_seat"), "2002"); },
         &student,
         callText("OnRoomDataKey", "attende_video_seat", "2002")},
        {"RoomNotifyBroadcastMsg",
         [&] { return t.RoomNotifyBroadcastMsg("通知", false); },
         &student,
         callText("OnRoomBroadcastMsg", "通知")},
        {"RoomBroadcastCmd",
         [&] {
             // The pairs are written with "type" first, but the expected text has "time" first:
             // they come out in the order of their keys, not in the order given.
             return t.RoomBroadcastCmd({{"type", "CountDown"}, {"time", "60"}}, true);
         },
         &student,
         "OnRoomBroadcastCmd([(\"time\", \"60\"), (\"type\", \"CountDown\")])"},
        // Only the presenter's browser is followed.
        {"Navigate",
         [&] { return t.RoomSetPresentor(TeacherId) && t.Navigate("https://example.org/"); },
         &student,
         callText("OnRoomNavigate", "https://example.org/")},
        {"ChatWithPublic",
         [&] { return t.ChatWithPublic("大家好", "<p>大家好</p>", "m1", "", "", "text"); },
         &student,
         "OnChatMessage(1001, "},
        {"ChatWithPersion",
         [&] { return t.ChatWithPersion("hi", "hi", StudentId, "m2", "text"); },
         &student,
         "OnChatMessage(1001, "},
        {"ChatSendCensorMsgstrMsgID",
         [&] { return t.ChatSendCensorMsgstrMsgID("m1"); },
         &student,
         callText("OnChatCensorStrmsgID", "m1")},
        {"ChatEnable",
         [&] { return t.ChatEnable(StudentId, false); },
         &student,
         callText("OnChatEnable", false)},
        {"RoomSetPresentor",
         [&] { return t.RoomSetPresentor(StudentId); },
         &student,
         callText("OnRoomPresentorChanged", StudentId)},
        {"RoomSetAnnoPri",
         [&] { return t.RoomSetAnnoPri(StudentId); },
         &student,
         "OnRoomUserUpdate("},
        {"RoomRollcall",
         [&] { return t.RoomRollcall(60) == 0; },
         &student,
         callText("OnRoomRollcall", 60)},
        {"RoomRollcallAck",
         [&] { return s.RoomRollcallAck(); },
         &teacher,
         callText("OnRoomRollcallAck", StudentId)},
        {"CardPublish",
         [&] {
             // The number of the card's type, both items and the 30 have to arrive unchanged. The
             // next row answers this card with item 2, and the one after it ends the card.
             return t.CardPublish(1, {{1, "A"}, {2, "B"}}, 30);
         },
         &student,
         "OnCardPublish(1, [(1, \"A\"), (2, \"B\")], 30)"},
        {"CardSubmit", [&] { return s.CardSubmit({2}); }, &teacher, "OnCardSubmit(2002, [2])"},
        {"CardEnd", [&] { return t.CardEnd(); }, &student, "OnCardEnd()"},
        {"VoteAddThirdUrl",
         [&] { return t.VoteAddThirdUrl("https://example.org/q"); },
         &student,
         "OnVotePostUrl(Q\"https://example.org/q\", 1001)"},
        {"LotteryBegin", [&] { return t.LotteryBegin("1"); }, &student, "OnLottery(1, "},
        {"RandomSelectBegin",
         [&] { return t.RandomSelectBegin(QStringLiteral("1")); },
         &student,
         "OnRandomSelect(1, "},
        {"RoomRecord",
         [&] { return t.RoomRecord(RecordState::Recording); },
         &student,
         callText("OnRoomRecord", 1)},
        {"RoomClassAlarm", [&] { return t.RoomClassAlarm(); }, &student, "OnRoomClassAlarm("},
        {"RoomNewEntranceBitSet",
         [&] {
             // The lambda has to return a bool, so it supplies true itself and the event alone
             // decides the row. Setting bit 0 is expected to be reported as the value 1, that is 1
             // << 0.
             t.RoomNewEntranceBitSet(0);
             return true;
         },
         &teacher,
         callText("OnRoomNewEntranceBitData", 1)},
        {"RoomPauseLessonTimer",
         [&] { return t.RoomStartLessonTimer() && t.RoomPauseLessonTimer(); },
         &student,
         callText("OnLessonTimerPaused", true)},
        {"SetRecordRemindInfo",
         [&] { return t.SetRecordRemindInfo(true, 300); },
         &teacher,
         "OnSetRecordRemindInfo("},
        {"RoomOpenUserAudio",
         [&] { return t.RoomOpenUserAudio(StudentId); },
         &student,
         "OnRoomUserUpdate("},
        {"SetPraiseInfo",
         [&] { return t.SetPraiseInfo("medal", 5); },
         &teacher,
         "OnSetPraiseInfo(0, \"medal\", "},
        {"SendPraise",
         [&] { return t.SendPraise("medal", StudentId, "学生", "棒"); },
         &student,
         "OnSendPraiseNotify(\"medal\", 1001, 2002, "},
        {"GetPraiseInfo",
         [&] { return t.GetPraiseInfo("medal", StudentId); },
         &teacher,
         "OnGetPraiseInfo(0, "},
        {"GetPraiseRecvList",
         [&] { return t.GetPraiseRecvList("medal", 10); },
         &teacher,
         "OnGetPraiseRecvList(0, "},
        {"VoteAdd", [&] { return t.VoteAdd(paper); }, &teacher, "OnVoteAdd("},
        {"VoteClose",
         [&] {
             // As with the entrance bit, true is supplied by the lambda, and the student's
             // OnVoteClose is the actual check.
             t.VoteClose();
             return true;
         },
         &student,
         "OnVoteClose()"},
        {"RoomEjectUser",
         [&] { return t.RoomEjectUser(StudentId); },
         &student,
         callText("OnRoomLeave", 1)},
    };
    for (const Case &c : cases) {
        // Without clearing, the exact count below would include events of earlier rows;
        // "OnRoomUserUpdate(", for instance, is expected by two of them.
        teacher.events.clear();
        student.events.clear();
        EXPECT_TRUE(c.call()) << c.operation;
        pump();
        // Expected text that ends in a bracket or a space is a beginning, used where the remaining
        // arguments are not checked. "OnLottery(1, " ends in a space and is a beginning;
        // "OnCardEnd()" ends in a closing bracket and is a whole event.
        const bool prefix = c.expected.back() == '(' || c.expected.back() == ' ';
        // For a whole event the search text is cut just after its first bracket:
        // "OnCardSubmit(2002, [2])" becomes "OnCardSubmit(". This collects the calls of that name
        // whatever their arguments, so a second one with other values fails the comparison too.
        const std::vector<std::string> heard = c.listener->heard(
            prefix ? c.expected : c.expected.substr(0, c.expected.find('(') + 1));
        if (prefix)
            EXPECT_EQ(heard.size(), 1u)
                << c.operation << ": " << ::testing::PrintToString(c.listener->events.calls);
        else
            EXPECT_EQ(heard, std::vector<std::string>{c.expected}) << c.operation;
    }
}

// Questions the service answers at once come back through the facade unchanged.
TEST_F(RoundTripTest, AnswersOfTheServiceComeBackThroughTheFacade)
{
    RoomManager &t = *teacher.facade;
    ASSERT_NE(t.getMyUserInfo(), nullptr);
    EXPECT_EQ(t.getMyUserInfo()->m_userId, TeacherId);
    const UserInfo *other = t.getUserFromId(StudentId);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_name, "学生");
    // No participant has this id, so the lookup has to give null and not some other user's record.
    EXPECT_EQ(t.getUserFromId(4242), nullptr);
    EXPECT_NE(t.RoomGetSvrTime(), 0u);

    std::vector<IDCInfo> lines;
    std::vector<IDCInfo> directLines;
    EXPECT_EQ(t.RoomIDCGetList(lines), teacher.client->RoomIDCGetList(directLines));
    EXPECT_EQ(lines.size(), directLines.size());
    std::string current, directCurrent;
    EXPECT_EQ(t.RoomIDCGetCurrent(current), teacher.client->RoomIDCGetCurrent(directCurrent));
    EXPECT_EQ(current, directCurrent);

    EXPECT_TRUE(t.RoomSetPresentor(StudentId));
    // The new presenter is read back after the heart beats, whereas the card's id further down is
    // read straight after publishing, with no pump in between.
    pump();
    EXPECT_EQ(t.RoomGetPresentor(), StudentId);

    EXPECT_TRUE(t.CardPublish(1, {{1, "A"}, {2, "B"}}, 30));
    EXPECT_FALSE(t.CardID().empty());
    EXPECT_EQ(t.CardID(), teacher.client->CardID());

    // The media token: free, refused to a teacher who does not present, taken for screen sharing
    // by the presenter, released.
    EXPECT_FALSE(t.IsAsRunning());
    EXPECT_FALSE(t.IsLodRunning());
    // The refusal depends on the student having been made presenter above. Once the teacher
    // presents and the beats have run, the same call succeeds.
    EXPECT_FALSE(t.SetAsRunning());
    EXPECT_TRUE(t.RoomSetPresentor(TeacherId));
    pump();
    EXPECT_TRUE(t.SetAsRunning());
    EXPECT_TRUE(t.IsAsRunning());
    EXPECT_FALSE(t.IsLodRunning());
    // One call releases the token whichever use holds it: here it ends screen sharing, and further
    // down it ends media playback. The release comes before SetLodRunning, so the second use
    // starts from a free token.
    EXPECT_TRUE(t.ClearAsLodRunning());
    EXPECT_TRUE(t.SetLodRunning());
    EXPECT_TRUE(t.IsLodRunning());
    EXPECT_TRUE(t.ClearAsLodRunning());
    EXPECT_FALSE(t.IsAsRunning());
}

TEST_F(RoundTripTest, LeavingReachesTheOthersAndTheRecordIsGone)
{
    EXPECT_TRUE(student.facade->leave(false));
    pump();
    // Comparing the whole list demands a single leave event, with the student's id. The lookup
    // after it then checks that the teacher's side has dropped the record and does not merely
    // announce the departure.
    EXPECT_EQ(teacher.heard("OnRoomUserLeave("),
              std::vector<std::string>{callText("OnRoomUserLeave", StudentId)});
    EXPECT_EQ(teacher.facade->getUserFromId(StudentId), nullptr);
}

TEST_F(RoundTripTest, BehaviourReportsAndRequestsReachTheService)
{
    RoomManager &s = *student.facade;
    // For the two uploads, being accepted is what is checked. The request below goes further,
    // since its answer comes back later as an event.
    EXPECT_TRUE(s.uploadHandUpTaskWithUserId(StudentId, StudentId));
    EXPECT_TRUE(teacher.facade->uploadClassTaskWithUserId(TeacherId, TeacherId, 1));
    IBhvRequest *requester = s.RoomGetBhvRequester();
    ASSERT_NE(requester, nullptr);
    EXPECT_TRUE(requester->Request(BhvRequestType::ClassReport, StudentId, "2002"));
    pump();
    // The event has to begin with the same text that was passed as the request's third argument.
    // The size is asserted before answers[0] is read, because indexing an empty vector is
    // undefined.
    const std::vector<std::string> answers = student.heard("OnRequestResultString(\"2002\", ");
    ASSERT_EQ(answers.size(), 1u) << ::testing::PrintToString(student.events.calls);
    EXPECT_NE(answers[0].find("\"code\":200"), std::string::npos) << answers[0];
}

// Media, document, media-file and screen-share operations, which the stand-in carries, and red
// envelopes, questions and file transfer, which its class service does not offer and so refuses:
// either way the facade hands over whatever the library answers, exactly as the same call on the
// client itself gives.
TEST_F(RoundTripTest, MediaAndDocumentFlagsPassThrough)
{
    RoomManager &t = *teacher.facade;
    // The same client that the teacher's facade uses, not a second one, so both calls of a row
    // meet the same room and the same user.
    IRoutine &own = *teacher.client;
    RtAnnoBase anno;
    struct Case
    {
        const char *operation;
        // Both sides return int64_t so that calls giving a bool and calls giving a number fit one
        // table. GetDocById gives a pointer, so it is reduced to 1 for found and 0 for null before
        // the comparison.
        std::function<int64_t()> viaFacade;
        std::function<int64_t()> direct;
    };
    const Case cases[] = {
        {"AudioCloseMic", [&] { return t.AudioCloseMic(); }, [&] { return own.AudioCloseMic(); }},
        {"AudioOpenSpeaker",
         [&] { return t.AudioOpenSpeaker(); },
         [&] { return own.AudioOpenSpeaker(); }},
        {"VideoCloseCamera",
         [&] { return t.VideoCloseCamera(); },
         [&] { return own.VideoCloseCamera(); }},
        {"VideoDisplayVideo",
         [&] { return t.VideoDisplayVideo(StudentId); },
         [&] { return own.VideoDisplayVideo(StudentId); }},
        {"VideoActive",
         [&] { return t.VideoActive(StudentId, true); },
         [&] { return own.VideoActive(StudentId, true); }},
        {"VideoSetParam",
         [&] { return t.VideoSetParam(TeacherId, 640, 360, 15, 1); },
         [&] { return own.VideoSetParam(TeacherId, 640, 360, 15, 1); }},
        {"DocRemoteOpen",
         [&] { return t.DocRemoteOpen(QStringLiteral("/tmp/x.pdf"), QString(), 1); },
         [&] { return own.DocRemoteOpen("/tmp/x.pdf", "", 1); }},
        {"GetDocById",
         [&] { return int64_t(t.GetDocById(1) != nullptr); },
         [&] { return int64_t(own.GetDocById(1) != nullptr); }},
        {"DocGotoPage",
         [&] { return t.DocGotoPage(1, 0, true); },
         [&] { return own.DocGotoPage(1, 0, true); }},
        {"DocAddAnnotation",
         [&] { return t.DocAddAnnotation(1, 0, &anno); },
         [&] { return own.DocAddAnnotation(1, 0, &anno); }},
        {"LodStart",
         [&] { return t.LodStart("m", 0, 0); },
         [&] { return own.LodStart("m", 0, 0); }},
        {"LodStop", [&] { return t.LodStop("m"); }, [&] { return own.LodStop("m"); }},
        {"AsBegin", [&] { return t.AsBegin(); }, [&] { return own.AsBegin(false); }},
        {"AsEnd", [&] { return t.AsEnd(); }, [&] { return own.AsEnd(); }},
        {"HongbaoQueryList",
         [&] { return t.HongbaoQueryList(); },
         [&] { return own.HongbaoQueryList(); }},
        {"QaAddQuestion",
         [&] { return t.QaAddQuestion("q"); },
         [&] { return own.QaAddQuestion("q"); }},
        {"FtUploadFile",
         [&] { return t.FtUploadFile("/tmp/f"); },
         [&] { return own.FtUploadFile("/tmp/f"); }},
    };
    // Each operation is made twice on one client, and the rows are not reset in between, so a row
    // suits this table only if repeating the call does not change its answer.
    for (const Case &c : cases)
        EXPECT_EQ(c.viaFacade(), c.direct()) << c.operation;

    // The stand-in's multimedia manager and audio engine, through the facade.
    EXPECT_EQ(t.InitMultimediaManagerSink(nullptr), true);
    // CreateMultimediaManager() is asked again for the direct side, so these lines compare the
    // facade's answer with the manager's own instead of fixing a number of cameras or a device.
    EXPECT_EQ(t.DeviceCount(DeviceType::Camera),
              CreateMultimediaManager()->DeviceCount(DeviceType::Camera));
    EXPECT_EQ(t.GetDevice(DeviceType::Camera, 0),
              CreateMultimediaManager()->GetDevice(DeviceType::Camera, 0));
    EXPECT_EQ(t.InitIAudioEngineSink(nullptr, 0), -1);
    // Asked after the engine's initialisation has returned -1: the facade must still pass on
    // whatever the engine itself answers.
    EXPECT_EQ(t.StartMic(), CreateAudioEngine()->StartMic());
    // The stand-in's manager and engine outlive this facade; they must not keep its sinks.
    CreateMultimediaManager()->SetSink(nullptr);
    CreateAudioEngine()->Init(nullptr, 0);
}

} // namespace

// The program's own facade, over the process's own client, hears its events in the heart beat.
TEST(OwnClientTest, SharedFacadeHearsItsOwnClientInTheHeartBeat)
{
    // This test has no fixture, so it resets the service itself before the shared facade joins and
    // again at its end.
    pramox::resetService();
    Journal events;
    RoomManager *shared = RoomManager::shareRoomManager();
    ReceiverRegistration registration
        = shared->setRoomEvent(std::make_shared<RecordingRoomDelegate>(events));
    EXPECT_TRUE(shared->Init(pramox::makeLaunchCode(ClassId, TeacherId, "老师", "teacher")));
    EXPECT_TRUE(shared->Join());
    for (int i = 0; i < 5; ++i)
        VxHeartBeat();
    // Looks for the event anywhere in the journal, since other room events may be recorded around
    // it. Unlike the fixture's join, this does not check that it came just once.
    EXPECT_NE(std::find(events.calls.begin(), events.calls.end(), callText("OnInit", true)),
              events.calls.end());
    EXPECT_NE(std::find(events.calls.begin(),
                        events.calls.end(),
                        callText("OnRoomJoin", 0, TeacherId, false)),
              events.calls.end());
    // The shared facade is not destroyed here, while the journal is a local of this test. The
    // receiver has to be withdrawn before the journal goes, or a later event would be written into
    // a dead object.
    registration.withdraw();
    pramox::resetService();
}
