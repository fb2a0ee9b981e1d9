#include "bridge/RoomManager.h"
#include "collab/CollaborativeTipsWindow.h"
#include "collab/CollaborativeTitleView.h"
#include "documents/DocView.h"
#include "documents/LodView.h"
#include "documents/NoteView.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ScreenCapturePermission.h"
#include "room/MinTabbarView.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "sharing/AreaAsWindow.h"
#include "sharing/AsAnnoDrawView.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageView.h"
#include "stage/VideoOperationView.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"
#include "ui/Geometry.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

class RoomChromeTest : public RoomTest
{
protected:
    void resizeRoom(int w, int h)
    {
        room->resize(w, h);
        child->resize(w, h);
        room->resetWindowView();
    }

    // A frame of the child view with the origin at its bottom left.
    QRectF frameOf(const QWidget *view) const
    {
        return Geometry::toBottomLeft(QRectF(view->geometry()), child->height());
    }

    static void sendEnter(QWidget *widget)
    {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget, &enter);
    }
    static void sendLeave(QWidget *widget)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }

    TabBarView *bar() const { return child->tabbarView(); }
    MinTabbarView *minBar() const { return child->minTabbar(); }
};

// Plays the desktop's screen-capture permission.
struct ScriptedCapture : ScreenCaptureBackend
{
    bool allowed = true;
    int questions = 0;
    bool canRecordScreen() override { return allowed; }
    void requestPermission(std::function<void(bool)> done) override
    {
        ++questions;
        done(false);
    }
};

// One free-pen stroke on the annotation window, drawn with the mouse.
void drawStroke(AsAnnoWindow *anno)
{
    anno->changeCursorStatus(AsAnnoCode::Pen);
    QWidget *view = anno->annoDrawView();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(30, 30),
                     view->mapToGlobal(QPointF(30, 30)),
                     Qt::NoButton,
                     Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 30));
}

} // namespace

TEST_F(RoomChromeTest, LayoutOfA1280By800Room)
{
    resizeRoom(1280, 800);
    // A document area the full 1280 wide is 560 high; the page strip sits on it.
    EXPECT_EQ(room->docView()->height(), 560);
    EXPECT_EQ(frameOf(bar()), QRectF(1280 - 60 - 10, (800 - 240) / 2, 60, 240));
    EXPECT_EQ(minBar()->x(), 1280);

    room->setIsHiddenTabbar(true);
    room->resetWindowView();
    EXPECT_EQ(bar()->x(), 1280);
    EXPECT_EQ(frameOf(minBar()).topLeft(), QPointF(1280 - 39 - 10, (800 - 240) / 2));
    // The strip is centred on the collapsed bar.
    const QRectF strip = frameOf(child->brocastMsgView());
    EXPECT_NEAR(strip.center().y(), frameOf(minBar()).center().y(), 1);

    resizeRoom(1000, 700);
    EXPECT_NEAR(room->docView()->height(), 700 - (1000.0 / 7) * 9 / 16 - 25, 1);
}

TEST_F(RoomChromeTest, MediaViewTakesOnlyPlaceableMediaRecords)
{
    resizeRoom(1000, 700);
    LodView *lod = child->lodView();
    const double DH = room->docView()->height();

    LayoutInfo minimised;
    minimised.m_module = 1;
    minimised.m_state = 1;
    minimised.m_fl = 0.9f;
    minimised.m_ft = 0.1f;
    room->resetLodView(&minimised);
    EXPECT_EQ(frameOf(lod), QRectF(781, std::round(DH - DH * 0.1f - 74), 209, 74));
    EXPECT_TRUE(lod->isMinimised());
    EXPECT_EQ(room->layoutInfo().m_state, 1);

    // Another module changes nothing, not even the record kept.
    LayoutInfo other = minimised;
    other.m_module = 2;
    other.m_state = 3;
    room->resetLodView(&other);
    EXPECT_EQ(room->layoutInfo().m_state, 1);
    EXPECT_EQ(frameOf(lod).x(), 781);

    // Fractions that are no numbers or far outside the area are dropped before any frame.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        LayoutInfo record = minimised;
        record.m_state = 0;
        record.m_fw = bad;
        room->resetLodView(&record);
        EXPECT_EQ(room->layoutInfo().m_state, 1) << bad;
        EXPECT_EQ(frameOf(lod).x(), 781) << bad;
    }

    // Full area: the document area and the page strip from the origin.
    LayoutInfo full = minimised;
    full.m_state = 3;
    room->resetLodView(&full);
    EXPECT_EQ(frameOf(lod), QRectF(0, 0, 1000, std::round(DH) + 25));
    EXPECT_FALSE(lod->isMinimised());
}

