/*
 * Checks the numbers and texts that a class keeps under keys: who may write them, who hears of a
 * write, which values are refused, and what someone who joins later is given. In the class tests,
 * participants make calls, pump() brings the resulting events to them, and the recorded lines are
 * compared in order. Since take() also empties a recording, a test with several rounds compares
 * just the lines of the round at hand. Where a refusal is expected, a later joiner or the next
 * accepted write often shows that the stored value stayed. The last test needs no class and calls
 * the seat list parser directly.
 */
#include "frameworks/libPramoxOSX/src/RoomDataArea.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

#include <optional>

using RoomDataTest = ClassroomTest;

// A write is echoed to the writer as well as the others, and a write that changes nothing is still
// echoed, so the first line is expected twice. The comparison is of whole lists, so it also fixes
// the order between number items and text items.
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

// Two writes to one key leave one stored item: the joiner is told 2, the value that counts now,
// and not the 1 it replaced. The writes come before arrive(), so these lines can reach the student
// just by way of the stored state.
TEST_F(RoomDataTest, LateJoinerReceivesTheStoredItems)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    ann->RoomSetData("quorvel_status", 1);
    ann->RoomSetData("quorvel_status", 2);
    ann->RoomSetDataKey("teacher_video_seat", "2001");
    Participant &late = arrive(3001, "Bo", "student");
    EXPECT_TRUE(late.events.has("OnRoomData quorvel_status=2"));
    EXPECT_FALSE(late.events.has("OnRoomData quorvel_status=1"));
    EXPECT_TRUE(late.events.has("OnRoomDataKey teacher_video_seat=2001"));
}

TEST_F(RoomDataTest, StudentsMayNotWriteTheTeachersKeys)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // Every key that only the teacher side's tools and settings write.
    const char *keys[] = {"quorvel_status",
                          "chat.mode",
                          "co.browse.mode",
                          "video.resolution.index",
                          "video.fps.index",
                          "video.layout.switch",
                          "class.config.preview.doc",
                          "class.config.live.lapse.stop.mins",
                          "class_end_countdown",
                          "teacher_video_seat"};
    // The teacher's values are stored first and differ from what the student tries (0 against 1,
    // "2001" against "3001"), so a refused write that still got through would show. The text has
    // to be a list of ids because teacher_video_seat takes nothing else.
    for (const char *key : keys) {
        ASSERT_TRUE(ann->RoomSetData(key, 0)) << key;
        ASSERT_TRUE(ann->RoomSetDataKey(key, "2001")) << key;
    }
    pump();
    ann.events.clear();
    bo.events.clear();

    for (const char *key : keys) {
        EXPECT_FALSE(bo->RoomSetData(key, 1)) << key;
        // Its own id: what a student may put into its own seat list.
        EXPECT_FALSE(bo->RoomSetDataKey(key, "3001")) << key;
    }
    EXPECT_TRUE(bo->RoomSetDataKey("attende_video_seat", "3001")); // its own seat is its own
    pump();
    // Nobody heard of the refused writes, the writer included, and the teacher's values stay.
    const std::vector<std::string> accepted = {"OnRoomDataKey attende_video_seat=3001"};
    EXPECT_EQ(bo.events.take(), accepted);
    EXPECT_EQ(ann.events.take(), accepted);
    // A newcomer is handed what is stored, so its events show the values themselves, which the
    // missing echoes above do not.
    Participant &cy = arrive(3002, "Cy", "student");
    for (const std::string key : keys) {
        EXPECT_TRUE(cy.events.has("OnRoomData " + key + "=0")) << key;
        EXPECT_TRUE(cy.events.has("OnRoomDataKey " + key + "=2001")) << key;
    }
}

TEST_F(RoomDataTest, StudentsWriteNoKeyButTheirSeatListWhichTheTeacherSideMayWriteAsAnyOther)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // Keys the client reads or nobody reads: a student writes none of them, as a number or a
    // text; the seat list only as the text of its seats.
    const char *keys[] = {"attende_video_seat",
                          "user.rostrum",
                          "user.asker.note",
                          "class.mode",
                          "qa.mode",
                          "lesson.topic"};
    // The seat list is refused here as a number even though 3001 is the student's own id. Its text
    // form is left out because "3001" on an empty list is simply the student sitting down, which
    // is allowed.
    for (const char *key : keys) {
        EXPECT_FALSE(bo->RoomSetData(key, 3001)) << key;
        if (std::string_view(key) != "attende_video_seat") {
            EXPECT_FALSE(bo->RoomSetDataKey(key, "3001")) << key;
        }
    }
    pump();
    EXPECT_TRUE(bo.events.lines().empty());
    EXPECT_TRUE(ann.events.lines().empty());

    // The same keys are open to the teacher, the seat list as a number included. Its text is
    // skipped again, this time because "seven" is not a list of ids.
    for (const char *key : keys) {
        EXPECT_TRUE(ann->RoomSetData(key, 7)) << key;
        if (std::string_view(key) != "attende_video_seat") {
            EXPECT_TRUE(ann->RoomSetDataKey(key, "seven")) << key;
        }
    }
    pump();
    EXPECT_TRUE(bo.events.has("OnRoomData user.asker.note=7"));
    EXPECT_TRUE(bo.events.has("OnRoomDataKey lesson.topic=seven"));
}

