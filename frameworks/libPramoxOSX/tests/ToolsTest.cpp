/*
 * Runs the classroom's teaching tools end to end: draws, roll calls, broadcast commands,
 * announcements, presenter browsing, the lesson timer, recording, data centre choice, layouts and
 * the media token. Participants enter one class with a role and call their clients, whose return
 * values show at once whether the service took the request. What the others hear is checked as
 * lines of text kept by an event recorder, read after pump() has delivered them. Time is the
 * fixture's `now` in milliseconds, which the tests move by hand, so time limits are met exactly
 * and without waiting. Late joiners are built by hand, to show what the service keeps for them.
 */
#include "frameworks/libPramoxOSX/src/Json.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

#include <set>

using ToolsTest = ClassroomTest;

TEST_F(ToolsTest, LotteryBeginsEndsAndIsCancelledForEveryone)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // Events are compared as exact text below, so the spacing and line breaks of this JSON are
    // part of what is checked.
    const std::string payload = "[\n  {\n    \"id\" : \"3001\",\n    \"name\" : \"Bo\"\n  }\n]";
    EXPECT_FALSE(ann->LotteryEnd(payload)); // nothing begun
    ASSERT_TRUE(ann->LotteryBegin(payload));
    ASSERT_TRUE(ann->LotteryEnd(payload));
    ASSERT_TRUE(ann->LotteryCancel());
    // The first cancel closed the draw, so a second one has nothing to act on.
    EXPECT_FALSE(ann->LotteryCancel());
    pump();
    // The number in the event is the stage: 1 begun, 2 ended, 3 cancelled. A cancel carries no
    // payload, hence the trailing space. The refused end and the refused second cancel must leave
    // no line, which comparing the whole list proves.
    const std::vector<std::string> expected
        = {"OnLottery 1 " + payload, "OnLottery 2 " + payload, "OnLottery 3 "};
    EXPECT_EQ(ann.events.take(), expected);
    // The same list for both: the teacher who runs the draw hears it just as the student does.
    EXPECT_EQ(bo.events.take(), expected);
}

// Given a number instead of a list, the service picks the students itself. The drawn list is read
// back from the event's JSON, since the call returns just whether it was accepted.
TEST_F(ToolsTest, ServiceDrawsDistinctStudentsWhenAskedForANumber)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    enter(3001, "Bo", "student");
    enter(3002, "Cy", "student");
    enter(3003, "Di", "student");
    ASSERT_TRUE(ann->RandomSelectBegin("2"));
    pump();
    const auto lines = ann.events.matching("OnRandomSelect 1 ");
    ASSERT_EQ(lines.size(), 1u);
    const auto drawn = pramox::parseJson(lines[0].substr(std::string("OnRandomSelect 1 ").size()));
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->array.size(), 2u);
    // A set drops repeats, so two ids left from two entries means that nobody was drawn twice.
    std::set<int64_t> ids;
    for (const auto &entry : drawn->array) {
        const int64_t id = entry.find("id")->integer();
        EXPECT_TRUE(id >= 3001 && id <= 3003) << id; // students only
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2u);
    ASSERT_TRUE(ann->RandomSelectEnd("")); // ends with the drawn result
    pump();
    // Both prefixes, "OnRandomSelect 1 " and "OnRandomSelect 2 ", are 17 characters long, so
    // cutting 17 leaves the two payloads to compare.
    EXPECT_EQ(ann.events.matching("OnRandomSelect 2 ").front().substr(17), lines[0].substr(17));
    ASSERT_TRUE(ann->RandomSelectBegin("10")); // more than there are: everybody
    pump();
    // The events were not taken, so the first draw's line is still recorded and back() picks the
    // second. Ten were asked for and three students are present, so three are drawn; Ann, a
    // teacher, is not among them.
    EXPECT_EQ(
        pramox::parseJson(ann.events.matching("OnRandomSelect 1 ").back().substr(17))->array.size(),
        3u);
}

