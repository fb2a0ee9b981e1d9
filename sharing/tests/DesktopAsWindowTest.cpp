/*
 * Tests the tool window that lies over the screen during a desktop share, against a host that
 * records what it is asked. The tests play the pointer by passing window coordinates to
 * mouseMovedAt(), and call the reflesh methods directly instead of waiting for the timers that the
 * moves arm. Hovering opens pop-ups, panes and menus; they close at once when the pointer leaves
 * from inside them, and otherwise at the next check. Users, hands and tiles come from the host, so
 * a test sets those fields before the move that should use them.
 */
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "sharing/AsAnnoToolbar.h"
#include "sharing/AsAnnoToolbarView.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/DesktopAsHost.h"
#include "sharing/DesktopAsWindow.h"
#include "ui/DataConver.h"
#include "ui/PictureButton.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHash>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <utility>

#include <gtest/gtest.h>

namespace {

// The room as the tool window sees it, with every call written down in order. Its stage, tiles
// and menus are plain widgets; the tests give the tiles their users.
class RecordingDesktopHost : public DesktopAsHost
{
public:
    const UserInfo *myUser() const override { return me.m_userId ? &me : nullptr; }
    int32_t handupNum() const override { return hands; }
    int64_t raisedStudentHands() const override { return raised; }
    QWidget *stageView() const override { return stage; }
    void resetStageView() override { ++stageLayouts; }
    void setStageHidden(bool hidden) override
    {
        calls << (hidden ? "stage hidden" : "stage shown");
    }
    QList<QWidget *> rostrumTiles() const override { return rostrum; }
    QList<QWidget *> askTiles() const override { return asked; }
    // A tile missing from the table gives 0, which is how a test makes a tile without a user.
    int64_t tileUser(const QWidget *tile) const override { return tileUsers.value(tile); }
    void showAsChatWindow() override { calls << "showAsChatWindow"; }
    void hidenAsChatWindow() override { calls << "hidenAsChatWindow"; }
    QWidget *makeHandRaisePane(bool teacherPane, QWidget *parent) override
    {
        auto *pane = new QWidget(parent);
        pane->setObjectName(teacherPane ? "teacherPane" : "otherPane");
        pane->resize(200, 150);
        return pane;
    }
    QWidget *videoOperaView() const override { return menu; }
    QWidget *makeOperationMenu(QWidget *parent) override
    {
        ++menusMade;
        return new QWidget(parent);
    }
    void resetOperationMenu(QWidget *ownMenu, int64_t myUserId) override
    {
        menuResets.append({ownMenu, myUserId});
    }

    UserInfo me;
    QWidget *menu = nullptr;
    int32_t hands = 0;
    int64_t raised = 0;
    QWidget *stage = nullptr;
    QList<QWidget *> rostrum;
    QList<QWidget *> asked;
    QHash<const QWidget *, int64_t> tileUsers;
    int stageLayouts = 0;
    int menusMade = 0;
    QList<std::pair<QWidget *, int64_t>> menuResets;
    QStringList calls;
};

class ToolWindowTest : public ::testing::Test
{
public:
    // User and host are set before show(), because showing the window already decides from the
    // role whether the hand button appears.
    void SetUp() override
    {
        room.me.m_userId = 5;
        room.me.m_role = UserRole::Teacher;
        window.setDesktopAsHost(&room);
        window.setGeometry(0, 0, 1440, 900);
        window.show();
    }
    QPointF centreOf(const QWidget *view) const
    {
        // mouseMovedAt() takes window coordinates. mapTo() needs the window to be an ancestor of
        // the view, so a stage tile or a room menu can be passed here only after the window has
        // taken it in.
        return QRectF(view->mapTo(&window, QPoint(0, 0)), QSizeF(view->size())).center();
    }
    PictureButton *button(int slot) const { return window.operView()->operButton(slot); }
    static QString shown(const PictureButton *button)
    {
        return AsAnnoToolbarView::imageName(button);
    }
    void raiseAStudentsHand() { room.raised = 1; }

    // Declared before the window so that it is destroyed after it, as the window is given a
    // pointer to it.
    RecordingDesktopHost room;
    DesktopAsWindow window;
};

} // namespace