TEST_F(RoomChromeTest, ChatPanelStaysWhereItWasOnceOpened)
{
    enter(1, "王老师", "teacher");
    bar()->chatBtn()->click();
    ASSERT_TRUE(child->chatView()->isVisibleTo(child));
    EXPECT_TRUE(room->hasShowed());
    const QRectF opened = frameOf(child->chatView());
    EXPECT_EQ(opened.right(), frameOf(bar()).x() - 10);
    EXPECT_EQ(opened.center().y(), frameOf(bar()).center().y());

    const QRect placed = child->chatView()->geometry();
    resizeRoom(1000, 600);
    EXPECT_EQ(child->chatView()->geometry(), placed)
        << "the resize layout leaves an opened chat panel alone";
}

TEST_F(RoomChromeTest, CollapseAndExpandSlideTheBarsInTurn)
{
    enter(1, "王老师", "teacher");
    const int W = room->width();
    bar()->hiddenButton()->click();
    ASSERT_TRUE(waitFor([&] { return room->isHiddenTabbar(); }));
    EXPECT_EQ(bar()->x(), W);
    ASSERT_TRUE(waitFor([&] { return minBar()->x() == W - 39 - 16; }));
    const int minY = minBar()->y();

    minBar()->button()->click();
    ASSERT_TRUE(waitFor([&] { return !room->isHiddenTabbar(); }));
    EXPECT_EQ(minBar()->x(), W);
    EXPECT_EQ(minBar()->y(), minY);
    ASSERT_TRUE(waitFor([&] { return bar()->x() == W - 60 - 16; }));

    // The collapsed bar has exactly one expand button, however often it is drawn.
    for (int i = 0; i < 3; ++i)
        minBar()->grab();
    EXPECT_EQ(minBar()->findChildren<StateButton *>().size(), 1);
}

TEST_F(RoomChromeTest, PromptsShowOneAfterAnotherAndOnlyWhileTheRoomShows)
{
    room->showPromptWindowWithMsg("one");
    room->showPromptWindowWithMsg("two");
    room->showPromptWindowWithMsg("three");
    QWidget *strip = child->brocastMsgView();
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(child->brocastMsgTF()->text(), "one");
    EXPECT_EQ(room->messageArray(), (QStringList{"one", "two", "three"}));

    // What the 3 s timer does.
    room->hidePromptWindow();
    EXPECT_EQ(child->brocastMsgTF()->text(), "two");
    room->hidePromptWindow();
    EXPECT_EQ(child->brocastMsgTF()->text(), "three");
    // The last one slides in to W - 210 and leaves by itself after 3 s.
    ASSERT_TRUE(waitFor([&] { return frameOf(strip).x() == room->width() - 210; }));
    ASSERT_TRUE(waitFor([&] { return strip->isHidden(); }));
    EXPECT_TRUE(room->messageArray().isEmpty());
    EXPECT_EQ(frameOf(strip).x(), room->width() + 20);

    room->mainView()->hide();
    room->showPromptWindowWithMsg("lost");
    EXPECT_TRUE(room->messageArray().isEmpty());
    EXPECT_TRUE(strip->isHidden());
    room->mainView()->show();
    room->showPromptWindowWithMsg("seen");
    EXPECT_EQ(child->brocastMsgTF()->text(), "seen");
}

TEST_F(RoomChromeTest, StripHeightFitsTheLinesWithTheTextCentred)
{
    QLabel *field = child->brocastMsgTF();
    const QString oneLine = "上课啦";
    QString twoLines;
    while (RoomViewController::getTextHeight(twoLines, field->width()) < 32)
        twoLines += "请认真听讲";
    QString manyLines = twoLines.repeated(4);
    const struct
    {
        QString text;
        int height;
    } cases[] = {{oneLine, 36}, {twoLines, 52}, {manyLines, 68}};
    for (const auto &c : cases) {
        room->setBrocasrMsgWidth(c.text);
        QWidget *strip = child->brocastMsgView();
        EXPECT_EQ(strip->height(), c.height) << c.text.toStdString();
        EXPECT_NEAR(field->geometry().center().y(), strip->rect().center().y(), 1);
    }
}