// Separates refusals by role from refusals by payload, and shows at the end that none of them was
// passed on.
TEST_F(ToolsTest, DrawRefusalsAndBadPayloads)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    EXPECT_FALSE(bo->LotteryBegin("[]"));
    EXPECT_FALSE(bo->RandomSelectBegin("1"));
    // The payloads refused from here are, in turn, broken JSON, an object instead of an array, an
    // array of numbers instead of objects, a bare number and a byte that is not valid UTF-8.
    EXPECT_FALSE(ann->LotteryBegin("{not json"));
    EXPECT_FALSE(ann->LotteryBegin("{\"id\": \"1\"}"));
    EXPECT_FALSE(ann->LotteryBegin("[1, 2]"));
    EXPECT_FALSE(ann->LotteryBegin("0"));
    EXPECT_FALSE(ann->LotteryBegin("\xFF"));
    // An empty array is a valid list. It also opens a draw, so the student's refusals that follow
    // come from the role and not from there being nothing to end.
    ASSERT_TRUE(ann->LotteryBegin("[]"));
    EXPECT_FALSE(bo->LotteryEnd("[]"));
    EXPECT_FALSE(bo->LotteryCancel());
    pump();
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{"OnLottery 1 []"});
}

// RoomRollcall answers with a code: 0 started, 1 one is already running, 2 too soon after the
// last, 3 not allowed or a bad duration. The steps build on each other, because the clock and the
// last roll call carry over.
TEST_F(ToolsTest, RollCallReachesStudentsAndSignInsReachTheTeacherSide)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &cy = enter(2002, "Cy", "assistant");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");
    EXPECT_FALSE(bo->RoomRollcallAck()); // nothing runs
    EXPECT_EQ(bo->RoomRollcall(10), 3);  // a student cannot start one
    EXPECT_EQ(ann->RoomRollcall(0), 3);
    EXPECT_EQ(ann->RoomRollcall(10), 0);
    EXPECT_TRUE(ann->IsRollCalling());
    // An assistant gets 1 and not the student's 3, so the role would have been accepted had no
    // roll call been running.
    EXPECT_EQ(cy->RoomRollcall(20), 1); // one runs
    pump();
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{"OnRoomRollcall 10"});
    EXPECT_TRUE(ann.events.lines().empty());

    ASSERT_TRUE(bo->RoomRollcallAck());
    // A repeat is answered as the first was (also after the end), and counted once below.
    EXPECT_TRUE(bo->RoomRollcallAck());
    EXPECT_FALSE(ann->RoomRollcallAck());
    // Fourteen seconds is past the ten of the roll call and also past the short allowance for late
    // presses, so Di's first sign-in is refused while Bo's repeat is still answered as before.
    now += 14'000;
    EXPECT_FALSE(ann->IsRollCalling());
    EXPECT_FALSE(di->RoomRollcallAck()); // too late
    EXPECT_TRUE(bo->RoomRollcallAck());
    EXPECT_EQ(ann->RoomRollcall(10), 2); // less than a minute since the last
    // Now 74 s after the start of the first roll call and 64 s after its end, so the minute's
    // pause is over.
    now += 60'000;
    EXPECT_EQ(ann->RoomRollcall(10), 0);
    pump();
    // Bo's sign-in was accepted three times but is reported once, and Di's refused one not at all.
    EXPECT_EQ(ann.events.take(), std::vector<std::string>{"OnRoomRollcallAck 3001"});
    EXPECT_EQ(cy.events.take(), std::vector<std::string>{"OnRoomRollcallAck 3001"});
    EXPECT_EQ(di.events.take(),
              (std::vector<std::string>{"OnRoomRollcall 10", "OnRoomRollcall 10"}));
}

