/*
 * Checks how the room reacts when people enter, leave, raise hands, take over presenting or send
 * video. Some tests let real peers in and out, so that the events come through the class service;
 * others call the room's handlers directly to fix the order of events exactly. The results are
 * read from the broadcasts that the fixture collects, the room's message and tip lists, and the
 * labels of the child view. Checks that something did not happen come after settle(), since an
 * event still on its way would make them pass too early.
 */
#include "bridge/RoomManager.h"
#include "chat/ChatDataManager.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "tools/ToolBoxDataManager.h"

namespace {

class RoomUsersTest : public RoomTest
{};

} // namespace

TEST_F(RoomUsersTest, TheTeacherSideHearsOfEverybodyWhoComesAndGoes)
{
    enter(1, "王老师", "teacher");
    // Drops whatever the room's own entry posted, so that the counts below start at zero.
    broadcasts.clear();

    openPeer(7, "<b>小明</b>", "student");
    ASSERT_TRUE(waitFor([this] { return !broadcasts.isEmpty(); }));
    EXPECT_EQ(broadcasts, QStringList{"<b>小明</b>进入课堂"});
    // Names are outside text: the prompt strip shows them as they are.
    EXPECT_EQ(child->brocastMsgTF()->text(), "<b>小明</b>进入课堂");
    EXPECT_EQ(child->brocastMsgTF()->textFormat(), Qt::PlainText);
    EXPECT_EQ(child->tabbarView()->userListArray().size(), 2);
    EXPECT_EQ(ToolBoxDataManager::sharedInstance()->userList().size(), 2);

    // The private partner is the one who leaves: it goes with the partner.
    auto partner = std::make_shared<RoomUserInfo>();
    // A separate object with the same id: the room has to recognise the partner by user id 7, not
    // by pointer.
    partner->setUserId(7);
    ChatDataManager::sharedInstanced()->setPriUserBean(partner);
    // Destroying the peer's client is what makes it leave the class.
    peers.clear();
    ASSERT_TRUE(waitFor([this] { return broadcasts.size() == 2; }));
    EXPECT_EQ(broadcasts.value(1), "<b>小明</b>退出课堂");
    EXPECT_EQ(room->messageArray().value(1), "<b>小明</b>退出课堂");
    EXPECT_EQ(child->tabbarView()->userListArray().size(), 1);
    EXPECT_FALSE(ChatDataManager::sharedInstanced()->priUserBean());
}

TEST_F(RoomUsersTest, AStudentHearsOfTeachersComingAndOfEverybodyLeaving)
{
    enter(7, "小明", "student");
    broadcasts.clear();

    openPeer(8, "小红", "student");
    // Without this the two empty lists would prove nothing, as the news of the student's entry
    // might not have arrived yet.
    settle();
    EXPECT_TRUE(broadcasts.isEmpty());
    EXPECT_TRUE(room->messageArray().isEmpty());

    openPeer(1, "王老师", "teacher");
    ASSERT_TRUE(waitFor([this] { return !broadcasts.isEmpty(); }));
    EXPECT_EQ(broadcasts, QStringList{"王老师进入课堂"});

    // Another student leaving: a prompt, but nothing in the chat.
    peers.erase(peers.begin());
    // Peers stand in order of entry, so the one just erased is 小红 and the teacher is still in the
    // class. Her leaving goes to messageArray() but not to the broadcasts, which still hold one
    // entry.
    ASSERT_TRUE(waitFor([this] { return room->messageArray().contains("小红退出课堂"); }));
    settle();
    EXPECT_EQ(broadcasts, QStringList{"王老师进入课堂"});

    peers.clear();
    ASSERT_TRUE(waitFor([this] { return broadcasts.size() == 2; }));
    EXPECT_EQ(broadcasts.value(1), "王老师退出课堂");
}

TEST_F(RoomUsersTest, AStudentWhoLeavesWithARaisedHandTakesItAlong)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    student.client->RoomHandup("");
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 1; }));
    settle();

    // This also ends the peer behind the student reference, which must not be used from here on.
    peers.clear();
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 0; }));
    room->OnRoomUserLeave(7); // a second leave of the same user keeps the floor
    EXPECT_EQ(room->handupNum(), 0);
}

