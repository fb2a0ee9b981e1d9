/*
 * Covers what a room does when its user leaves, and how its overlays and title buttons are placed
 * again after a resize. Leaving takes the user's own id out of a shared comma-separated seat list,
 * which the tests watch from the room and from a peer. The page opened on leaving goes through a
 * replaceable opener, so addresses are collected instead of reaching a browser. The placement
 * tests call the layout methods in order and compare the resulting frames.
 */
#include "room/LeavePage.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/StageView.h"
#include "ui/GuideView.h"
#include "ui/ProgressHUD.h"

#include <QApplication>
#include <QPushButton>

#include <optional>

namespace {

class RoomLeaveTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        LeavePage::setOpener([this](const QUrl &address) { opened.append(address.toString()); });
    }
    void TearDown() override
    {
        // The opener captures this fixture and is set for the whole LeavePage class, so it is
        // taken out before the fixture goes away.
        LeavePage::setOpener(nullptr);
        RoomTest::TearDown();
    }

    QStringList opened;
};

} // namespace

TEST_F(RoomLeaveTest, ASeatedStudentLeavesItsOwnEntryOnly)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    // 112 contains the digits of 12, so cutting the id out as text would damage the other entry;
    // the list has to be compared entry by entry.
    teacher.client->RoomSetDataKey("attende_video_seat", "112,12,5");
    // Leaving rewrites the list the room holds, so the room must have received it first.
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "112,12,5"; }));

    room->leaveTraining();

    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "112,5"; }));
    EXPECT_TRUE(teacher.events.has("OnRoomDataKey attende_video_seat=112,5"));
}

TEST_F(RoomLeaveTest, AStudentWhoseIdIsOnlyPartOfAnEntryWritesNothing)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    teacher.client->RoomSetDataKey("attende_video_seat", "112,5");
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "112,5"; }));
    // Drops the events of the teacher's own write, so that whatever is heard afterwards comes from
    // the student leaving.
    teacher.events.clear();

    room->leaveTraining();
    settle();

    EXPECT_TRUE(teacher.heard("OnRoomDataKey attende_video_seat").empty());
}

TEST_F(RoomLeaveTest, ATeacherRewritesTheTeacherSeatsWithoutItself)
{
    enter(1, "王老师", "teacher");
    RoomPeer &assistant = openPeer(2, "助教", "assistant");
    // The teacher stands last here, so removing it must take the comma along: "2,1" becomes "2".
    assistant.client->RoomSetDataKey("teacher_video_seat", "2,1");
    ASSERT_TRUE(waitFor([this] { return room->rostrumIdStr() == "2,1"; }));

    room->leaveTraining();

    ASSERT_TRUE(waitFor([this] { return room->rostrumIdStr() == "2"; }));
}

TEST_F(RoomLeaveTest, TheLeavePageOpensOnlyAsAWebAddress)
{
    const struct
    {
        const char *site;
        const char *opened;
    } cases[] = {
        {"", nullptr},
        {"bye.example/after", "http://bye.example/after"},
        {"https://bye.example/after?class=1", "https://bye.example/after?class=1"},
        {"http://bye.example", "http://bye.example"},
        {"httpx://bye.example", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http:///no-host", nullptr},
    };
    for (const auto &c : cases) {
        opened.clear();
        room->OnSettingSet("url.popup.before.leaving", std::string(c.site));
        room->userLeavePopUpUrl();
        EXPECT_EQ(opened, c.opened ? QStringList{c.opened} : QStringList{}) << c.site;
    }
}

TEST_F(RoomLeaveTest, TheGuideFollowsItsKindAfterAResize)
{
    room->showClassGuideView();
    // As after a resize of the room window: the layout first, then the guide.
    room->resize(1120, 630);
    room->resetWindowView();
    room->updateGuideFrame();
    // The class guide: from the view's bottom left, 266 in from the right and 70 down from the top.
    EXPECT_EQ(room->guideView()->geometry(), QRect(1120 - 266, 70 - 100, 100, 100));

    room->setGuideFlag(1);
    room->updateGuideFrame();
    const QRect stage = room->stageView()->geometry();
    // Turns the stage's lower edge into a distance from the room's bottom; the - 1 is there
    // because bottom() is the last row inside. With a height of 630 and a stage ending at 100,
    // this is 530, and the guide gets y = 630 - 490 - 100 = 40, so it ends 40 below the stage.
    const int stageBottomUp = room->height() - stage.bottom() - 1;
    EXPECT_EQ(
        room->guideView()->geometry(),
        QRect((stage.width() - 100) / 2, room->height() - (stageBottomUp - 40) - 100, 100, 100));

    // Kind 0 has no guide, so its frame is empty.
    room->setGuideFlag(0);
    room->updateGuideFrame();
    EXPECT_TRUE(room->guideView()->geometry().isEmpty());
}

// The room may be laid out again while the guide comes up (its first picture takes what lies
// under it from the window, which can deliver a window's pending resize): the guide keeps the
// place of its kind and shows, instead of collapsing to an empty frame nobody sees.
TEST_F(RoomLeaveTest, TheGuideKeepsItsPlaceThroughARelayoutWhileItComesUp)
{
    // Lays the room's guide out again as it is shown, and notes where that put it.
    struct RelayoutOnShow : QObject
    {
        RoomViewController *room = nullptr;
        std::optional<QRect> placed;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The filter sees events of the whole application, including those from before the
            // guide exists, hence the null check. Testing placed limits it to the first showing.
            if (event->type() == QEvent::Show && room->guideView() && watched == room->guideView()
                && !placed) {
                room->updateGuideFrame();
                placed = room->guideView()->geometry();
            }
            // The event is passed on, so the guide still comes up normally.
            return false;
        }
    } relayout;
    relayout.room = room;
    // A child widget gets its Show event when its window is visible, so without this the filter
    // would have nothing to catch.
    window->show();
    // Installed on the application because the guide may not exist before the room is entered.
    qApp->installEventFilter(&relayout);
    enter(1, "王老师", "teacher");
    qApp->removeEventFilter(&relayout);

    ASSERT_TRUE(relayout.placed.has_value());
    EXPECT_FALSE(room->guideView()->isHidden());
    const QRect stage = room->stageView()->geometry();
    const int stageBottomUp = room->height() - stage.bottom() - 1;
    EXPECT_EQ(
        *relayout.placed,
        QRect((stage.width() - 100) / 2, room->height() - (stageBottomUp - 40) - 100, 100, 100));
}

TEST_F(RoomLeaveTest, TheOfflineOverlayCoversTheChildViewAgain)
{
    room->updateOfflineViewFrame(); // nothing to place yet
    auto *hud = ProgressHUD::HUDWithParentViewMessageTopTitle(child, "重连", "网络");
    child->setOfflineView(hud);
    child->resize(1000, 600);
    // The overlay is not expected to follow the child view's resize by itself; this call fits it
    // again.
    room->updateOfflineViewFrame();
    EXPECT_EQ(hud->geometry(), child->rect());
}

TEST_F(RoomLeaveTest, TheLayoutButtonsStandAroundTheMiddleOfTheTitleBar)
{
    titleView->resize(1280, 30);
    titleView->resetViewFrame();
    // The middle is 640. One button ends 5 points before it and the other starts 5 points after,
    // which leaves a gap of 10.
    EXPECT_EQ(titleView->mainBtn()->x(), 640 - 22 - 5);
    EXPECT_EQ(titleView->videoWallBtn()->x(), 645);
    EXPECT_EQ(titleView->mainBtn()->width(), 22);
    EXPECT_EQ(titleView->videoWallBtn()->width(), 22);
}
