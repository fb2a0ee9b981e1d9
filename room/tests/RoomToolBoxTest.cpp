#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/CountDownWindow.h"
#include "tools/MedalView.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"
#include "tools/VxEmitterView.h"

#include <QTest>

// The teacher's tool box opens the room's tools: the count-down, the answer card and the draws
// open their windows once each; the bell rings on every client of the class.
TEST_F(RoomTest, TheToolBoxOpensTheRoomsTools)
{
    ToolBoxDataManager::sharedInstance()->setCardStarted(false);
    ToolBoxDataManager::sharedInstance()->setLotteryStarted(false);
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    ToolBoxView *toolBox = child->toolBoxView();
    ASSERT_TRUE(toolBox);
    const auto press = [&](int tag) {
        QTest::mousePress(toolBox->buttonWithTag(tag), Qt::LeftButton);
        QTest::mouseRelease(toolBox->buttonWithTag(tag), Qt::LeftButton);
    };
    press(ToolBoxView::CountDownTag);
    ASSERT_TRUE(room->countDownWindow());
    EXPECT_TRUE(room->countDownWindow()->isVisible());
    press(ToolBoxView::CardTag);
    ASSERT_TRUE(room->ansCardWindow());
    AnswerCardWindowController *card = room->ansCardWindow();
    press(ToolBoxView::CardTag);
    EXPECT_EQ(room->ansCardWindow(), card);
    press(ToolBoxView::LotteryTag);
    EXPECT_TRUE(room->lotteryWindow());

    press(ToolBoxView::BellTag);
    EXPECT_TRUE(waitFor([&] { return !student.heard("OnRoomClassAlarm").empty(); }));
}

// A medal for a receiver who has left shows the id; a flood of medals waits in a bounded queue;
// a burst of likes sends a bounded number of hearts.
TEST_F(RoomTest, MedalsAndLikesInABurstStayBounded)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotificationName(NotificationNames::GetMadelNotify,
                                {{"toUserID", 77}, {"toUserName", ""}});
    EXPECT_EQ(child->medalView()->receiverName(), "77");
    for (int medal = 0; medal < 100; ++medal)
        center.postNotificationName(NotificationNames::GetMadelNotify,
                                    {{"toUserID", 12}, {"toUserName", "小明"}});
    EXPECT_EQ(room->medalArray().size(), RoomViewController::MedalQueueLimit);
    for (int like = 0; like < 100; ++like)
        center.postNotificationName(NotificationNames::GetPraiseNotify);
    EXPECT_EQ(child->emitterView()->heartCount(), VxEmitterView::MaxHearts);
}
