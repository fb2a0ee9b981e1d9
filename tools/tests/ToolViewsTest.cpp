#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/MedalView.h"
#include "tools/ResponderView.h"
#include "tools/StuResponderView.h"
#include "tools/ToolBoxView.h"
#include "tools/VxEmitterView.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ToolViewsTest, ToolBoxTellsWhetherThePointerIsInsideAndHidesWhenItLeaves)
{
    ToolBoxView toolBox;
    QSignalSpy inside(&toolBox, &ToolBoxView::pointerInsideChanged);
    toolBox.show();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&toolBox, &enter);
    EXPECT_TRUE(toolBox.pointerInside());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&toolBox, &leave);
    EXPECT_FALSE(toolBox.pointerInside());
    EXPECT_TRUE(toolBox.isHidden());
    ASSERT_EQ(inside.size(), 2);
    EXPECT_TRUE(inside.at(0).at(0).toBool());
    EXPECT_FALSE(inside.at(1).at(0).toBool());
}

TEST(ToolViewsTest, ResponderPanelGoesBackToItsStartState)
{
    ResponderView panel;
    panel.show();
    panel.clickReponderButton();
    ASSERT_TRUE(panel.readyLabel());
    EXPECT_EQ(panel.readyLabel()->text(), "3");
    EXPECT_TRUE(panel.reResponderBtn()->isHidden());
    panel.listArray() << "7";
    panel.timeArray() << "1.25";
    panel.nameArray() << "小明";
    panel.creatCountDownTimer();
    EXPECT_EQ(panel.readyCount(), 3);

    panel.clickResResponder();
    EXPECT_TRUE(panel.listArray().isEmpty());
    EXPECT_TRUE(panel.timeArray().isEmpty());
    EXPECT_TRUE(panel.nameArray().isEmpty());
    EXPECT_FALSE(panel.reResponderBtn()->isHidden());

    panel.closeView();
    EXPECT_TRUE(panel.isHidden());
}

TEST(ToolViewsTest, StudentPanelShowsTheFirstResponderOrNobody)
{
    StuResponderView panel;
    panel.showStudentOrPanlistResView();
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.readyCount(), 3);

    panel.nameArray() << "<b>小明</b>(已离开)";
    panel.setSuccessId(7);
    panel.showFirstResponderUser();
    EXPECT_EQ(panel.resultLabel()->text(), "<b>小明</b>(已离开)");
    EXPECT_EQ(panel.resultLabel()->textFormat(), Qt::PlainText);

    panel.closeView();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.successId(), -1);
    panel.showFirstResponderUser();
    EXPECT_NE(panel.resultLabel()->text(), "<b>小明</b>(已离开)");
}

// The medal runs on a clock the test sets and on its two timers, which the test ticks.
TEST(ToolViewsTest, MedalPlaysThenHidesAndAsksForTheThumbsView)
{
    struct TestClock
    {
        int64_t now = 50'000;
        TestClock()
        {
            MedalView::setClock([this] { return now; });
        }
        ~TestClock() { MedalView::setClock(nullptr); }
    } testClock;
    MedalView medal;
    QTimer *frames = nullptr;
    QTimer *hiding = nullptr;
    for (QTimer *timer : medal.findChildren<QTimer *>())
        (timer->isSingleShot() ? hiding : frames) = timer;
    ASSERT_TRUE(frames && hiding);
    int posted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::GetCurrentThumsView, [&](const QVariantMap &) { ++posted; });
    medal.setMedalViewProcess("小明");
    EXPECT_FALSE(medal.isHidden());
    EXPECT_EQ(medal.receiverName(), "小明");
    EXPECT_EQ(medal.frame(), 0);
    EXPECT_EQ(frames->interval(), MedalView::FrameMilliseconds);
    EXPECT_EQ(hiding->interval(), MedalView::ShowMilliseconds);
    EXPECT_TRUE(frames->isActive() && hiding->isActive());

    // Each tick shows the frame of the time shown: a late tick catches up.
    const struct
    {
        int64_t shownMs;
        int frame;
        bool ticking;
    } ticks[] = {
        {100, 1, true},
        {199, 1, true},
        {750, 7, true},
        {2599, 25, true},
        {2600, 26, false},
    };
    for (const auto &t : ticks) {
        testClock.now = 50'000 + t.shownMs;
        emit frames->timeout({});
        EXPECT_EQ(medal.frame(), t.frame) << t.shownMs;
        EXPECT_EQ(frames->isActive(), t.ticking) << t.shownMs;
    }
    EXPECT_FALSE(medal.isHidden());
    EXPECT_EQ(posted, 0);

    testClock.now = 50'000 + MedalView::ShowMilliseconds;
    emit hiding->timeout({});
    EXPECT_TRUE(medal.isHidden());
    EXPECT_EQ(medal.frame(), MedalView::FrameCount - 1);
    EXPECT_EQ(posted, 1);
}

TEST(ToolViewsTest, HeartsRiseAndTheTimerStopsWhenAllAreGone)
{
    VxEmitterView hearts;
    EXPECT_FALSE(hearts.isAnimating());
    hearts.sendUpEmitter();
    hearts.sendUpEmitter();
    EXPECT_EQ(hearts.heartCount(), 2);
    EXPECT_TRUE(hearts.isAnimating());

    // The hearts rise on the view's own clock, one step a tick of its timer; the test ticks it.
    auto *timer = hearts.findChild<QTimer *>();
    ASSERT_TRUE(timer);
    ASSERT_GT(timer->interval(), 0);
    const int rise = (VxEmitterView::RiseMilliseconds + timer->interval() - 1) / timer->interval();
    for (int step = 1; step < rise; ++step)
        emit timer->timeout({});
    EXPECT_EQ(hearts.heartCount(), 2);
    EXPECT_TRUE(hearts.isAnimating());
    emit timer->timeout({});
    EXPECT_EQ(hearts.heartCount(), 0);
    EXPECT_FALSE(hearts.isAnimating());
}

namespace {

// Pixels of the hearts' pink in a picture of the widget and its shown children.
int heartPixels(QWidget *widget)
{
    const QImage picture = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.red() > 180 && colour.green() < 140 && colour.blue() < 160)
                ++count;
        }
    }
    return count;
}

} // namespace

// Praise is seen: the view over the room shows while its hearts rise, and hides with its timer
// stopped when the last has gone.
TEST(ToolViewsTest, HeartsShowOverTheRoomOnlyWhileTheyRise)
{
    QWidget room;
    room.resize(300, 400);
    QPalette dark = room.palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x22, 0x28));
    room.setPalette(dark);
    room.setAutoFillBackground(true);
    auto *hearts = new VxEmitterView(&room);
    room.show();
    EXPECT_FALSE(hearts->isVisible());
    EXPECT_EQ(heartPixels(&room), 0);

    hearts->sendUpEmitter();
    EXPECT_TRUE(hearts->isVisible());
    EXPECT_GT(heartPixels(&room), 20);

    auto *timer = hearts->findChild<QTimer *>();
    ASSERT_TRUE(timer);
    while (timer->isActive() && hearts->heartCount() > 0)
        emit timer->timeout({});
    EXPECT_EQ(hearts->heartCount(), 0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(hearts->isVisible());
    EXPECT_EQ(heartPixels(&room), 0);

    // The next praise shows it again.
    hearts->sendUpEmitter();
    EXPECT_TRUE(hearts->isVisible());
    EXPECT_TRUE(timer->isActive());
}
