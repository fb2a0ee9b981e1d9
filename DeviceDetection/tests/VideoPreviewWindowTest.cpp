#include "DeviceDetection/VideoPreviewWindow.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "platform/NotificationCenter.h"
#include "ui/DataConver.h"
#include "ui/GradientView.h"
#include "video/ShowVideoView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A floating window of 507 × 350 (its drag surface 501 × 344) over a room of known users, with
// a borrowed frame view and the room's menu and view.
struct FloatWorld
{
    std::map<int64_t, UserInfo> users;
    int64_t presenter = 0;
    QWidget home;
    QWidget *menu = new QWidget(&home);
    VideoPreviewWindow window{"VideoPreviewWindow", QRect(100, 80, 507, 350)};
    ShowVideoView *view = new ShowVideoView(nullptr, ShowVideoView::Drawing::Software);
    std::vector<int64_t> docked;
    std::vector<QRect> frames;
    std::vector<int64_t> menuLayouts;

    FloatWorld()
    {
        window.setUserLookup(
            [this](int64_t id) -> const UserInfo * {
                const auto found = users.find(id);
                return found == users.end() ? nullptr : &found->second;
            },
            [this] { return presenter; });
        window.setHandlers({[this](int64_t id) { docked.push_back(id); },
                            [this](const QRect &frame) { frames.push_back(frame); },
                            [this](int64_t id) { menuLayouts.push_back(id); }});
        menu->resize(180, 40);
        menu->hide();
        window.setOperationMenu(menu, &home);
        window.takeVideoView(view);
        window.setPreviewId(7);
        window.show();
    }

    void add(int64_t id, int32_t role, uint32_t status, int32_t clientType = 0)
    {
        UserInfo user;
        user.m_userId = id;
        user.m_name = "user " + std::to_string(id);
        user.m_role = role;
        user.m_status = status;
        user.m_clientType = clientType;
        users[id] = user;
    }

    void frame(int32_t width, int32_t height, int32_t length = -1)
    {
        std::vector<uint8_t> bytes(size_t(width) * height * 2, 0x80);
        window.OnVideoData4Render(
            width, height, 0, 1.0f, bytes.data(), length < 0 ? int32_t(bytes.size()) : length);
    }

    void send(QEvent::Type type, QPoint local, QPoint global, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window.floatView(), &event);
    }
};

} // namespace

// Frames fit the drag surface with their proportions kept: wide ones fill its width, tall ones
// its height; a frame of no size or shorter than its size changes nothing.
TEST(VideoPreviewWindowTest, FramesFitTheDragSurface)
{
    FloatWorld w;
    ASSERT_EQ(w.window.floatView()->size(), QSize(501, 344));
    const struct
    {
        int32_t width, height, length;
        QSizeF videoSize;
        QRect frame;
    } cases[] = {
        // 1280 / 4 = 320 is not less than 720 / 3 = 240: 501 wide, trunc(720 × 501 / 1280) high.
        {1280, 720, -1, {1280, 720}, QRect(0, 32, 501, 281)},
        {480, 640, -1, {480, 640}, QRect(122, 0, 258, 344)},
        {0, 640, 0, {480, 640}, QRect(122, 0, 258, 344)},
        {640, 480, 100, {480, 640}, QRect(122, 0, 258, 344)},
    };
    for (const auto &c : cases) {
        w.frame(c.width, c.height, c.length);
        EXPECT_EQ(w.window.videoSize(), c.videoSize) << c.width << "x" << c.height;
        EXPECT_EQ(w.view->geometry(), c.frame) << c.width << "x" << c.height;
    }
    w.window.resetPreviewFrame(0, 0);
    EXPECT_EQ(w.view->geometry(), QRect(122, 0, 258, 344));
}

// The level bar's width is the window's hundredth times the level; its end colour follows how
// much of the surface it covers.
TEST(VideoPreviewWindowTest, LevelBarWidthAndColour)
{
    FloatWorld w;
    const struct
    {
        uint16_t level;
        int width;
        const char *colour;
    } cases[] = {{50, 254, "FFBD24"}, {20, 101, "18BC6F"}, {40, 203, "74F352"}, {0, 0, "18BC6F"}};
    for (const auto &c : cases) {
        w.window.userAudioSpeakerLevel(c.level);
        EXPECT_EQ(w.window.speakLevelView()->width(), c.width) << c.level;
        EXPECT_EQ(w.window.speakLevelView()->height(), 2);
        EXPECT_EQ(w.window.speakLevelView()->geometry().bottom(), 343);
        EXPECT_EQ(w.window.speakLevelView()->endColor(), DataConver::getColor(c.colour)) << c.level;
    }
}