// The tool window's own tile menu: made by the room once, hidden, 180 × 40 at the bottom,
// centred, and made ready for my user at each share.
TEST(DesktopAsWindowTest, TheOwnMenuIsMadeOnceAndPlacedAtTheBottomCentre)
{
    RecordingDesktopHost room;
    DesktopAsWindow window;
    window.resetVideoOperaView(7);
    EXPECT_FALSE(window.ownOperationView()) << "no room, no menu";
    window.setDesktopAsHost(&room);
    window.resize(600, 300);
    window.resetVideoOperaView(7);
    QWidget *menu = window.ownOperationView();
    ASSERT_TRUE(menu);
    EXPECT_EQ(window.videoOperationView(), menu);
    EXPECT_FALSE(menu->isVisibleTo(&window));
    // (600 - 180) / 2 = 210 and 300 - 40 = 260. After the resize to 400 the left edge is (400 -
    // 180) / 2 = 110.
    EXPECT_EQ(menu->geometry(), QRect(210, 260, 180, 40));

    window.resize(400, 300);
    window.resetVideoOperaView(8);
    EXPECT_EQ(window.ownOperationView(), menu);
    EXPECT_EQ(room.menusMade, 1);
    EXPECT_EQ(room.menuResets, (QList<std::pair<QWidget *, int64_t>>{{menu, 7}, {menu, 8}}));
    EXPECT_EQ(menu->geometry(), QRect(110, 260, 180, 40));
    EXPECT_TRUE(window.handupViewCol()->isHidden());
}

TEST(DesktopAsWindowTest, StoppingTheShareTellsTheTabBarAndHidesTheWindow)
{
    DesktopAsWindow window;
    QSignalSpy stopped(&window, &DesktopAsWindow::shareStopped);
    window.show();
    window.stopAs();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ToolWindowTest, FramelessOnTopSeeThroughAndTakingTheMouseOnlyOverItsParts)
{
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    const QRect title(window.titleView()->mapTo(&window, QPoint(0, 0)), window.titleView()->size());
    // Just the upper 40 rows of the title view take the mouse, although the view reaches further
    // down to hold the pop-up and the stage. The mask equals that region, so clicks elsewhere go
    // to what lies beneath.
    EXPECT_EQ(window.inputRegion(), QRegion(QRect(title.topLeft(), QSize(title.width(), 40))));
    EXPECT_EQ(window.mask(), window.inputRegion());
    EXPECT_FALSE(window.mask().contains(QPoint(720, 600)));

    window.mouseMovedAt(centreOf(window.operView()->penButton()));
    // Opening the pop-up has to enlarge the mask, or the pointer could not reach it. Its geometry
    // is in title view coordinates and is shifted into the window's.
    EXPECT_TRUE(window.mask().contains(
        window.drawPenView()->geometry().translated(window.titleView()->pos()).center()));
    window.mouseMovedAt(QPointF(720, 600));
    window.refleshMousePoint();
    EXPECT_FALSE(window.mask().contains(QPoint(window.drawPenView()->x() + 10, 100)));
}

// The whole tool bar, the stop button's title included, lies in the title bar and takes the mouse.
TEST_F(ToolWindowTest, TheToolBarLiesWholeInTheTitleBarAndTakesTheMouse)
{
    AsAnnoToolbarView *bar = window.operView();
    EXPECT_EQ(bar->parentWidget(), window.titleView());
    EXPECT_TRUE(window.titleView()->rect().contains(bar->geometry()));
    const QRect stop(bar->stopButton()->mapTo(&window, QPoint(0, 0)), bar->stopButton()->size());
    // Subtracting the mask leaves exactly the button pixels that would miss the mouse, so one
    // uncovered pixel is enough to fail.
    EXPECT_TRUE((QRegion(stop) - window.mask()).isEmpty());
}

TEST_F(ToolWindowTest, ThePenPopupOpensFourBelowTheToolBarWithPenTypesAndWidths)
{
    window.mouseMovedAt(centreOf(window.operView()->penButton()));
    QWidget *popup = window.drawPenView();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->parentWidget(), window.titleView());
    EXPECT_EQ(popup->x(),
              window.operView()->penButton()->mapTo(window.titleView(), QPoint(0, 0)).x());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge before
    // the gap of 4.
    EXPECT_EQ(popup->y(), window.operView()->geometry().bottom() + 1 + 4);
    EXPECT_EQ(popup->height(), 142);
    EXPECT_TRUE(window.drawPenView()->penStyleView()->isVisible());
    EXPECT_TRUE(window.drawPenView()->lineSizeView()->isVisible());
    EXPECT_FALSE(window.drawPenView()->textSizeView()->isVisible());
    // The colour row 31 above the pop-up's lower edge.
    EXPECT_EQ(window.drawPenView()->colorView()->geometry().bottom() + 1, 142 - 31);
    EXPECT_EQ(shown(window.operView()->penButton()), "自由笔-选中");
}