// Commands are free-form maps; the service looks into them to decide what a student may send, and
// limits their size for the teacher side too.
TEST_F(ToolsTest, BroadcastCommandsReachEveryoneAndStudentsOnlyAnswerTheBuzzer)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    const std::map<std::string, std::string> countDown
        = {{"type", "CountDown"}, {"CId", "2001"}, {"Cstatus", "1"}, {"Ctime", "60"}};
    const std::map<std::string, std::string> publish
        = {{"type", "Responder"}, {"ROwnerId", "2001"}, {"ROperation", "publish"}};
    const std::map<std::string, std::string> answer = {
        {"type", "Responder"}, {"ROwnerId", "2001"}, {"ROperation", "responder"}, {"RId", "3001"}};
    ASSERT_TRUE(ann->RoomBroadcastCmd(countDown, true));
    ASSERT_TRUE(ann->RoomBroadcastCmd(publish, true));
    // The answer would be refused during the three seconds after the publish.
    now += 3000; // the ready count is over
    ASSERT_TRUE(bo->RoomBroadcastCmd(answer, true));
    EXPECT_FALSE(bo->RoomBroadcastCmd(countDown, true));
    EXPECT_FALSE(bo->RoomBroadcastCmd(publish, true));
    // A copy of the accepted answer with just RId changed, so a refusal can come from nothing but
    // the id that is not Bo's own.
    auto forged = answer;
    forged["RId"] = "3002"; // answering in someone else's name
    EXPECT_FALSE(bo->RoomBroadcastCmd(forged, true));
    auto success = publish;
    success["ROperation"] = "success";
    EXPECT_FALSE(bo->RoomBroadcastCmd(success, true));
    pump();
    // The keys appear in std::map order, by byte value: capitals sort before lower case, so type
    // comes last, and RId comes before ROperation and ROwnerId.
    const std::vector<std::string> expected
        = {"OnRoomBroadcastCmd CId=2001 Cstatus=1 Ctime=60 type=CountDown",
           "OnRoomBroadcastCmd ROperation=publish ROwnerId=2001 type=Responder",
           "OnRoomBroadcastCmd RId=3001 ROperation=responder ROwnerId=2001 type=Responder"};
    EXPECT_EQ(ann.events.take(), expected);
    EXPECT_EQ(bo.events.take(), expected);

    // One value of 20 KiB is too large, a map without entries is refused, and so are 70 tiny
    // entries: the number of entries is limited apart from their size.
    std::map<std::string, std::string> big
        = {{"type", "Note"}, {"text", std::string(20 * 1024, 'x')}};
    EXPECT_FALSE(ann->RoomBroadcastCmd(big, true));
    EXPECT_FALSE(ann->RoomBroadcastCmd({}, true));
    std::map<std::string, std::string> many;
    for (int i = 0; i < 70; ++i)
        many["k" + std::to_string(i)] = "v";
    EXPECT_FALSE(ann->RoomBroadcastCmd(many, true));

    // A late joiner gets the buffered count-down but no stale buzzer turn.
    Participant late;
    late.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    // Attached before Init and Join, so that no event the join brings can be missed.
    late.events.attach(*late.client);
    late->Init(pramox::makeLaunchCode(ClassId, 3002, "Cy", "student"));
    late->Join();
    late.client->HeartBeat();
    // The publish and the answer were sent with the same true flag as the count-down, yet are not
    // replayed: for buzzer commands the flag alone does not decide.
    EXPECT_EQ(late.events.matching("OnRoomBroadcastCmd"), std::vector<std::string>{expected[0]});
}

// The flag of RoomNotifyBroadcastMsg decides whether a message is kept for those who join later;
// those present hear it either way.
TEST_F(ToolsTest, AnnouncementsBellAndBrowsingReachEveryone)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->RoomNotifyBroadcastMsg("kept", true));
    ASSERT_TRUE(ann->RoomNotifyBroadcastMsg("once", false));
    ASSERT_TRUE(ann->RoomClassAlarm());
    // Only the presenter's browser is followed, a teacher's included.
    EXPECT_FALSE(ann->Navigate("https://example.org/early"));
    ASSERT_TRUE(ann->RoomSetPresentor(2001));
    ASSERT_TRUE(ann->Navigate("https://example.org/page"));
    EXPECT_FALSE(bo->Navigate("https://evil.example"));
    // Handing the role to Bo takes it from Ann at once: her next Navigate is refused before any
    // pump().
    ASSERT_TRUE(ann->RoomSetPresentor(3001));
    EXPECT_FALSE(ann->Navigate("https://example.org/late"));
    ASSERT_TRUE(bo->Navigate("https://example.org/next"));
    pump();
    // The three refused Navigate calls have no line here, and the two presenter changes stand in
    // order between the pages.
    EXPECT_EQ(bo.events.take(),
              (std::vector<std::string>{"OnRoomBroadcastMsg kept",
                                        "OnRoomBroadcastMsg once",
                                        "OnRoomClassAlarm",
                                        "OnRoomPresentorChanged 2001",
                                        "OnRoomNavigate https://example.org/page",
                                        "OnRoomPresentorChanged 3001",
                                        "OnRoomNavigate https://example.org/next"}));
    Participant late;
    late.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    late.events.attach(*late.client);
    late->Init(pramox::makeLaunchCode(ClassId, 3002, "Cy", "student"));
    late->Join();
    late.client->HeartBeat();
    EXPECT_EQ(late.events.matching("OnRoomBroadcastMsg"),
              std::vector<std::string>{"OnRoomBroadcastMsg kept"});
}