// The count notifications set the badge for the shown user only; a failed query shows "0". A
// one-digit count keeps the smallest badge, a long one widens it.
TEST(VideoPreviewWindowTest, CountBadge)
{
    FloatWorld w;
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.postNotificationName("GetThumsLabelNumber",
                                {{"result", 0}, {"userId", 7}, {"number", "3"}});
    EXPECT_EQ(w.window.favourNumber()->text(), "3");
    EXPECT_EQ(w.window.favourNumber()->width(), 20);
    EXPECT_EQ(w.window.favourView()->width(), 40);
    centre.postNotificationName("GetCurrentMedalNumber",
                                {{"result", 0}, {"userId", 8}, {"number", "5"}});
    EXPECT_EQ(w.window.favourNumber()->text(), "3");
    centre.postNotificationName("GetCurrentMedalNumber",
                                {{"result", 0}, {"userId", 7}, {"number", "1234567"}});
    EXPECT_GT(w.window.favourNumber()->width(), 21);
    EXPECT_EQ(w.window.favourView()->width(), w.window.favourNumber()->width() + 20);
    centre.postNotificationName("GetThumsLabelNumber",
                                {{"result", 1}, {"userId", 7}, {"number", "9"}});
    EXPECT_EQ(w.window.favourNumber()->text(), "0");
    EXPECT_EQ(w.window.favourView()->width(), 40);
}

// The marks follow the user's record: a student's hand and annotation right; a teacher never
// shows the annotation mark and keeps the hand mark as it was; the microphone of client types
// 16 to 18 reads its own bit; no camera shows the video-off picture.
TEST(VideoPreviewWindowTest, MarksFollowTheUsersRecord)
{
    FloatWorld w;
    w.add(7, 0, 0x8000 | 0x40000 | 0x2 | 0x4);
    w.add(1, 1, 0x2);
    w.add(17, 0, 0x2 | 0x4, 17);
    w.add(18, 0, 0x2 | 0x1000, 18);
    w.presenter = 1;
    w.window.setUserInfo(7);
    EXPECT_FALSE(w.window.handupImage()->isHidden());
    EXPECT_FALSE(w.window.annoImage()->isHidden());
    EXPECT_TRUE(w.window.presentorImage()->isHidden());
    EXPECT_EQ(w.window.userNameLabel()->text(), "user 7");
    EXPECT_EQ(VideoPreviewWindow::imageName(w.window.micImage()), "麦克风-开");
    EXPECT_EQ(VideoPreviewWindow::imageName(w.window.favourImage()), "列表10-1");

    w.window.setUserInfo(1);
    EXPECT_TRUE(w.window.annoImage()->isHidden());
    EXPECT_FALSE(w.window.handupImage()->isHidden());
    EXPECT_FALSE(w.window.presentorImage()->isHidden());
    EXPECT_EQ(VideoPreviewWindow::imageName(w.window.favourImage()), "点赞数");

    const struct
    {
        int64_t id;
        const char *mic;
    } mics[] = {{17, "麦克风-关"}, {18, "麦克风-开"}, {1, "麦克风-关"}};
    for (const auto &c : mics) {
        w.window.setUserInfo(c.id);
        EXPECT_EQ(VideoPreviewWindow::imageName(w.window.micImage()), c.mic) << c.id;
    }
    EXPECT_FALSE(w.window.isVideoStopped());

    w.users[7].m_status = 0x4;
    w.window.setUserInfo(7);
    EXPECT_TRUE(w.window.isVideoStopped());
    EXPECT_TRUE(w.view->isHidden());
    EXPECT_EQ(VideoPreviewWindow::imageName(w.window.cameraImage()), "默认视频关闭");
    w.window.onvideoLeave(7, 0);
    EXPECT_FALSE(w.window.isVideoStopped());
    EXPECT_FALSE(w.view->isHidden());
}

// A user who is not in the room shows by id, offline, with the video-off picture.
TEST(VideoPreviewWindowTest, AbsentUserShowsOffline)
{
    FloatWorld w;
    w.presenter = 42;
    w.window.setUserInfo(42);
    EXPECT_EQ(w.window.userNameLabel()->text(), "42");
    EXPECT_FALSE(w.window.offlineLabel()->isHidden());
    EXPECT_TRUE(w.window.presentorImage()->isHidden());
    EXPECT_TRUE(w.window.isVideoStopped());
    EXPECT_TRUE(w.window.colorView()->isHidden());
}

