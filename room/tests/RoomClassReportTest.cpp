#include "room/tests/RoomTestWorld.h"
#include "tools/StudentClassReport.h"

#include <QLabel>

// The class ends: the student's report asks the class service for its figures and shows them;
// an answer whose request text is another user's id never reaches it.
TEST_F(RoomTest, TheClassReportIsFilledFromItsOwnAnswerOnly)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    ASSERT_TRUE(teacher.client->RoomSetData("quorvel_status", 1));
    ASSERT_TRUE(teacher.client->RoomSetData("quorvel_status", 2));
    ASSERT_TRUE(waitFor([this] { return room->studentReport(); }));
    StudentClassReport *report = room->studentReport();
    ASSERT_TRUE(waitFor([&] { return !report->classTimeTF()->text().isEmpty(); }));
    EXPECT_TRUE(report->classTimeTF()->text().endsWith("秒"));
    EXPECT_TRUE(report->handUpTimes()->text().endsWith("次"));

    const QString shown = report->medalNumber()->text();
    room->OnRequestResultString("13",
                                R"({"code":200,"data":{"medalNumber":99,"classDuration":3725}})");
    room->OnRequestResultString("12abc", R"({"code":200,"data":{"medalNumber":99}})");
    EXPECT_EQ(report->medalNumber()->text(), shown);
    room->OnRequestResultString("12",
                                R"({"code":200,"data":{"medalNumber":7,"classDuration":3725}})");
    EXPECT_EQ(report->medalNumber()->text(), "7");
    EXPECT_EQ(report->classTimeTF()->text(), "62分5秒");
}