// Follows a lesson through start, pause, resume and end. The clients count lesson time from what
// the service told them, so each timer change is pumped before the clock is moved.
TEST_F(ToolsTest, ClassStartsRecordsAndEndsWithTheLessonTimer)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->RoomSetData("quorvel_status", 1));
    ASSERT_TRUE(ann->RoomStartLessonTimer());
    STATE state = RecordState::Recording;
    ASSERT_TRUE(ann->RoomRecord(state));
    pump(); // the clock counts from what the service told
    now += 90'000;
    EXPECT_EQ(ann->RoomGetLessonTime(), 90u);
    ASSERT_TRUE(ann->RoomPauseLessonTimer());
    EXPECT_FALSE(ann->RoomPauseLessonTimer());
    state = RecordState::Paused;
    ASSERT_TRUE(ann->RoomRecord(state));
    pump();
    now += 30'000;
    // The 30 s that passed while paused do not count, so the time stays at 90.
    EXPECT_EQ(ann->RoomGetLessonTime(), 90u);
    ASSERT_TRUE(ann->ResumeLessonTimer());
    pump();
    now += 10'000;
    // 90 s before the pause and 10 s after the resume make 100, read on the student's client to
    // show that it follows the same timer.
    EXPECT_EQ(bo->RoomGetLessonTime(), 100u);
    state = RecordState::Stopped;
    ASSERT_TRUE(ann->RoomRecord(state));
    // No record state has this value, so the request is refused and no OnRoomRecord line follows.
    state = 9;
    EXPECT_FALSE(ann->RoomRecord(state));
    ASSERT_TRUE(ann->SetRecordRemindInfo(true, 1234));
    ASSERT_TRUE(ann->RoomSetData("quorvel_status", 2));
    // The service's time is the test clock in milliseconds; the cast keeps its low 32 bits, as the
    // call's return type does.
    EXPECT_EQ(bo->RoomGetSvrTime(), static_cast<uint32_t>(now));
    pump();
    // Recording is reported as 1 when running, 3 when paused and 2 when stopped; the timer's event
    // carries 1 for a pause and 0 for a resume. Starting the timer and setting the remind info
    // leave no line for the student.
    EXPECT_EQ(bo.events.take(),
              (std::vector<std::string>{"OnRoomData quorvel_status=1",
                                        "OnRoomRecord 1",
                                        "OnLessonTimerPaused 1",
                                        "OnRoomRecord 3",
                                        "OnLessonTimerPaused 0",
                                        "OnRoomRecord 2",
                                        "OnRoomData quorvel_status=2"}));
    EXPECT_TRUE(ann.events.has("OnSetRecordRemindInfo 1 1 1234"));
}

TEST_F(ToolsTest, DataCentresLayoutsAndTheMediaToken)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    std::vector<IDCInfo> lines;
    ASSERT_TRUE(bo->RoomIDCGetList(lines));
    // Switching needs a second entry to go to.
    ASSERT_GE(lines.size(), 2u);
    std::string current;
    ASSERT_TRUE(bo->RoomIDCGetCurrent(current));
    EXPECT_EQ(current, lines[0].id);
    ASSERT_TRUE(bo->RoomIDCSetCurrent(lines[1].id));
    EXPECT_FALSE(bo->RoomIDCSetCurrent("nowhere"));
    ASSERT_TRUE(bo->RoomIDCGetCurrent(current));
    // The refused "nowhere" has left the earlier choice in place.
    EXPECT_EQ(current, lines[1].id);

    LayoutInfo layout;
    layout.m_module = 1;
    layout.m_fw = 0.5f;
    EXPECT_FALSE(bo->RoomLayoutSync(layout));
    ASSERT_TRUE(ann->RoomLayoutSync(layout));
    std::vector<LayoutInfo> all;
    bo->GetAllSyncLayout(all);
    // One layout, not two: the student's refused one was not stored. The list is already there
    // before any pump().
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FLOAT_EQ(all[0].m_fw, 0.5f);

    // The media token: a media file is the teacher side's, a screen share the presenter's.
    EXPECT_EQ(bo->RoomDetectToken(), 0);
    // The argument is the kind of use, 1 for a screen share and 2 for a media file. Both first
    // requests fail by role: Bo is a student, and Ann is not the presenter.
    EXPECT_FALSE(bo->RoomGetToken(2));
    EXPECT_FALSE(ann->RoomGetToken(1));
    ASSERT_TRUE(ann->RoomGetToken(2));
    // Makes Bo entitled to a screen share, so that the next refusal can come from nothing but Ann
    // holding the token. RoomDetectToken then gives the holder's kind, 2, and 0 once it is free.
    ASSERT_TRUE(ann->RoomSetPresentor(bo.id));
    EXPECT_FALSE(bo->RoomGetToken(1)); // the token is taken
    EXPECT_EQ(bo->RoomDetectToken(), 2);
    ASSERT_TRUE(ann->Leave(false)); // a leaver's token is free again
    EXPECT_EQ(bo->RoomDetectToken(), 0);
    EXPECT_TRUE(bo->RoomGetToken(1));
    pump();
    EXPECT_TRUE(bo.events.has("OnLayoutSync 1 0"));
}