TEST_F(RoomChromeTest, StudentBarGrowsWhilePresenting)
{
    enter(7, "小明", "student");
    TabBarView *tabBar = bar();
    EXPECT_TRUE(tabBar->studentTabbarView()->isVisibleTo(tabBar));
    EXPECT_FALSE(tabBar->teacherTabbarView()->isVisibleTo(tabBar));
    const int bottom = tabBar->geometry().bottom();

    tabBar->changePresentor(7);
    EXPECT_EQ(tabBar->height(), 160);
    EXPECT_EQ(tabBar->geometry().bottom(), bottom);
    EXPECT_TRUE(tabBar->stuAsButton()->isVisibleTo(tabBar));
    tabBar->changePresentor(1);
    EXPECT_EQ(tabBar->height(), 120);
    EXPECT_EQ(tabBar->geometry().bottom(), bottom);
    EXPECT_FALSE(tabBar->stuAsButton()->isVisibleTo(tabBar));
}

TEST_F(RoomChromeTest, ToolBoxHidesAFifthOfASecondAfterThePointerLeavesItsButton)
{
    enter(1, "王老师", "teacher");
    ToolBoxView *toolBox = child->toolBoxView();
    sendEnter(bar()->toolBoxButton());
    ASSERT_FALSE(toolBox->isHidden());
    EXPECT_EQ(toolBox->geometry().center().y(), bar()->geometry().center().y());

    // Into the tool box: it stays.
    sendLeave(bar()->toolBoxButton());
    sendEnter(toolBox);
    EXPECT_TRUE(room->isInToolBoxView());
    // The hide timer the leave started runs out and leaves it alone.
    ASSERT_TRUE(bar()->timer()->isActive());
    ASSERT_TRUE(waitFor([&] { return !bar()->timer()->isActive(); }));
    EXPECT_FALSE(toolBox->isHidden());
    sendLeave(toolBox);
    EXPECT_FALSE(room->isInToolBoxView());
    EXPECT_TRUE(toolBox->isHidden());

    // Elsewhere: gone 0.2 s later, not at once.
    sendEnter(bar()->toolBoxButton());
    sendLeave(bar()->toolBoxButton());
    EXPECT_FALSE(toolBox->isHidden());
    EXPECT_EQ(bar()->timer()->interval(), 200);
    ASSERT_TRUE(waitFor([&] { return toolBox->isHidden(); }));
}

TEST_F(RoomChromeTest, OneEntryPerUserAndTheToolsAlwaysHaveTheList)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    ASSERT_TRUE(waitFor([&] { return bar()->userListArray().size() == 2; }));
    const UserInfo *record = RoomManager::shareRoomManager()->getUserFromId(student.id);
    ASSERT_TRUE(record);

    // A repeated join replaces the entry.
    bar()->userJoin(record);
    EXPECT_EQ(bar()->userListArray().size(), 2);
    EXPECT_EQ(ToolBoxDataManager::sharedInstance()->userList().size(), 2);

    // A leave reaches the tools' store whether or not any list window is open.
    ASSERT_FALSE(bar()->userListWindow());
    bar()->userLeave(7);
    EXPECT_EQ(bar()->userListArray().size(), 1);
    EXPECT_EQ(ToolBoxDataManager::sharedInstance()->userList().size(), 1);
    bar()->userLeave(7);
    EXPECT_EQ(bar()->userListArray().size(), 1);
}

TEST_F(RoomChromeTest, ShareStartsOnlyForThePresenterOutsideCollaborativeBrowsing)
{
    enter(1, "王老师", "teacher");
    auto capture = std::make_shared<ScriptedCapture>();
    ScreenCapturePermission::setBackend(capture);
    RoomManager *manager = RoomManager::shareRoomManager();
    RoomPeer &other = openPeer(2, "李老师", "assistant");
    manager->RoomSetPresentor(other.id);
    ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == other.id; }));

    bar()->showStartSharingWindow();
    EXPECT_FALSE(bar()->startSharingWindow());

    manager->RoomSetPresentor(1);
    ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == 1; }));
    room->collaborativeTitleView()->show();
    bar()->showStartSharingWindow();
    EXPECT_FALSE(bar()->startSharingWindow());
    ASSERT_TRUE(room->collaborativeTipsWindow());
    EXPECT_EQ(room->collaborativeTipsWindow()->tipsLabel()->text(),
              "您正在使用协同浏览器，暂时还不能使用桌面共享");
    room->collaborativeTitleView()->hide();

    capture->allowed = false;
    bar()->showStartSharingWindow();
    EXPECT_EQ(capture->questions, 1);
    EXPECT_FALSE(bar()->startSharingWindow());

    capture->allowed = true;
    bar()->showStartSharingWindow();
    ASSERT_TRUE(bar()->startSharingWindow());
    EXPECT_TRUE(bar()->startSharingWindow()->isVisible());
    EXPECT_EQ(bar()->startSharingWindow()->selectAsDel(), bar());
    bar()->showStartSharingWindow();
    EXPECT_FALSE(bar()->startSharingWindow()->isVisible());
    ScreenCapturePermission::setBackend(nullptr);
}