TEST_F(ToolWindowTest, ThePenPopupClosesAfterTheCheckOrAtOnceWhenLeftFromInside)
{
    // Away without entering: the 0.1 s check closes it.
    window.mouseMovedAt(centreOf(window.operView()->penButton()));
    window.mouseMovedAt(QPointF(720, 600));
    // The pop-up outlives the move off the button, which gives the pointer 100 ms to cross the gap
    // of 4 into it.
    EXPECT_TRUE(window.drawPenView()->isVisible());
    EXPECT_TRUE(window.suspensionTimer()->isActive());
    EXPECT_EQ(window.suspensionTimer()->interval(), 100);
    EXPECT_TRUE(window.suspensionTimer()->isSingleShot());
    window.refleshMousePoint();
    EXPECT_FALSE(window.drawPenView()->isVisible());

    // Into the pop-up before the check: it stays; out of it: it closes at once.
    window.mouseMovedAt(centreOf(window.operView()->penButton()));
    window.mouseMovedAt(QPointF(720, 600));
    // Once the pointer is inside, the check keeps the pop-up open, and the next move out closes it
    // without waiting for a timer.
    window.mouseMovedAt(centreOf(window.drawPenView()));
    window.refleshMousePoint();
    EXPECT_TRUE(window.drawPenView()->isVisible());
    window.mouseMovedAt(QPointF(720, 600));
    EXPECT_FALSE(window.drawPenView()->isVisible());
}