namespace {

// Hears broadcast commands with their senders.
class SenderRecorder : public EventRecorder
{
public:
    std::vector<int64_t> senders;
    void OnRoomBroadcastCmdFrom(int64_t senderId,
                                const std::map<std::string, std::string> &cmd) override
    {
        senders.push_back(senderId);
        // Passes the command on, so that the text lines are still recorded and matching() works as
        // with the plain recorder.
        EventRecorder::OnRoomBroadcastCmdFrom(senderId, cmd);
    }
};

} // namespace

// Every broadcast command comes with the service's id of its sender, also a buffered one that a
// late joiner gets: the sender is the user who sent it, whatever the command's own texts say.
TEST_F(ToolsTest, BroadcastCommandsCarryTheirSender)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &cy = enter(2002, "Cy", "assistant");
    Participant &bo = enter(3001, "Bo", "student");
    SenderRecorder heard;
    heard.attach(*bo.client);
    // Cy, 2002, sends a command whose CId says 2001. Hearing 2002 therefore proves that the sender
    // does not come from the text.
    ASSERT_TRUE(cy->RoomBroadcastCmd(
        {{"type", "CountDown"}, {"CId", "2001"}, {"Cstatus", "1"}, {"Ctime", "60"}}, true));
    ASSERT_TRUE(ann->RoomBroadcastCmd(
        {{"type", "Responder"}, {"ROwnerId", "2001"}, {"ROperation", "publish"}}, false));
    now += 3000;
    ASSERT_TRUE(bo->RoomBroadcastCmd(
        {{"type", "Responder"}, {"ROwnerId", "2001"}, {"ROperation", "responder"}, {"RId", "3001"}},
        false));
    pump();
    EXPECT_EQ(heard.senders, (std::vector<int64_t>{2002, 2001, 3001}));
    EXPECT_EQ(heard.matching("OnRoomBroadcastCmd").size(), 3u);

    Participant late;
    late.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    SenderRecorder lateHeard;
    lateHeard.attach(*late.client);
    late->Init(pramox::makeLaunchCode(ClassId, 3002, "Di", "student"));
    late->Join();
    late.client->HeartBeat();
    // Just the count-down was sent to be kept, and its replay still names Cy, not the joiner or
    // the CId.
    EXPECT_EQ(lateHeard.senders, std::vector<int64_t>{2002});
}

// A press in the last second of a roll call reaches the service a little after its end and still
// counts; a later one, or a second one, is refused, and every refusal is logged with its reason.
TEST_F(ToolsTest, SignInsAtTheEndOfARollCallCountAndEveryRefusalIsLoggedWithItsReason)
{
    std::vector<std::string> log;
    pramox::setLogSinkForTests([&](const std::string &line) { log.push_back(line); });
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    EXPECT_FALSE(bo->RoomRollcallAck());
    ASSERT_EQ(ann->RoomRollcall(10), 0);
    // Times in the table count from here, when the ten-second roll call began.
    const int64_t start = now;
    // A press at 10800 ms is 800 ms past the end and still counts. One at 13100 ms is refused, and
    // its log line gives 13100 - 10000 = 3100 ms.
    const struct
    {
        int64_t atMs; // after the start
        int64_t user;
        bool accepted;
        const char *why; // in the log line of a refusal
    } cases[] = {
        {1500, 3001, true, ""},
        {2300, 3001, true, ""}, // a repeat is answered as the first was
        {9900, 3002, true, ""},
        {10800, 3003, true, ""},
        {13100, 3004, false, "ended 3100 ms before"},
    };
    // These students enter after the roll call has begun and may still sign in to it.
    for (int64_t id = 3002; id <= 3004; ++id)
        enter(id, "S" + std::to_string(id), "student");
    for (const auto &c : cases) {
        now = start + c.atMs;
        // Drops the lines of entering and of earlier cases, so the count below covers this sign-in
        // alone.
        log.clear();
        Participant *student = nullptr;
        for (auto &p : people)
            if (p->id == c.user)
                student = p.get();
        ASSERT_TRUE(student);
        EXPECT_EQ((*student)->RoomRollcallAck(), c.accepted) << c.atMs;
        if (c.accepted) {
            EXPECT_TRUE(log.empty()) << c.atMs;
        } else {
            ASSERT_EQ(log.size(), 1u) << c.atMs;
            EXPECT_NE(log[0].find("refused the sign-in of user " + std::to_string(c.user)),
                      std::string::npos)
                << log[0];
            EXPECT_NE(log[0].find(c.why), std::string::npos) << log[0];
        }
    }
    pump();
    // User 3001 was accepted twice but appears once; 3004 is missing.
    EXPECT_EQ(ann.events.matching("OnRoomRollcallAck"),
              (std::vector<std::string>{
                  "OnRoomRollcallAck 3001", "OnRoomRollcallAck 3002", "OnRoomRollcallAck 3003"}));
    // The sink writes to the local `log`, so it has to be removed before that vector goes out of
    // scope.
    pramox::setLogSinkForTests(nullptr);
}

