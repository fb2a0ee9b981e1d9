#include "frameworks/libPramoxOSX/src/RoomDataArea.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

using RoomDataTest = ClassroomTest;

TEST_F(RoomDataTest, EveryClientReceivesEveryWriteTheWriterIncluded)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    ASSERT_TRUE(ann->RoomSetData("class.config.auto.record", 1));
    ASSERT_TRUE(ann->RoomSetData("class.config.auto.record", 1)); // the same value again
    ASSERT_TRUE(ann->RoomSetDataKey("class_end_countdown", "5"));
    pump();
    const std::vector<std::string> expected = {"OnRoomData class.config.auto.record=1",
                                               "OnRoomData class.config.auto.record=1",
                                               "OnRoomDataKey class_end_countdown=5"};
    for (Participant *p : {&ann, &bo, &cy})
        EXPECT_EQ(p->events.take(), expected) << p->id;
}

TEST_F(RoomDataTest, LateJoinerReceivesTheStoredItems)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    ann->RoomSetData("quorvel_status", 1);
    ann->RoomSetData("quorvel_status", 2);
    ann->RoomSetDataKey("teacher_video_seat", "2001");
    Participant late;
    late.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    late.events.attach(*late.client);
    late->Init(pramox::makeLaunchCode(ClassId, 3001, "Bo", "student"));
    late->Join();
    late.client->HeartBeat();
    EXPECT_TRUE(late.events.has("OnRoomData quorvel_status=2"));
    EXPECT_FALSE(late.events.has("OnRoomData quorvel_status=1"));
    EXPECT_TRUE(late.events.has("OnRoomDataKey teacher_video_seat=2001"));
}

TEST_F(RoomDataTest, StudentsMayNotWriteTheTeachersKeys)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    const char *keys[] = {"quorvel_status",
                          "chat.mode",
                          "co.browse.mode",
                          "video.resolution.index",
                          "video.fps.index",
                          "video.layout.switch",
                          "class.config.preview.doc"};
    for (const char *key : keys) {
        EXPECT_FALSE(bo->RoomSetData(key, 1)) << key;
        EXPECT_FALSE(bo->RoomSetDataKey(key, "1")) << key;
        EXPECT_TRUE(ann->RoomSetData(key, 0)) << key;
    }
    EXPECT_TRUE(bo->RoomSetData("user.asker.note", 1)); // other keys are anybody's
    pump();
    EXPECT_EQ(bo.events.matching("OnRoomData").size(), std::size(keys) + 1);
    EXPECT_FALSE(ann.events.has("OnRoomData quorvel_status=1"));
    EXPECT_FALSE(ann.events.has("OnRoomDataKey chat.mode=1"));
}

TEST_F(RoomDataTest, StudentChangesASeatListOnlyByItsOwnId)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", "3002,3003"));
    const struct
    {
        const char *list;
        bool accepted;
    } cases[] = {
        {"3002,3003,3001", true}, // sits down
        {"3002,3003", true},      // stands up
        {"3002,3001,3003", true}, // sits down in the middle
        {"3002,3003", true},
        {"3002", false},           // takes someone else off
        {"3002,3003,3009", false}, // puts someone else on
        {"3003,3002", false},      // reorders the others
        {"3002,3003,3001,3001", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bo->RoomSetDataKey("attende_video_seat", c.list), c.accepted) << c.list;
    ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", ""));
    EXPECT_TRUE(ann->RoomSetDataKey("teacher_video_seat", "2001"));
    pump();
    EXPECT_EQ(ann.events.matching("OnRoomDataKey attende_video_seat").size(), 6u);
}

TEST_F(RoomDataTest, BadInputIsRefusedAndNothingStoredIsLost)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    ASSERT_TRUE(ann->RoomSetDataKey("teacher_video_seat", "2001"));
    ASSERT_TRUE(ann->RoomSetData("quorvel_status", 1));
    const std::string notUtf8 = "\xC3\x28";
    EXPECT_FALSE(ann->RoomSetDataKey("teacher_video_seat", notUtf8));
    EXPECT_FALSE(ann->RoomSetDataKey("teacher_video_seat", "2001,abc"));
    EXPECT_FALSE(ann->RoomSetDataKey("teacher_video_seat", "2001,,2002"));
    EXPECT_FALSE(ann->RoomSetDataKey("teacher_video_seat", "-5"));
    EXPECT_FALSE(ann->RoomSetDataKey("note", std::string(70 * 1024, 'x')));
    EXPECT_FALSE(ann->RoomSetData(notUtf8, 1));
    EXPECT_FALSE(ann->RoomSetData("", 1));
    EXPECT_FALSE(ann->RoomSetData(std::string(300, 'k'), 1));
    EXPECT_FALSE(ann->RoomSetData("line\nbreak", 1));
    for (int i = 0; i < 1100; ++i)
        ann->RoomSetData("filler." + std::to_string(i), i);
    EXPECT_FALSE(ann->RoomSetData("one.too.many", 1));
    const std::string block(60 * 1024, 'b');
    int stored = 0;
    while (ann->RoomSetDataKey("block." + std::to_string(stored), block) && stored < 200)
        ++stored;
    EXPECT_LT(stored, 200);                               // the texts together are bounded too
    EXPECT_TRUE(ann->RoomSetDataKey("block.0", "small")); // replacing makes room
    EXPECT_TRUE(ann->RoomSetData("quorvel_status", 2));   // an existing key still takes writes
    pump();
    ann.events.clear();

    Participant late;
    late.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    late.events.attach(*late.client);
    late->Init(pramox::makeLaunchCode(ClassId, 3001, "Bo", "student"));
    late->Join();
    late.client->HeartBeat();
    EXPECT_TRUE(late.events.has("OnRoomDataKey teacher_video_seat=2001"));
    EXPECT_TRUE(late.events.has("OnRoomData quorvel_status=2"));
    EXPECT_FALSE(late.events.has("OnRoomData one.too.many=1"));
}

TEST(SeatListTest, ParsesDecimalIdListsOnly)
{
    EXPECT_EQ(pramox::parseSeatList(""), std::vector<int64_t>{});
    EXPECT_EQ(pramox::parseSeatList("1,22,333"), (std::vector<int64_t>{1, 22, 333}));
    for (const char *bad : {",", "1,", ",1", "1 ,2", "x", "+1", "99999999999999999999"})
        EXPECT_FALSE(pramox::parseSeatList(bad)) << bad;
}
