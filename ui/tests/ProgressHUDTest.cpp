/*
 * Drives the progress overlay through its static factories and checks what it shows, where it lies
 * and how its picture turns. Each test puts a parent widget on the stack, and the overlay is made
 * as its child, so overlays still there go with the parent. The overlay lays itself out for the
 * parent's size when made, and after a resize it waits for updateFrame. Hiding it stops the
 * turning at once, but the object goes later, with the deferred deletions. Tests that send clicks
 * or count paintings first wait until the window is exposed.
 */
#include "platform/Localized.h"
#include "testsupport/PaintWatch.h"
#include "testsupport/TestWait.h"
#include "ui/ProgressHUD.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Asks whether the part would show if the overlay were shown. Plain isVisible would be false for
// every part in the tests that never show the parent.
bool shownIn(QWidget *part, QWidget *hud)
{
    return part->isVisibleTo(hud);
}

} // namespace

TEST(ProgressHUDTest, LayoutTable)
{
    // The table's frames, measured from the bottom edge, turned into screen coordinates.
    const ProgressHUD::Layout layout = ProgressHUD::layoutFor(QSize(800, 600));
    // Rows are turned over from the bottom edge: the picture's lower edge, 230 + 40 = 270 from the
    // top, is 330 above the bottom of 600. Columns are centred: (800 - 40) / 2 = 380.
    EXPECT_EQ(layout.imageView, QRect(380, 230, 40, 40));
    EXPECT_EQ(layout.textLabel, QRect(250, 290, 300, 20));
    EXPECT_EQ(layout.remindLabel, QRect(250, 340, 300, 20));
    EXPECT_EQ(layout.topView, QRect(285, 0, 230, 40));
    // The icon and label are placed inside the banner, not on the overlay. The label starts 5
    // after the icon's right edge (26 + 15 + 5 = 46) and ends at 225, within the banner's 230.
    EXPECT_EQ(layout.topIcon, QRect(26, 13, 15, 15));
    EXPECT_EQ(layout.topLabel, QRect(46, 12, 179, 16));
}

// Without any text the picture is the one part shown, and it turns from the start with no further
// call.
TEST(ProgressHUDTest, PictureOnlyOverlayCoversTheParent)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ProgressHUD *hud = ProgressHUD::HUDWithParentView(&parent);
    EXPECT_EQ(hud->parentWidget(), &parent);
    EXPECT_EQ(hud->geometry(), parent.rect());
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(shownIn(hud->imageView(), hud));
    EXPECT_FALSE(shownIn(hud->textLabel(), hud));
    EXPECT_FALSE(shownIn(hud->remindLabel(), hud));
    EXPECT_FALSE(shownIn(hud->topView(), hud));
    EXPECT_TRUE(hud->isTurning());
    EXPECT_EQ(hud->imageView()->geometry(), ProgressHUD::layoutFor(QSize(400, 300)).imageView);
}

// The banner says the top title it was given, whatever that is; without one there is no banner.
TEST(ProgressHUDTest, BannerSaysItsTopTitle)
{
    QWidget parent;
    parent.resize(400, 300);
    const QString titles[] = {Localized::string("网络不可用，请检查网络设置"),
                              QStringLiteral("课堂服务暂时无法连接"),
                              QStringLiteral("<b>不是标记</b>")};
    for (const QString &title : titles) {
        ProgressHUD *hud
            = ProgressHUD::HUDWithParentViewMessageTopTitle(&parent, "正在重新连接", title);
        EXPECT_TRUE(shownIn(hud->topView(), hud)) << title.toStdString();
        EXPECT_TRUE(shownIn(hud->textLabel(), hud));
        EXPECT_FALSE(shownIn(hud->remindLabel(), hud));
        EXPECT_EQ(hud->textLabel()->text(), "正在重新连接");
        EXPECT_EQ(hud->topLabel()->text(), title);
        // The banner keeps its width and is centred on the narrower parent: (400 - 230) / 2 = 85.
        EXPECT_EQ(hud->topView()->geometry(), QRect(85, 0, 230, 40));
        hud->hideProgressHUD();
    }

    ProgressHUD *quiet = ProgressHUD::HUDWithParentViewMessageTopTitle(&parent, "正在重新连接", "");
    EXPECT_FALSE(shownIn(quiet->topView(), quiet));
}

TEST(ProgressHUDTest, MessageAndReminderLinesArePlainText)
{
    QWidget parent;
    parent.resize(400, 300);
    ProgressHUD *hud
        = ProgressHUD::HUDWithParentViewMessageRemindMessage(&parent, "<b>上传中</b>", "请稍候");
    EXPECT_TRUE(shownIn(hud->textLabel(), hud));
    EXPECT_TRUE(shownIn(hud->remindLabel(), hud));
    EXPECT_FALSE(shownIn(hud->topView(), hud));
    // QLabel::text gives back the string as it was set in any format, so the text alone would not
    // tell whether the tags are shown as typed; the format does.
    EXPECT_EQ(hud->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(hud->textLabel()->text(), "<b>上传中</b>");
    EXPECT_EQ(hud->remindLabel()->text(), "请稍候");
}

TEST(ProgressHUDTest, SwallowsClicksUntilHidden)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *button = new QPushButton("under", &parent);
    button->setGeometry(10, 10, 100, 30);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, TestWait::deadlineMs()));
    QSignalSpy clicked(button, &QPushButton::clicked);
    // The button is a direct child of the window, so its geometry is already in window
    // coordinates; the centre is (59, 24).
    const QPoint target = button->geometry().center();

    QPointer<ProgressHUD> hud = ProgressHUD::HUDWithParentView(&parent);
    // The click goes to the window, not to the button, so that Qt looks up the widget lying on top
    // at that point. Sent to the button itself it would pass the overlay by.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(clicked.count(), 0);

    hud->hideProgressHUD();
    // The overlay is still alive here and can be asked; from the next call on, only the QPointer
    // may be looked at.
    EXPECT_FALSE(hud->isTurning());
    // Deferred deletions normally wait for the event loop. Asking for that event type by name
    // delivers them now, so the second click finds the button uncovered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hud.isNull());
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(clicked.count(), 1);
}