// A student's buzzer answer is passed on only within the turn's answering time: from the end of
// the 3 s ready count after the publish went through the service to 9 s later, for the turn that
// was published last, and not after its publisher's result or a close.
TEST_F(ToolsTest, BuzzerAnswersAreTakenOnlyWithinTheAnsweringTime)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &cy = enter(2002, "Cy", "assistant");
    Participant &bo = enter(3001, "Bo", "student");
    using Command = std::map<std::string, std::string>;
    const auto turn = [](const std::string &owner, const std::string &operation) {
        return Command{{"type", "Responder"}, {"ROwnerId", owner}, {"ROperation", operation}};
    };
    // RId is Bo's own id throughout, so no refusal in this test comes from a false name.
    const auto answer = [](const std::string &owner) {
        return Command{{"type", "Responder"},
                       {"ROwnerId", owner},
                       {"ROperation", "responder"},
                       {"RId", "3001"}};
    };
    EXPECT_FALSE(bo->RoomBroadcastCmd(answer("2001"), false)); // no turn yet

    struct Case
    {
        const char *what;
        int64_t after;  // ms after the publish
        Command before; // a teacher-side command first, when it has a type
        Participant *sender;
        std::string owner;
        bool taken;
    };
    // Both ends of the answering time belong to it: 3000 and 12000 (3000 + 9000) are taken, 2999
    // and 12001 are not. A result ends the turn when its publisher sends it, but another teacher's
    // does not, whereas a close from another teacher does.
    const Case cases[] = {
        {"during the ready count", 2999, {}, &ann, "2001", false},
        {"at the end of the ready count", 3000, {}, &ann, "2001", true},
        {"at the end of the answering time", 12000, {}, &ann, "2001", true},
        {"after the answering time", 12001, {}, &ann, "2001", false},
        {"to another owner's turn", 5000, {}, &ann, "2002", false},
        {"after the publisher's result", 5000, turn("2001", "success"), &ann, "2001", false},
        {"after another teacher's result", 5000, turn("2002", "success"), &cy, "2001", true},
        {"after a close", 5000, turn("2002", "close"), &cy, "2001", false},
    };
    for (const Case &c : cases) {
        // Each case publishes a turn of its own and measures from it, so the cases do not depend
        // on how long the earlier ones took.
        const int64_t published = now;
        ASSERT_TRUE(ann->RoomBroadcastCmd(turn("2001", "publish"), true)) << c.what;
        now = published + c.after;
        if (!c.before.empty()) {
            ASSERT_TRUE((*c.sender)->RoomBroadcastCmd(c.before, true)) << c.what;
        }
        EXPECT_EQ(bo->RoomBroadcastCmd(answer(c.owner), false), c.taken) << c.what;
        // Moves well past the turn's end at 12 s, so it cannot reach into the next case.
        now = published + 60000;
    }
    pump();
    // RId sorts first in an answer's text, so this matches answers and not the publish, success or
    // close commands, which have no RId. Three cases are marked as taken: at 3000, at 12000 and
    // after another teacher's result.
    EXPECT_EQ(cy.events.matching("OnRoomBroadcastCmd RId=").size(), 3u);
}