// Outside its parts the window gets no moves; the pointer leaving it arms the same check.
TEST_F(ToolWindowTest, LeavingTheWindowStandsInForAMoveElsewhere)
{
    window.mouseMovedAt(centreOf(window.operView()->penButton()));
    // A leave event carries no position, so the cursor is put in place before the event is sent.
    // sendEvent() runs the handler before it returns.
    QCursor::setPos(window.mapToGlobal(QPoint(720, 600)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    EXPECT_TRUE(window.suspensionTimer()->isActive());
}

TEST_F(ToolWindowTest, TheHandButtonShowsForTheTeacherSideWithTheRaisedHandsLook)
{
    const struct
    {
        int32_t role;
        int32_t hands;
        int64_t raised;
        bool shown;
        const char *image;
        const char *colour;
    } cases[] = {
        {0, 0, 0, false, "", ""},
        {UserRole::Teacher, 0, 0, true, "举手1-1", "A9ADB3"},
        {UserRole::Assistant, 2, 1, true, "举手2", "E7B611"},
    };
    for (const auto &c : cases) {
        room.me.m_role = c.role;
        room.hands = c.hands;
        room.raised = c.raised;
        window.updateHandUpNumber(c.hands);
        EXPECT_EQ(window.handUpBtn()->isVisible(), c.shown) << c.role;
        if (!c.shown)
            continue;
        EXPECT_EQ(window.buttonImageName(window.handUpBtn()), c.image);
        EXPECT_EQ(window.handUpBtn()->palette().color(QPalette::ButtonText),
                  DataConver::getColor(c.colour));
        // The title counts the raised students' hands.
        EXPECT_EQ(window.handUpBtn()->text(), QString::number(c.raised));
    }
}

// The hand-raise button is there from the moment the window shows, before any hand event.
TEST_F(ToolWindowTest, TheHandButtonShowsWithTheWindowOnTheTeacherSide)
{
    const struct
    {
        int32_t role;
        int32_t hands;
        bool shown;
    } cases[] = {
        {UserRole::Teacher, 0, true},
        {UserRole::Assistant, 3, true},
        {0, 2, false},
    };
    for (const auto &c : cases) {
        // Role and hands change while the window is hidden, so that the next show() is what has to
        // pick them up.
        window.hide();
        room.me.m_role = c.role;
        room.hands = c.hands;
        window.show();
        EXPECT_EQ(window.handUpBtn()->isVisible(), c.shown) << c.role;
        if (c.shown) {
            // On showing, the title is the host's handupNum(); raised stays 0 here, so the 3
            // cannot come from it. After updateHandUpNumber() the title is the raised count
            // instead.
            EXPECT_EQ(window.handUpBtn()->text(), QString::number(c.hands));
        }
    }
}

TEST_F(ToolWindowTest, TheHandButtonOpensThePaneThatFitsTheRaisedHands)
{
    int seatUpdates = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(&context,
                                                    NotificationNames::TeacherSeatUpdate,
                                                    [&](const QVariantMap &) { ++seatUpdates; });
    window.updateHandUpNumber(0);
    window.mouseMovedAt(centreOf(window.handUpBtn()));
    ASSERT_TRUE(window.handupStuViewCol());
    EXPECT_TRUE(window.handupStuViewCol()->isVisible());
    EXPECT_FALSE(window.handupViewCol()->isVisible());
    EXPECT_GE(seatUpdates, 1);
    const QRect title(window.titleView()->mapTo(&window, QPoint(0, 0)), window.titleView()->size());
    // The pane is placed in window coordinates and the button in the title view's, hence the added
    // title.x(). The pane starts 40 to the left of the button.
    EXPECT_EQ(window.handupViewCol()->x(), window.handUpBtn()->x() + title.x() - 40);

    // Away without entering: the pane check closes it.
    window.mouseMovedAt(QPointF(720, 600));
    EXPECT_TRUE(window.handUpTimer()->isActive());
    window.refleshHandUpViewState();
    EXPECT_FALSE(window.handupStuViewCol()->isVisible());

    // No update call follows: which pane opens is read from the host at the moment of the hover.
    raiseAStudentsHand();
    window.mouseMovedAt(centreOf(window.handUpBtn()));
    EXPECT_TRUE(window.handupViewCol()->isVisible());
    EXPECT_FALSE(window.handupStuViewCol()->isVisible());
    // Inside the pane, then out of it: closed at once.
    window.mouseMovedAt(centreOf(window.handupViewCol()));
    window.mouseMovedAt(QPointF(720, 600));
    EXPECT_FALSE(window.handupViewCol()->isVisible());
}

TEST_F(ToolWindowTest, AStudentsClientNeverOpensThePanes)
{
    room.me.m_role = 0;
    window.updateHandUpNumber(0);
    // The button is hidden for this role, yet a move over its place is still sent, so the hover
    // code itself must refuse.
    window.mouseMovedAt(centreOf(window.handUpBtn()));
    EXPECT_FALSE(window.handupViewCol()->isVisible());
    EXPECT_FALSE(window.handupStuViewCol() && window.handupStuViewCol()->isVisible());
}

TEST_F(ToolWindowTest, HoveringTheStopButtonHighlightsItUntilThePointerMovesOff)
{
    window.mouseMovedAt(centreOf(window.operView()->stopButton()));
    EXPECT_EQ(window.operView()->stopButton()->palette().color(QPalette::ButtonText),
              DataConver::getColor("2F9AFF"));
    EXPECT_EQ(shown(window.operView()->stopButton()), "退出-选中");
    // Moving straight to a neighbour must put the stop button back as well as light the eraser, so
    // that the two are not highlighted together.
    window.mouseMovedAt(centreOf(button(AsAnnoToolbar::EraserSlot)));
    EXPECT_EQ(window.operView()->stopButton()->palette().color(QPalette::ButtonText),
              QColor(Qt::white));
    EXPECT_EQ(shown(button(AsAnnoToolbar::EraserSlot)), "橡皮-选中");
    window.mouseMovedAt(QPointF(720, 600));
    EXPECT_EQ(shown(button(AsAnnoToolbar::EraserSlot)), "橡皮-默认");
}

TEST_F(ToolWindowTest, TheStageDocksInAStripUnderTheToolBarAndCollapses)
{
    QWidget stage;
    stage.setGeometry(30, 500, 900, 120);
    room.stage = &stage;
    // False shows the borders and true hides them. The stage is docked either way, which the tile
    // tests rely on when they pass true.
    window.isShowImageBorder(false);
    for (QWidget *border : window.borderImages())
        EXPECT_TRUE(border->isVisible());
    EXPECT_EQ(stage.parentWidget(), window.titleView());
    // The stage keeps its x of 30, but its y of 500 and its size are replaced: 190 - 40 - 105 =
    // 45, at 1280 × 105, in title view coordinates.
    EXPECT_EQ(stage.geometry(), QRect(30, 190 - 40 - 105, 1280, 105));
    EXPECT_EQ(room.stageLayouts, 1) << "the stage lays its tiles out in the strip";
    EXPECT_TRUE(window.inputRegion().contains(
        QRect(stage.mapTo(&window, QPoint(0, 0)), stage.size()).center()));

    window.showOrHiddenSatgeView();
    EXPECT_FALSE(stage.isVisible());
    // Slot 4 names the action on offer: 展开 (expand) while the stage is collapsed, 收起 (collapse)
    // while it is open.
    EXPECT_EQ(window.titleBtnArray()[4], "展开-选中");
    window.showOrHiddenSatgeView();
    EXPECT_TRUE(stage.isVisible());
    EXPECT_EQ(window.titleBtnArray()[4], "收起-选中");

    window.isShowImageBorder(true);
    for (QWidget *border : window.borderImages())
        EXPECT_FALSE(border->isVisible());
    // The stage is a local of this test, so it is taken back out of the window rather than left as
    // its child.
    stage.setParent(nullptr);
}

TEST_F(ToolWindowTest, TheStopSequenceRunsInOrderAndTheStopButtonReturnsTheChatTwice)
{
    AsAnnoWindow anno;
    window.setAnnoWindow(&anno);
    window.operView()->penButton()->click();
    ASSERT_EQ(anno.cursorStatus(), AsAnnoCode::Pen);
    QObject::connect(&window, &DesktopAsWindow::shareStopped, [&] { room.calls << "clickStopAs"; });
    // Collapses the stage first so that the stop has something to restore. The log is then cleared
    // to hold the stop's calls alone.
    window.showOrHiddenSatgeView();
    room.calls.clear();
    // The button runs the whole stop sequence and then calls hidenAsChatWindow() once more. The
    // signal comes after the first chat call and the stage's return, so a listener finds both
    // already done.
    window.clickStopAs();
    EXPECT_EQ(
        room.calls,
        QStringList({"hidenAsChatWindow", "stage shown", "clickStopAs", "hidenAsChatWindow"}));
    EXPECT_FALSE(window.isVisible());
    // A stop leaves the tools ready for the next share: stage open, no pen type, cursor off, no
    // colour marked and the button images at their defaults.
    EXPECT_TRUE(window.isShowStageView());
    EXPECT_EQ(window.annoToolbar()->penType(), 0);
    EXPECT_EQ(anno.cursorStatus(), AsAnnoCode::Off);
    EXPECT_EQ(window.annoToolbar()->markedColorTag(), 0);
    EXPECT_EQ(
        window.titleBtnArray(),
        QStringList(
            {"自由笔-默认", "橡皮-默认", "清屏-默认", "聊天1-默认", "收起-默认", "退出-默认"}));

    // Stopped by the stage: the same sequence without the second return of the chat.
    window.show();
    room.calls.clear();
    window.stopAs();
    EXPECT_EQ(room.calls, QStringList({"hidenAsChatWindow", "stage shown", "clickStopAs"}));
}

TEST_F(ToolWindowTest, TheUnreadDotFollowsTheChatPanelsNotice)
{
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MsgReadNoti,
                                                             {{"showLogo", true}});
    EXPECT_TRUE(window.chatReadLogo()->isVisible());
    // A notice without the showLogo key counts as false, so an empty one clears the dot.
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MsgReadNoti, {});
    EXPECT_FALSE(window.chatReadLogo()->isVisible());
}