// A student's list is judged against the stored one: it has to differ from it by exactly one copy
// of the student's own id, added or removed, with the other ids in the same order. The rows of the
// table therefore depend on each other, and inserting or moving one changes what the later ones
// are compared with. For example, "3002,3003" is accepted in the fourth row, where it removes
// 3001, and refused in the fifth, where it changes nothing.
TEST_F(RoomDataTest, StudentChangesASeatListOnlyByOneCopyOfItsOwnId)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", "3002,3003"));
    const struct
    {
        const char *list;
        bool accepted;
    } cases[] = {
        {"3002,3003,3001", true},       // sits down
        {"3002,3003,3001,3001", false}, // a second copy of its own id
        {"3001,3002,3003", false},      // moves itself
        {"3002,3003", true},            // stands up
        {"3002,3003", false},           // the list as it is
        {"3002,3001,3003", true},       // sits down in the middle
        {"3002,3003", true},
        {"3002", false},           // takes someone else off
        {"3002,3003,3009", false}, // puts someone else on
        {"3003,3002", false},      // reorders the others
        {"3002,3003,3001,3001", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bo->RoomSetDataKey("attende_video_seat", c.list), c.accepted) << c.list;
    pump();
    // Each accepted list built on the one stored before it; only those were echoed.
    const std::vector<std::string> echoed = {"OnRoomDataKey attende_video_seat=3002,3003",
                                             "OnRoomDataKey attende_video_seat=3002,3003,3001",
                                             "OnRoomDataKey attende_video_seat=3002,3003",
                                             "OnRoomDataKey attende_video_seat=3002,3001,3003",
                                             "OnRoomDataKey attende_video_seat=3002,3003"};
    // Five echoes: the teacher's opening list and the four accepted rows. The refused rows leave
    // no line for anyone.
    EXPECT_EQ(ann.events.take(), echoed);
    EXPECT_EQ(bo.events.take(), echoed);
}

// The limit counts both lists together with the student who sits down: 1 teacher + 7 students + 1
// makes nine and is accepted, 2 + 7 + 1 makes ten and is refused. It binds the student's own
// write, not the teacher's, who stores up to twenty seats here.
TEST_F(RoomDataTest, StudentSitsDownOnlyWithinNineSeatsInAll)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // Builds a list of consecutive ids: seated(3101, 3) is "3101,3102,3103", and a count of 0
    // gives the empty list. Starting at 3101 keeps clear of the ids of the participants.
    const auto seated = [](int64_t first, int count) {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += (i ? "," : "") + std::to_string(first + i);
        return list;
    };
    const struct
    {
        int teachers;
        int students;
        bool accepted;
    } cases[] = {
        {0, 0, true},
        {1, 7, true},  // the ninth seat
        {0, 8, true},  // the ninth seat
        {2, 7, false}, // a tenth
        {1, 8, false},
        {0, 9, false},
        {0, 20, false},
    };
    for (const auto &c : cases) {
        const std::string teachers = seated(2001, c.teachers);
        const std::string students = seated(3101, c.students);
        ASSERT_TRUE(ann->RoomSetDataKey("teacher_video_seat", teachers));
        ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", students));
        pump();
        bo.events.clear();
        // An empty list needs its own case, since ",3001" would not parse as a seat list.
        const std::string withBo = students.empty() ? "3001" : students + ",3001";
        EXPECT_EQ(bo->RoomSetDataKey("attende_video_seat", withBo), c.accepted)
            << c.teachers << "+" << c.students;
        pump();
        // The writer hears its list back only when it was taken.
        const std::string stored = c.accepted ? withBo : students;
        EXPECT_EQ(bo.events.take(),
                  c.accepted
                      ? std::vector<std::string>{"OnRoomDataKey attende_video_seat=" + stored}
                      : std::vector<std::string>{})
            << c.teachers << "+" << c.students;
    }
    // The last, refused, write left the stored lists alone; standing up is never refused.
    Participant &cy = arrive(3002, "Cy", "student");
    EXPECT_TRUE(cy.events.has("OnRoomDataKey attende_video_seat=" + seated(3101, 20)));
    // Ten seats set by the teacher, one over the limit, so that the student's leaving is tried
    // from a list that is already too long.
    ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", seated(3101, 9) + ",3001"));
    EXPECT_TRUE(bo->RoomSetDataKey("attende_video_seat", seated(3101, 9)));
}

