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
#include <QTest>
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
    // A heart rises and then bursts; it is gone at the end of its burst.
    const int rise = (VxEmitterView::LifeMilliseconds + timer->interval() - 1) / timer->interval();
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
    // A heart starts at a third of its size and grows as it rises: a third of a second on.
    auto *timer = hearts->findChild<QTimer *>();
    ASSERT_TRUE(timer);
    for (int step = 0; step * timer->interval() < 330; ++step)
        emit timer->timeout({});
    EXPECT_GT(heartPixels(&room), 20);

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

// Names are cut to a display width by whole characters: half a unit below 128 and for blanks,
// one otherwise; a full-width character that would go half a unit past the width is left out.
TEST(ToolViewsTest, NamesAreShortenedByWholeCharacters)
{
    const struct
    {
        const char *name;
        const char *shown;
    } cases[] = {
        {"王小明同学好", "王小明同..."},
        {"abcd efgh", "abcd efg..."},
        {"abcdefgh", "abcdefgh"},
        {"王小明同", "王小明同"},
        {"a王小明同", "a王小明..."},
        {"ab😀😀😀c", "ab😀😀😀..."}, // a pair of surrogates is one character
        {"😀😀😀😀😀", "😀😀😀😀..."},
        {"abcdefg😀", "abcdefg..."},
        {"", ""},
    };
    MedalView medal;
    for (const auto &c : cases) {
        medal.setMedalViewProcess(QString::fromUtf8(c.name));
        EXPECT_EQ(medal.nameLabel()->text(), QString::fromUtf8(c.shown)) << c.name;
    }
    // Never half a pair.
    const QString cut = MedalView::VxSubstringToIndex(1.5, QString::fromUtf8("a😀😀"));
    EXPECT_EQ(cut, QStringLiteral("a"));
}

// The name and the message show from the 10th to the 21st step only.
TEST(ToolViewsTest, TheMedalShowsTheNameFromTheTenthToTheTwentyFirstStep)
{
    int64_t now = 10'000;
    MedalView::setClock([&] { return now; });
    MedalView medal;
    QTimer *frames = nullptr;
    for (QTimer *timer : medal.findChildren<QTimer *>())
        if (!timer->isSingleShot())
            frames = timer;
    ASSERT_TRUE(frames);
    medal.setMedalViewProcess("<b>小明</b>");
    EXPECT_EQ(medal.nameLabel()->textFormat(), Qt::PlainText);
    for (int step : {1, 9, 10, 15, 21, 22, 26}) {
        now = 10'000 + step * MedalView::FrameMilliseconds;
        emit frames->timeout({});
        const bool shown = step >= 10 && step <= 21;
        EXPECT_EQ(medal.nameLabel()->isVisibleTo(&medal), shown) << step;
        EXPECT_EQ(medal.textField()->isVisibleTo(&medal), shown) << step;
    }
    MedalView::setClock(nullptr);
}

// A burst of likes never piles up more than MaxHearts; the timer stops when all are gone.
TEST(ToolViewsTest, ABurstOfLikesStaysBounded)
{
    VxEmitterView hearts;
    for (int like = 0; like < 100; ++like)
        hearts.sendUpEmitter();
    EXPECT_EQ(hearts.heartCount(), VxEmitterView::MaxHearts);
    auto *timer = hearts.findChild<QTimer *>();
    for (int step = 0; step < 1000 && timer->isActive(); ++step)
        emit timer->timeout({});
    EXPECT_EQ(hearts.heartCount(), 0);
    EXPECT_FALSE(hearts.isAnimating());
}

namespace {

// The room as the tool box sees it: which tool it was asked to open.
struct RecordingToolHost : ToolBoxHost
{
    QStringList opened;
    void showVoteWindowController() override { opened << "vote"; }
    void showAnsCardWindowController() override { opened << "card"; }
    void showRollCallWindowController() override { opened << "rollcall"; }
    void showResponderView() override { opened << "responder"; }
    void showCountDownWindow() override { opened << "countdown"; }
    void showSelectWindowController() override { opened << "pick"; }
    void showLotteryWindowController() override { opened << "lottery"; }
    void showMsgWindow() override { opened << "broadcast"; }
    void showCollaborativeModeWindow() override { opened << "collaborative"; }
};

} // namespace

// Twelve buttons: a press colours the button's caption and opens the tool of its tag, a release
// colours it back; the bell, the blackboard and the red envelope open no window.
TEST(ToolViewsTest, EachToolBoxButtonOpensItsTool)
{
    RecordingToolHost host;
    QObject lifetime;
    ToolBoxView::setToolBoxHost(&host, &lifetime);
    ToolBoxView toolBox;
    toolBox.show();
    const char *expected[] = {"vote",
                              "card",
                              "rollcall",
                              "responder",
                              "countdown",
                              "pick",
                              "lottery",
                              nullptr,
                              "broadcast",
                              "collaborative",
                              nullptr,
                              nullptr};
    for (int tag = 0; tag < ToolBoxView::ButtonCount; ++tag) {
        host.opened.clear();
        HoverButton *button = toolBox.buttonWithTag(tag);
        ASSERT_TRUE(button) << tag;
        EXPECT_FALSE(button->image().isNull()) << tag;
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(toolBox.captionWithTag(tag)->styleSheet().contains("#2f9aff")) << tag;
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_TRUE(toolBox.captionWithTag(tag)->styleSheet().contains("#8f9399")) << tag;
        EXPECT_EQ(host.opened, expected[tag] ? QStringList{expected[tag]} : QStringList()) << tag;
    }
    // Without a room (it has gone) a press opens nothing and does no harm.
    ToolBoxView::setToolBoxHost(&host, nullptr);
    host.opened.clear();
    QTest::mousePress(toolBox.buttonWithTag(ToolBoxView::CardTag), Qt::LeftButton);
    EXPECT_TRUE(host.opened.isEmpty());
}