// Over a tile the room's menu comes into the window; it goes 0.1 s after the pointer left the
// tile, or at once when the pointer left it from inside the menu. No menu while a hand is raised.
TEST_F(ToolWindowTest, ATileTakesTheRoomsMenuInAndLeavingHidesIt)
{
    QWidget stage;
    stage.setGeometry(0, 500, 1280, 105);
    auto *tile = new QWidget(&stage);
    tile->setGeometry(0, 0, 186, 105);
    auto *userless = new QWidget(&stage);
    userless->setGeometry(200, 0, 186, 105);
    QWidget menu;
    menu.hide();
    room.stage = &stage;
    // rosIndex() is the position in this list: tile is 0 and userless would be 1, with -1 for no
    // tile.
    room.rostrum = {tile, userless};
    room.tileUsers[tile] = 1;
    room.menu = &menu;
    // Docks the stage in the window, which also shows it. Before that the tile has no place in the
    // window that centreOf() could map to.
    window.isShowImageBorder(true);
    ASSERT_TRUE(tile->isVisible());

    // A tile whose user the class does not know offers no menu.
    window.mouseMovedAt(centreOf(userless));
    EXPECT_EQ(window.rosIndex(), -1);
    EXPECT_NE(menu.parentWidget(), &window);

    window.mouseMovedAt(centreOf(tile));
    EXPECT_EQ(menu.parentWidget(), &window);
    EXPECT_EQ(window.videoOperationView(), &menu);
    EXPECT_EQ(window.rosIndex(), 0);

    // The room shows it under the tile; the pointer goes elsewhere.
    menu.setGeometry(10, 300, 180, 40);
    menu.show();
    // The menu covers x 10 to 189 and y 300 to 339. That area must join the region, or the mouse
    // would pass through the menu.
    EXPECT_TRUE(window.inputRegion().contains(QPoint(20, 310)));
    window.mouseMovedAt(QPointF(720, 600));
    // The tile is let go at once, while the menu waits for the check so that the pointer can
    // travel from the tile to the menu.
    EXPECT_EQ(window.rosIndex(), -1);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(window.videoTimer()->isActive());
    window.refleshVideoPoint();
    EXPECT_FALSE(menu.isVisible());

    window.mouseMovedAt(centreOf(tile));
    menu.show();
    // With the pointer inside, at (100, 320), the check keeps the menu. The same move out that
    // needed a check above now hides it at once.
    window.mouseMovedAt(centreOf(&menu));
    window.refleshVideoPoint();
    EXPECT_TRUE(menu.isVisible());
    window.mouseMovedAt(QPointF(720, 600));
    EXPECT_FALSE(menu.isVisible());

    raiseAStudentsHand();
    window.mouseMovedAt(centreOf(tile));
    EXPECT_EQ(window.rosIndex(), -1);
    menu.setParent(nullptr);
    stage.setParent(nullptr);
}