TEST_F(RoomUsersTest, PresenterTipsComeOnlyWithARealChange)
{
    enter(1, "王老师", "teacher");
    openPeer(7, "小明", "student");
    openPeer(2, "李老师", "assistant");

    // Called twice with the same id, the handler may add only one tip; the comparison with a list
    // of one entry would catch a second.
    room->OnRoomPresentorChanged(1);
    room->OnRoomPresentorChanged(1);
    EXPECT_TRUE(room->isPresentor());
    EXPECT_EQ(room->tipsArray(), QStringList{"您获得了演示权，可以操作文档和桌面共享了"});
    EXPECT_TRUE(titleView->mainBtn()->isVisibleTo(titleView));

    room->OnRoomPresentorChanged(7);
    EXPECT_FALSE(room->isPresentor());
    EXPECT_EQ(room->tipsArray().value(1), "演示权已移交给小明");
    EXPECT_FALSE(titleView->mainBtn()->isVisibleTo(titleView));

    room->OnRoomPresentorChanged(1);
    room->OnRoomPresentorChanged(2);
    // Index 3, because the changes to 1, 7, 1 and 2 have added one tip each. An assistant's name
    // gets the teacher suffix, which the student's at index 1 did not.
    EXPECT_EQ(room->tipsArray().value(3), "演示权已移交给李老师(老师)");

    // Nobody presents: the teacher side sees the hint, the flag stays as it was.
    room->OnRoomNeedSetPresentor();
    // Id 0 stands for no presenter. Only the arrival of a real one, 7 below, clears the need and
    // hides the hint again.
    room->OnRoomPresentorChanged(0);
    EXPECT_TRUE(child->preTipView()->isVisibleTo(child));
    EXPECT_FALSE(room->isPresentor());
    EXPECT_TRUE(room->isNeedSetPresentor());
    room->OnRoomPresentorChanged(7);
    EXPECT_FALSE(room->isNeedSetPresentor());
    EXPECT_FALSE(child->preTipView()->isVisibleTo(child));
}

TEST_F(RoomUsersTest, TipsShowOneAfterAnother)
{
    // Only the first tip shows while the second waits. Each hidenTipsLabel() moves on by one: the
    // first call brings up 二, the second finds nothing left and hides the view.
    room->showTipsView("一");
    room->showTipsView("二");
    EXPECT_EQ(child->tipsLabel()->text(), "一");
    EXPECT_TRUE(child->tipsView()->isVisibleTo(child));
    room->hidenTipsLabel();
    EXPECT_EQ(child->tipsLabel()->text(), "二");
    EXPECT_TRUE(child->tipsView()->isVisibleTo(child));
    room->hidenTipsLabel();
    EXPECT_FALSE(child->tipsView()->isVisibleTo(child));
    EXPECT_TRUE(room->tipsArray().isEmpty());
}

TEST_F(RoomUsersTest, VideoOfTheMediaStreamLeavesTheSeatsAlone)
{
    // The media stream arrives under a user id of its own. Its leaving must not stop the video of
    // user 7, and its joining must not bring back a video that 7 has stopped.
    const int64_t media = RoomViewController::AuxiliaryStreamUserId;
    room->onVideoJoin(7);
    room->onVedioLeave(media);
    EXPECT_FALSE(room->stageView()->isVideoStopped(7));
    room->onVedioLeave(7);
    EXPECT_TRUE(room->stageView()->isVideoStopped(7));
    EXPECT_TRUE(room->stageWallView()->isVideoStopped(7));
    room->onVideoJoin(media);
    EXPECT_TRUE(room->stageView()->isVideoStopped(7));
}

TEST_F(RoomUsersTest, APresenterBackAfterALostConnectionSharesAgain)
{
    enter(1, "王老师", "teacher");
    openPeer(7, "小明", "student");
    auto *chooser = new StartSharingWindow(child);
    child->tabbarView()->setStartSharingWindow(chooser);
    // The visible tool window stands for a local share in progress; losing the presenter right has
    // to hide it.
    chooser->desktopAsWindow()->show();

    // Another presenter while the tool window shows: the local share stops.
    room->OnRoomPresentorChanged(7);
    EXPECT_FALSE(chooser->desktopAsWindow()->isVisible());

    chooser->desktopAsWindow()->show();
    // The service takes the share token only from its presenter.
    ASSERT_TRUE(RoomManager::shareRoomManager()->RoomSetPresentor(1));
    // Marks the share as cut off by a lost connection. The handler clears the mark at once but
    // starts the share later, so it is not running until waitFor() lets the event loop run.
    room->setIsReNetworkAS(true);
    room->OnRoomPresentorChanged(1);
    EXPECT_FALSE(room->isReNetworkAS());
    EXPECT_FALSE(RoomManager::shareRoomManager()->IsAsRunning()); // not before the room settled
    EXPECT_TRUE(waitFor([] { return RoomManager::shareRoomManager()->IsAsRunning(); }));
}
