#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/MedalView.h"
#include "tools/ResponderView.h"
#include "tools/StuResponderView.h"
#include "tools/ToolBoxView.h"
#include "tools/VxEmitterView.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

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

TEST(ToolViewsTest, MedalPlaysThenHidesAndAsksForTheThumbsView)
{
    MedalView medal;
    int posted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::GetCurrentThumsView, [&](const QVariantMap &) { ++posted; });
    medal.setMedalViewProcess("小明");
    EXPECT_FALSE(medal.isHidden());
    EXPECT_EQ(medal.receiverName(), "小明");
    ASSERT_TRUE(QTest::qWaitFor([&] { return medal.isHidden(); }, 4000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return hearts.heartCount() == 0; },
                                VxEmitterView::RiseMilliseconds * 2));
    EXPECT_FALSE(hearts.isAnimating());
}