// A drag from inside the surface moves the window by the pointer's travel and reports each new
// frame; a drag from the edge band does not move it; a double click asks to dock the user.
TEST(VideoPreviewWindowTest, DragMovesAndDoubleClickDocks)
{
    FloatWorld w;
    const QPoint start = w.window.pos();
    w.send(QEvent::MouseButtonPress, {200, 150}, {500, 400}, Qt::LeftButton);
    EXPECT_EQ(w.window.floatView()->trackingMode(), 0);
    w.send(QEvent::MouseMove, {230, 140}, {530, 390}, Qt::LeftButton);
    w.send(QEvent::MouseMove, {240, 150}, {540, 400}, Qt::LeftButton);
    EXPECT_EQ(w.window.pos(), start + QPoint(40, 0));
    ASSERT_EQ(w.frames.size(), 2u);
    EXPECT_EQ(w.frames.back(), w.window.geometry());
    w.send(QEvent::MouseButtonRelease, {240, 150}, {540, 400}, Qt::NoButton);

    w.send(QEvent::MouseButtonPress, {2, 150}, {302, 400}, Qt::LeftButton);
    EXPECT_EQ(w.window.floatView()->trackingMode(), 1);
    w.send(QEvent::MouseMove, {52, 150}, {352, 400}, Qt::LeftButton);
    EXPECT_EQ(w.window.pos(), start + QPoint(40, 0));
    EXPECT_EQ(w.frames.size(), 2u);
    EXPECT_TRUE(w.docked.empty());

    w.send(QEvent::MouseButtonDblClick, {200, 150}, {500, 400}, Qt::LeftButton);
    EXPECT_EQ(w.docked, std::vector<int64_t>{7});
}

// The tile's frame view comes into the surface under the marks, and goes back into its tile at
// the tile's frame under the tile's overlay.
TEST(VideoPreviewWindowTest, FrameViewIsBorrowedAndGivenBack)
{
    FloatWorld w;
    EXPECT_EQ(w.view->parentWidget(), w.window.floatView());
    EXPECT_EQ(w.view->geometry(), w.window.colorView()->geometry());
    const QObjectList &children = w.window.floatView()->children();
    EXPECT_LT(children.indexOf(w.view), children.indexOf(w.window.presentorImage()));
    EXPECT_GT(children.indexOf(w.view), children.indexOf(w.window.colorView()));
    w.frame(640, 360);
    EXPECT_EQ(w.window.videoSize(), QSizeF(640, 360));

    QWidget tile;
    auto *below = new QWidget(&tile);
    auto *overlay = new QWidget(&tile);
    w.window.returnVideoView(&tile, QRect(0, 0, 160, 90), overlay);
    EXPECT_EQ(w.window.openGLView(), nullptr);
    EXPECT_EQ(w.view->parentWidget(), &tile);
    EXPECT_EQ(w.view->geometry(), QRect(0, 0, 160, 90));
    EXPECT_LT(tile.children().indexOf(w.view), tile.children().indexOf(overlay));
    EXPECT_GT(tile.children().indexOf(w.view), tile.children().indexOf(below));
    // Nothing borrowed: nothing to give back, and frames go nowhere.
    w.window.returnVideoView(&tile, QRect(0, 0, 10, 10));
    w.frame(320, 180);
    EXPECT_EQ(w.view->geometry(), QRect(0, 0, 160, 90));

    w.window.takeVideoView(w.view);
    EXPECT_EQ(w.window.videoSize(), QSizeF(0, 0));
    EXPECT_EQ(w.view->parentWidget(), w.window.floatView());
    EXPECT_EQ(w.window.releaseVideoView(), w.view);
    EXPECT_EQ(w.window.openGLView(), nullptr);
    EXPECT_EQ(w.window.releaseVideoView(), nullptr);
    w.window.takeVideoView(w.view);
}

// Over the video the window borrows the room's menu, laid out for the shown user along its bottom
// edge; off the video and off the menu it gives it back a moment later, at once when the pointer
// leaves the window; on the menu the menu stays.
TEST(VideoPreviewWindowTest, MenuIsBorrowedWhileThePointerIsOverTheVideo)
{
    FloatWorld w;
    w.window.mouseMoved({250, 170});
    ASSERT_TRUE(w.window.menuBorrowed());
    EXPECT_EQ(w.menuLayouts, std::vector<int64_t>{7}) << "the room lays its menu out for user 7";
    EXPECT_EQ(w.menu->geometry(), QRect((507 - 180) / 2, 350 - 40, 180, 40));

    // In the margin, off the menu: a hide check 0.1 s later.
    w.window.mouseMoved({1, 100});
    EXPECT_TRUE(w.window.hideTimerRunning());
    EXPECT_TRUE(w.window.menuBorrowed());
    w.window.refleshMousePoint();
    EXPECT_FALSE(w.window.menuBorrowed());
    EXPECT_EQ(w.menu->parentWidget(), &w.home);
    EXPECT_TRUE(w.menu->isHidden());

    // In the margin on the menu: it stays.
    w.window.mouseMoved({250, 170});
    w.window.mouseMoved({250, 349});
    EXPECT_TRUE(w.window.isInOperationView());
    w.window.isHidenSuspensionView();
    EXPECT_FALSE(w.window.menuBorrowed());
    EXPECT_FALSE(w.window.isInOperationView());

    w.window.mouseMoved({250, 170});
    w.window.mouseExited();
    EXPECT_FALSE(w.window.menuBorrowed());
    EXPECT_EQ(w.menu->parentWidget(), &w.home);
}
