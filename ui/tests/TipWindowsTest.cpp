/*
 * Shows the tip windows and the popover, clicks in them and checks what stays visible and which
 * callbacks ran. A tip window stays hidden until showWindow(), its buttons close it, and the same
 * object can be shown again. The popover takes over its content widget and is placed by a
 * rectangle in the coordinates of its anchor widget.
 */
#include "platform/Localized.h"
#include "ui/CommonTitleView.h"
#include "ui/CustomButton.h"
#include "ui/CustomPopOver.h"
#include "ui/CustomWindowController.h"
#include "ui/PhotoRemindWindowController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives a marker text when the window has no strip, so the comparison fails readably instead of on
// a null pointer.
QString titleOf(QWidget *window)
{
    auto *strip = window->findChild<CommonTitleView *>();
    return strip ? strip->titleLabel()->text() : QString("<no strip>");
}

} // namespace

TEST(CustomWindowControllerTest, ShowsTheTipUnderTheTitleAndClosesFromItsButton)
{
    CustomWindowController tip("CustomWindowController", "请先结束<屏幕共享>");
    EXPECT_EQ(tip.objectName(), "CustomWindowController");
    EXPECT_FALSE(tip.isWindowLoaded());
    EXPECT_FALSE(tip.isVisible());

    tip.showWindow();
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(titleOf(&tip), "提示");
    EXPECT_EQ(tip.textLabel()->text(), "请先结束<屏幕共享>");
    EXPECT_EQ(tip.textLabel()->textFormat(), Qt::PlainText);

    CustomButton *sure = tip.sureButton();
    EXPECT_EQ(sure->borderWidth(), 0);
    EXPECT_EQ(sure->storedAlignment(), Qt::AlignHCenter);
    EXPECT_TRUE(sure->textEnable());
    // The components are divided by 256, not 255, and QColor compares them in 16 bits: 47 / 256 is
    // stored as 12032, while QColor(47, 154, 255) holds 12079 and would not be equal.
    EXPECT_EQ(sure->backgroundColor(), QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 255 / 256.0f));
    EXPECT_EQ(sure->storedTextColor(), QColor(Qt::white));
    sure->setTextEnable(false);
    EXPECT_EQ(sure->backgroundColor(), QColor::fromRgbF(71 / 256.0f, 75 / 256.0f, 89 / 256.0f));
    EXPECT_EQ(sure->storedTextColor(), QColor::fromRgbF(120 / 256.0f, 123 / 256.0f, 128 / 256.0f));
    sure->setTextEnable(true);

    QTest::mouseClick(sure, Qt::LeftButton);
    EXPECT_FALSE(tip.isVisible());
}

TEST(PhotoRemindWindowControllerTest, ConfirmRunsTheBlockOnceDeclineOnlyCloses)
{
    PhotoRemindWindowController tip("PhotoRemindWindowController");
    int compressions = 0;
    tip.setCompressCallBack([&] { ++compressions; });
    tip.showWindow();
    EXPECT_EQ(titleOf(&tip), Localized::string("提示"));
    EXPECT_EQ(tip.notButton()->borderWidth(), 0);
    EXPECT_EQ(tip.notButton()->storedAlignment(), Qt::AlignHCenter);

    QTest::mouseClick(tip.notButton(), Qt::LeftButton);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(compressions, 0);

    // The same window is shown again after the decline, and the block set before the first showing
    // still applies.
    tip.showWindow();
    QTest::mouseClick(tip.sureButton(), Qt::LeftButton);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(compressions, 1);
}

TEST(PhotoRemindWindowControllerTest, ConfirmWithoutABlockOnlyCloses)
{
    PhotoRemindWindowController tip("PhotoRemindWindowController");
    tip.showWindow();
    QTest::mouseClick(tip.sureButton(), Qt::LeftButton);
    EXPECT_FALSE(tip.isVisible());
}

TEST(CustomPopOverTest, ColoursItsFrameOnlyWithAContent)
{
    CustomPopOver popover;
    const QColor dark = QColor::fromRgbF(56 / 256.0f, 59 / 256.0f, 66 / 256.0f);
    popover.setContentViewColor(dark);
    EXPECT_FALSE(popover.autoFillBackground());

    auto *content = new QLabel("网络详情");
    content->setFixedSize(120, 60);
    popover.setContentViewController(content);
    popover.setBehavior(CustomPopOver::SemiTransient);
    // Set again because the first call, made without a content, left the background unfilled.
    popover.setContentViewColor(dark);
    EXPECT_TRUE(popover.autoFillBackground());
    EXPECT_EQ(popover.palette().color(QPalette::Window), dark);
    // The popover is now the parent and deletes the content with itself, so the test must not.
    EXPECT_EQ(content->parentWidget(), &popover);

    QWidget bar;
    bar.setGeometry(100, 100, 400, 40);
    bar.show();
    // The rectangle is in the bar's coordinates and covers row 35 only, so the popover starts at
    // row 36.
    popover.showRelativeToRect(QRect(200, 35, 1, 1), &bar, Qt::BottomEdge);
    EXPECT_TRUE(popover.isShown());
    // Below the anchor, centred on it.
    EXPECT_EQ(popover.geometry().top(), bar.mapToGlobal(QPoint(200, 36)).y());
    // A popover of even width has its centre between two pixels and QRect::center() rounds, so one
    // pixel of difference is allowed.
    EXPECT_NEAR(popover.geometry().center().x(), bar.mapToGlobal(QPoint(200, 0)).x(), 1);
    popover.close();
    EXPECT_FALSE(popover.isShown());
}

// A transient popover closes on a press outside it, and that press still does what it was aimed
// at: the user's first click after a notice came up is not lost.
TEST(TipWindowsTest, APressOutsideATransientPopoverClosesItAndStillReachesItsButton)
{
    QWidget room;
    room.setGeometry(100, 100, 400, 300);
    auto *button = new QPushButton("聊天", &room);
    // Well away from the popover, which hangs under (20, 10) around a 120-wide content, so the
    // click hits the button and not the popover.
    button->setGeometry(300, 200, 80, 30);
    room.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));

    CustomPopOver popover;
    auto *content = new QLabel("录制中");
    content->setFixedSize(120, 60);
    popover.setContentViewController(content);
    popover.setBehavior(CustomPopOver::Transient);
    popover.showRelativeToRect(QRect(20, 10, 1, 1), &room, Qt::BottomEdge);
    // Without this stop, a popover that did not open would satisfy the later check that it has
    // closed.
    ASSERT_TRUE(popover.isShown());

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "the press that closed the popover did not reach the button";
    EXPECT_FALSE(popover.isShown());

    // A press inside it keeps it open.
    popover.showRelativeToRect(QRect(20, 10, 1, 1), &room, Qt::BottomEdge);
    QTest::mouseClick(content, Qt::LeftButton);
    EXPECT_TRUE(popover.isShown());
}