TEST_F(RoomChromeTest, StoppingMyShareFreesTheMediaTokenAndItsWindows)
{
    enter(1, "王老师", "teacher");
    RoomManager *manager = RoomManager::shareRoomManager();
    manager->RoomSetPresentor(1);
    auto *dialog = new StartSharingWindow(bar());
    bar()->setStartSharingWindow(dialog);
    auto *anno = new AsAnnoWindow(dialog);
    anno->resize(200, 200);
    anno->show();
    drawStroke(anno);
    dialog->setAsAnnoWindow(anno);
    auto *area = new AreaAsWindow(dialog);
    auto *size = new QWidget(area, Qt::Tool);
    size->show();
    area->setSelectSizeWindow(size);
    area->show();
    dialog->setAreaAsWindow(area);
    dialog->startAsRunning();
    bar()->onAsSharing();
    ASSERT_TRUE(manager->IsAsRunning());
    int frameResets = 0;
    room->setResetWindowFrameHandler([&] { ++frameResets; });

    bar()->clickStopAs();
    EXPECT_FALSE(manager->IsAsRunning());
    EXPECT_TRUE(manager->SetAsRunning()) << "the token is free for the next share";
    manager->ClearAsLodRunning();
    EXPECT_FALSE(bar()->isStartAS());
    EXPECT_EQ(frameResets, 1);
    EXPECT_EQ(anno->annoCount(), 0);
    EXPECT_FALSE(anno->isVisible());
    EXPECT_FALSE(dialog->asAnnoWindow());
    EXPECT_FALSE(size->isVisible());
    EXPECT_FALSE(area->isVisible());
    EXPECT_FALSE(dialog->areaAsWindow());
    // The stage is back over the page strip.
    EXPECT_EQ(room->stageView()->geometry().bottom() + 1, room->noteView()->geometry().top());
}

TEST_F(RoomChromeTest, WindowsOfTheBarHideWhenTheClassIsLeft)
{
    enter(1, "王老师", "teacher");
    bar()->docButton()->click();
    bar()->userListBtn()->click();
    ASSERT_TRUE(bar()->docManageWindow() && bar()->docManageWindow()->isVisible());
    ASSERT_TRUE(bar()->userListWindow() && bar()->userListWindow()->isVisible());
    EXPECT_EQ(bar()->userListWindow()->userList().size(), 1);

    room->closeMainWindow();
    EXPECT_FALSE(bar()->docManageWindow()->isVisible());
    EXPECT_FALSE(bar()->userListWindow()->isVisible());

    // A second click on the document button while it shows closes it.
    bar()->docButton()->click();
    EXPECT_TRUE(bar()->docManageWindow()->isVisible());
    bar()->docButton()->click();
    EXPECT_FALSE(bar()->docManageWindow()->isVisible());
}

TEST_F(RoomChromeTest, UnreadDotsFollowTheChat)
{
    enter(1, "王老师", "teacher");
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MsgReadNoti,
                                                             {{"showLogo", true}});
    EXPECT_TRUE(bar()->chatUnreadLogo()->isVisibleTo(bar()));
    EXPECT_FALSE(bar()->stuUnreadLogo()->isHidden());
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MsgReadNoti,
                                                             {{"showLogo", false}});
    EXPECT_TRUE(bar()->chatUnreadLogo()->isHidden());
    EXPECT_TRUE(bar()->stuUnreadLogo()->isHidden());
}

TEST_F(RoomChromeTest, TheHandRaiseButtonTakesTheFirstClickThroughTheOverlay)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), TestWait::deadlineMs()));
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    QTest::mouseClick(child->handRaiseButton(), Qt::LeftButton);
    // Checked at once: the count goes down every second from here.
    EXPECT_EQ(room->handupCount(), 15);
    ASSERT_TRUE(waitFor([&] { return teacher.events.has("OnRoomHandup 7 "); }));
}

TEST_F(RoomChromeTest, TheTileMenuHidesWhenThePointerLeavesIt)
{
    QWidget *menu = room->videoOperaView();
    menu->show();
    sendEnter(menu);
    EXPECT_TRUE(room->isInVideoOperation());
    sendLeave(menu);
    EXPECT_FALSE(room->isInVideoOperation());
    EXPECT_TRUE(menu->isHidden());
}