// When a share ends the room takes its tile menu back into its own window. At the next share the
// pointer checks still find that menu, now through the screen, and a tile takes it in again.
TEST_F(ToolWindowTest, AMenuTheRoomTookBackIsFoundThroughTheScreen)
{
    QWidget stage;
    stage.setGeometry(0, 500, 1280, 105);
    auto *tile = new QWidget(&stage);
    tile->setGeometry(0, 0, 186, 105);
    QWidget roomWindow;
    roomWindow.setGeometry(0, 0, 800, 600);
    auto *menu = new QWidget(&roomWindow);
    menu->hide();
    room.stage = &stage;
    room.rostrum = {tile};
    room.tileUsers[tile] = 1;
    room.menu = menu;
    window.isShowImageBorder(true);
    window.mouseMovedAt(centreOf(tile));
    ASSERT_EQ(menu->parentWidget(), &window);

    // The share ended: the menu is the room's again, shown in the room's window.
    menu->setParent(&roomWindow);
    menu->setGeometry(300, 200, 180, 40);
    roomWindow.show();
    menu->show();
    // The menu now belongs to another window, so its place can be compared with the pointer only
    // by way of the screen. It covers x 300 to 479 and y 200 to 239 of roomWindow, so this point
    // lies outside and the menu must stay there.
    window.mouseMovedAt(QPointF(720, 300));
    EXPECT_EQ(window.rosIndex(), -1);
    EXPECT_EQ(menu->parentWidget(), &roomWindow);

    menu->hide();
    // The earlier take-over must not count as still in force: the same tile has to move the menu
    // in a second time.
    window.mouseMovedAt(centreOf(tile));
    EXPECT_EQ(window.rosIndex(), 0);
    EXPECT_EQ(menu->parentWidget(), &window);
    menu->setParent(&roomWindow);
    stage.setParent(nullptr);
}

// The tool bar's buttons drive the annotation window through the tool bar; the chat button opens
// the floating chat.
TEST_F(ToolWindowTest, TheToolBarButtonsDriveTheAnnotationWindow)
{
    AsAnnoWindow anno;
    window.setAnnoWindow(&anno);
    window.operView()->penButton()->click();
    EXPECT_EQ(anno.cursorStatus(), AsAnnoCode::Pen);
    EXPECT_EQ(shown(window.operView()->penButton()), "自由笔-选中");
    button(AsAnnoToolbar::EraserSlot)->click();
    EXPECT_EQ(anno.cursorStatus(), AsAnnoCode::Eraser);
    EXPECT_EQ(shown(button(AsAnnoToolbar::EraserSlot)), "橡皮-选中");
    button(AsAnnoToolbar::ChatSlot)->click();
    EXPECT_EQ(room.calls, QStringList({"showAsChatWindow"}));

    // Opening the pop-up marks the current pen's colour and width.
    window.mouseMovedAt(centreOf(window.operView()->penButton()));
    // The eraser is the tool in use here, yet opening the pop-up marks the pen's own values. After
    // a stop the colour tag is 0 instead.
    EXPECT_EQ(window.annoToolbar()->markedColorTag(), 1);
    EXPECT_EQ(window.annoToolbar()->markedWidthTag(), 1);
}
