/*
 * Drives the behaviour uploader and requester of clients in a shared class. Uploaded tasks end up
 * as lines of a file in the cache folder, which the test reads back; requests are answered from
 * what the service noted while the class ran, so the tests first act out a class on a clock they
 * move. A request's return value only says that it was taken: its outcome arrives as events once
 * pump() has run.
 */
#include "frameworks/libPramoxOSX/src/Json.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "testsupport/TestEnvironment.h"

#include <QTemporaryDir>

#include <fstream>

using BehaviourTest = ClassroomTest;

namespace {

// Reads the file afresh from whichever cache folder is set at the time of the call. A file that
// cannot be opened gives no lines rather than an error.
std::vector<std::string> taskLines()
{
    std::ifstream file(pramox::cacheFolder() + "/behaviour-tasks.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(BehaviourTest, UploaderKeepsEveryTaskAsOneJsonLineAndTheServiceRecordsItsOwn)
{
    // A folder of its own, so that a repeated run starts without the tasks of the last one.
    const QTemporaryDir cache(TestEnvironment::root() + "/tasks-XXXXXX");
    ASSERT_TRUE(cache.isValid());
    pramox::setCacheFolder(cache.path().toStdString());
    Participant &ann = enter(2001, "Ann", "teacher");
    IBhvUpload *uploader = ann->RoomGetBhvUploader();
    ASSERT_TRUE(uploader);
    EXPECT_TRUE(uploader->Upload(new HandupTask(2001, 2001)));
    EXPECT_TRUE(uploader->Upload(new VoteTask(2001, 2001, "paper-1", 5, 3)));
    auto *card = new CardUserTask(2001, 2001);
    card->add(3001, true);
    card->add(3002, false);
    EXPECT_TRUE(uploader->Upload(card));
    EXPECT_FALSE(uploader->Upload(new PodiumTask(3001, 3002, 1))); // reported in another's name
    EXPECT_FALSE(uploader->Upload(nullptr));
    const auto lines = taskLines();
    // Three uploads were accepted and two refused, yet there are four lines: one more than the
    // uploads account for. That one is only checked to be valid JSON, while the first three are
    // compared word for word, in upload order.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto &line : lines)
        EXPECT_TRUE(pramox::parseJson(line)) << line;
    EXPECT_EQ(lines[0],
              R"({"kind":"handup","userId":2001,"optUserId":2001,"text":"","action":0,"value":0})");
    EXPECT_EQ(
        lines[1],
        R"({"kind":"vote","userId":2001,"optUserId":2001,"text":"paper-1","action":5,"value":3})");
    EXPECT_EQ(lines[2],
              R"({"kind":"cardUser","userId":2001,"optUserId":2001,"text":"","action":0,"value":0,)"
              R"("users":[{"userId":3001,"right":true},{"userId":3002,"right":false}]})");
    // QTemporaryDir deletes its folder when the test ends, so the setting must stop naming it.
    pramox::setCacheFolder("");
}

TEST_F(BehaviourTest, RequestsAreAnsweredFromWhatTheServiceSaw)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ann->SetPraiseInfo("medal", 10000);
    bo->RoomHandup("");
    bo->RoomHanddown(false);
    bo->RoomHandup("");
    now += 60'000;
    // Naming Bo in this key seats him and blanking it ends the seat. The 125,000 ms between the
    // two become his interactionDuration of 125 seconds and count as one podium.
    ann->RoomSetDataKey("attende_video_seat", "3001");
    now += 125'000;
    ann->RoomSetDataKey("attende_video_seat", "");
    ann->SendPraise("medal", 3001, "Bo", "");
    ann->CardPublish(1, {{1, "A"}, {2, "B"}}, 0);
    bo->CardSubmit({1});
    now += 15'000;
    pump();
    // Clears what the lesson itself caused, so that the exact comparisons below see the answers
    // alone.
    for (auto &p : people)
        p->events.clear();

    ASSERT_TRUE(bo->RoomGetBhvRequester()->Request(31, 3001, "3001"));
    ASSERT_TRUE(ann->RoomGetBhvRequester()->Request(192, 3001, "3001"));
    pump();
    // The clock moved 60 + 125 + 15 seconds since the entries, hence a classDuration of 200. The
    // hand went up twice with a lowering between, hence handUp 2. The JSON comes first, then the
    // event with the status code.
    EXPECT_EQ(bo.events.take(),
              (std::vector<std::string>{
                  "OnRequestResultString 3001 {\"code\":200,\"data\":{\"classDuration\":200,"
                  "\"handUp\":2,\"interactionDuration\":125,\"answerNumber\":1,"
                  "\"medalNumber\":1}}",
                  "OnRequestResult 3001 31 200"}));
    EXPECT_EQ(
        ann.events.take(),
        (std::vector<std::string>{
            "OnRequestResultString 3001 {\"code\":200,\"data\":{\"duration\":200,\"podium\":1}}",
            "OnRequestResult 3001 192 200"}));
}

TEST_F(BehaviourTest, StudentsAskOnlyAboutThemselvesAndUnknownRequestsAreAnswered)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // All three are taken and fail only in their answers: 403 for a student asking about someone
    // else, 404 for a user the class does not know, 400 for an unknown request number. Text that
    // is not valid UTF-8 is refused on the spot and gets no answer event.
    ASSERT_TRUE(bo->RoomGetBhvRequester()->Request(192, 2001, "2001"));
    ASSERT_TRUE(ann->RoomGetBhvRequester()->Request(192, 4242, "4242"));
    ASSERT_TRUE(ann->RoomGetBhvRequester()->Request(7, 3001, "3001"));
    EXPECT_FALSE(ann->RoomGetBhvRequester()->Request(192, 3001, "\xFF"));
    pump();
    EXPECT_EQ(bo.events.matching("OnRequestResult "),
              std::vector<std::string>{"OnRequestResult 2001 192 403"});
    EXPECT_EQ(
        ann.events.matching("OnRequestResult "),
        (std::vector<std::string>{"OnRequestResult 4242 192 404", "OnRequestResult 3001 7 400"}));
}

TEST_F(BehaviourTest, RequesterOutsideAClassCannotAsk)
{
    // This client never enters a class. It still hands out both objects, so callers get false from
    // them rather than a null pointer.
    pramox::RoutineClient client(pramox::ClassService::embedded());
    EXPECT_FALSE(client.RoomGetBhvRequester()->Request(31, 1, "1"));
    EXPECT_FALSE(client.RoomGetBhvUploader()->Upload(new ClassTask(1, 1, 1)));
}