// All parts are placed again, also those hidden for this kind of overlay, such as the banner.
TEST(ProgressHUDTest, UpdateFrameCoversTheGrownParentAndKeepsTurning)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ProgressHUD *hud = ProgressHUD::HUDWithParentViewMessageRemindMessage(&parent, "a", "b");
    parent.resize(800, 600);
    EXPECT_EQ(hud->geometry(), QRect(0, 0, 400, 300)); // it does not follow by itself
    hud->updateFrame();
    const ProgressHUD::Layout layout = ProgressHUD::layoutFor(QSize(800, 600));
    EXPECT_EQ(hud->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(hud->imageView()->geometry(), layout.imageView);
    EXPECT_EQ(hud->textLabel()->geometry(), layout.textLabel);
    EXPECT_EQ(hud->remindLabel()->geometry(), layout.remindLabel);
    EXPECT_EQ(hud->topView()->geometry(), layout.topView);
    EXPECT_TRUE(hud->isTurning());
}

// The animation's time is set by hand, so no real time passes and the parent need not be shown.
TEST(ProgressHUDTest, PictureTurnsOnWithoutJumpingBack)
{
    QWidget parent;
    parent.resize(400, 300);
    ProgressHUD *hud = ProgressHUD::HUDWithParentView(&parent);
    auto *turning = hud->findChild<QVariantAnimation *>();
    ASSERT_NE(turning, nullptr);
    // Half a turn clockwise every half second, each half turn going on from the last one.
    for (int ms : {0, 250, 500, 750, 1250, 1750}) {
        turning->setCurrentTime(ms);
        // 180 degrees in 500 ms is 0.36 a millisecond: 250 gives 90, 750 gives 270, and 1250 gives
        // 450, which is 90 after a full turn. A second half turn that started again from 0 would
        // give 90 at 750.
        const double expected = std::fmod(ms * 180.0 / 500.0, 360.0);
        EXPECT_NEAR(std::fmod(turning->currentValue().toDouble(), 360.0), expected, 1e-6) << ms;
    }
}

namespace {

// A view as costly as live video: it fills itself and counts how often it is drawn.
class CountedView : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        // One flat colour, so that two pixels of the dimmed view can be compared wherever they
        // lie.
        QPainter(this).fillRect(rect(), QColor(0x20, 0x60, 0xC0));
    }
};

} // namespace

// Over a frozen backdrop the turning picture draws its square by itself: the view under the
// overlay is not drawn again for its steps, and the square looks like the dimmed view around it.
TEST(ProgressHUDTest, AFrozenBackdropKeepsTheViewUnderThePictureStill)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *video = new CountedView(&parent);
    video->setGeometry(parent.rect());
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, TestWait::deadlineMs()));
    ProgressHUD *hud = ProgressHUD::HUDWithParentView(&parent);
    EXPECT_FALSE(hud->isBackdropFrozen());
    hud->freezeBackdrop();
    EXPECT_TRUE(hud->isBackdropFrozen());
    ASSERT_TRUE(hud->isTurning());

    PaintWatch picture(hud->imageView());
    // The overlay's first drawing draws the view under it once.
    ASSERT_TRUE(TestWait::until([&] { return picture.paints >= 1; }));
    // Both counts start again after the first drawing, which has to draw the view once; what is
    // counted from here on comes from the steps.
    video->paints = 0;
    picture.paints = 0;
    ASSERT_TRUE(TestWait::until([&] { return picture.paints >= 4; }));
    EXPECT_EQ(video->paints, 0);

    // The grab draws the whole parent, the view included, so it has to come after the view's count
    // is checked.
    const QImage shown = parent.grab().toImage();
    const QRect square = hud->imageView()->geometry();
    // The overlay starts at the parent's corner, so the picture's geometry also fits the grabbed
    // image. A pixel just inside the square's corner, where the backdrop shows, is compared with
    // one 3 outside it.
    EXPECT_EQ(shown.pixelColor(square.topLeft() + QPoint(1, 1)),
              shown.pixelColor(square.topLeft() - QPoint(3, 3)));
    EXPECT_EQ(shown.pixelColor(square.bottomRight() - QPoint(1, 1)),
              shown.pixelColor(square.bottomRight() + QPoint(3, 3)));

    // Laid out again after a resize, it takes its backdrop anew.
    parent.resize(600, 400);
    // Nothing resizes the view with its parent, so it is done here, before updateFrame, to have
    // the view fill the parent when the backdrop is taken anew.
    video->setGeometry(parent.rect());
    hud->updateFrame();
    EXPECT_TRUE(hud->isBackdropFrozen());
    EXPECT_TRUE(hud->isTurning());
}

TEST(ProgressHUDTest, SecondOverlayStacksAboveTheFirst)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ProgressHUD *first = ProgressHUD::HUDWithParentView(&parent);
    ProgressHUD *second = ProgressHUD::HUDWithParentView(&parent);
    // childAt goes down to the deepest child at the point. Near the corner, away from the picture,
    // that is the overlay itself and not one of its parts.
    QWidget *top = parent.childAt(5, 5);
    EXPECT_EQ(top, second);
    EXPECT_NE(top, first);
}