TEST_F(RoomDataTest, StudentSeatedByItselfGetsTheAnnotationRightWhenTheClassSaysSo)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    constexpr uint32_t Plain = UserStatus::HasMicrophone | UserStatus::HasCamera;
    constexpr uint32_t WithRight = Plain | UserStatus::AnnotationRight;
    const std::string plain
        = "OnRoomUserUpdate 3001 Bo role=0 status=" + std::to_string(Plain) + " flag=1";
    const std::string withRight
        = "OnRoomUserUpdate 3001 Bo role=0 status=" + std::to_string(WithRight) + " flag=1";
    // The unset case has to come first, because a setting once written stays for the later rows.
    // The last two rows show that a nonzero value is not enough: 256 is 0x100, whose low byte is
    // 0, and grants nothing, while 0x101 has a low byte of 1 and grants the right.
    const struct
    {
        std::optional<int64_t> setting; // "class.config.anno.with.seat"; nothing: never written
        bool granted;
    } cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {256, false}, {0x101, true}};
    for (const auto &c : cases) {
        if (c.setting) {
            ASSERT_TRUE(ann->RoomSetData("class.config.anno.with.seat", *c.setting));
        }
        pump();
        ann.events.clear();
        bo.events.clear();
        const std::string label = c.setting ? std::to_string(*c.setting) : "unset";

        // Its own grant is still refused; sitting down brings the right with it, before the
        // seat list, as a teacher's seat request does.
        EXPECT_FALSE(bo->RoomSetAnnoPri(3001)) << label;
        ASSERT_TRUE(bo->RoomSetDataKey("attende_video_seat", "3001")) << label;
        pump();
        std::vector<std::string> sits = {"OnRoomDataKey attende_video_seat=3001"};
        // With the right granted, the status line is expected ahead of the seat line; without it,
        // the seat line stands alone.
        if (c.granted)
            sits.insert(sits.begin(), withRight);
        EXPECT_EQ(ann.events.take(), sits) << label;
        EXPECT_EQ(bo.events.take(), sits) << label;
        EXPECT_EQ(bo->getMyUserInfo()->m_status, c.granted ? WithRight : Plain) << label;

        // Standing up takes it away again.
        ASSERT_TRUE(bo->RoomSetDataKey("attende_video_seat", "")) << label;
        pump();
        std::vector<std::string> stands = {"OnRoomDataKey attende_video_seat="};
        if (c.granted)
            stands.insert(stands.begin(), plain);
        EXPECT_EQ(ann.events.take(), stands) << label;
        EXPECT_EQ(ann->getUserFromId(3001)->m_status, Plain) << label;
    }
}

TEST_F(RoomDataTest, BadInputIsRefusedAndNothingStoredIsLost)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    ASSERT_TRUE(ann->RoomSetDataKey("teacher_video_seat", "2001"));
    ASSERT_TRUE(ann->RoomSetData("quorvel_status", 1));
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and cannot continue it.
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
    // The results are ignored because the limit on keys is meant to be reached somewhere in this
    // loop. After it, a new key must be refused, whichever filler was the last to fit.
    for (int i = 0; i < 1100; ++i)
        ann->RoomSetData("filler." + std::to_string(i), i);
    EXPECT_FALSE(ann->RoomSetData("one.too.many", 1));
    const std::string block(60 * 1024, 'b');
    int stored = 0;
    // Stops at the first refused block. The 200 only ends the loop if no refusal comes, and the
    // check after it then fails.
    while (ann->RoomSetDataKey("block." + std::to_string(stored), block) && stored < 200)
        ++stored;
    EXPECT_LT(stored, 200);                               // the texts together are bounded too
    EXPECT_TRUE(ann->RoomSetDataKey("block.0", "small")); // replacing makes room
    EXPECT_TRUE(ann->RoomSetData("quorvel_status", 2));   // an existing key still takes writes
    pump();
    ann.events.clear();

    Participant &late = arrive(3001, "Bo", "student");
    EXPECT_TRUE(late.events.has("OnRoomDataKey teacher_video_seat=2001"));
    EXPECT_TRUE(late.events.has("OnRoomData quorvel_status=2"));
    EXPECT_FALSE(late.events.has("OnRoomData one.too.many=1"));
}

// The empty text is a valid list of nobody, which is what the last one to stand up writes, and
// differs from a text that fails to parse. Spaces, signs and empty entries are refused, and so is
// the twenty-digit number, which does not fit into 64 bits.
TEST(SeatListTest, ParsesDecimalIdListsOnly)
{
    EXPECT_EQ(pramox::parseSeatList(""), std::vector<int64_t>{});
    EXPECT_EQ(pramox::parseSeatList("1,22,333"), (std::vector<int64_t>{1, 22, 333}));
    for (const char *bad : {",", "1,", ",1", "1 ,2", "x", "+1", "99999999999999999999"})
        EXPECT_FALSE(pramox::parseSeatList(bad)) << bad;
}
