#include "platform/Localized.h"
#include "tools/ResponderView.h"
#include "tools/StuResponderView.h"
#include "tools/ToolBoxDataManager.h"

#include <gtest/gtest.h>

namespace {

class ResponderViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ToolBoxDataManager::UserList list;
        for (const auto &[id, role] : {std::pair{1, 1}, {12, 0}, {13, 0}}) {
            UserInfo info;
            info.m_userId = id;
            info.m_name = "u" + std::to_string(id);
            info.m_role = role;
            list.append(RoomUserInfo::userInfoWithData(&info));
        }
        ToolBoxDataManager::sharedInstance()->setUserList(list);
    }
    void TearDown() override { ToolBoxDataManager::sharedInstance()->setUserList({}); }
};

} // namespace

// The teacher's panel: a white ring over the card's disc, empty until the third ready tick
// starts its 9 s fill; it goes when every counted student has answered, which ends the turn;
// the next turn makes a new one, and closing the panel removes it.
TEST_F(ResponderViewTest, TheTeachersRingRunsTheAnsweringTime)
{
    ResponderView panel;
    panel.show();
    panel.setProgressView();
    VxCircleProgressView *ring = panel.progressView();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->geometry(), panel.backImageView()->geometry());
    EXPECT_EQ(ring->ringStrokeColor(), QColor(Qt::white));
    EXPECT_EQ(ring->strokeEnd(), 0);
    EXPECT_FALSE(panel.readyView()->isVisible());
    EXPECT_FALSE(panel.waitView()->isVisible());

    panel.clickReponderButton();
    panel.creatCountDownTimer();
    EXPECT_TRUE(panel.readyView()->isVisible());
    EXPECT_EQ(panel.readyLabel()->text(), "3");
    panel.prepareForTheCountdown();
    EXPECT_EQ(panel.readyLabel()->text(), "2");
    panel.prepareForTheCountdown();
    EXPECT_EQ(panel.readyLabel()->text(), "1");
    EXPECT_FALSE(ring->isAnimating());
    panel.prepareForTheCountdown();
    EXPECT_FALSE(panel.readyView()->isVisible());
    EXPECT_TRUE(panel.waitView()->isVisible());
    EXPECT_EQ(panel.waitCountLabel()->text(), "0/2");
    EXPECT_TRUE(panel.isAnswering());
    EXPECT_EQ(panel.progressView(), ring);
    EXPECT_TRUE(ring->isAnimating());
    EXPECT_EQ(ring->duration(), 9.0);

    panel.listArray() << "12";
    panel.publishFistResponder(false);
    EXPECT_EQ(panel.waitCountLabel()->text(), "1/2");
    EXPECT_TRUE(panel.progressView());
    panel.listArray() << "13";
    panel.publishFistResponder(false);
    EXPECT_FALSE(panel.progressView());
    EXPECT_FALSE(panel.isAnswering());
    EXPECT_TRUE(panel.resultView()->isVisible());

    // The next turn, run out by its time: the ring stays, empty, for the turn after.
    panel.clickResResponder();
    panel.clickReponderButton();
    ASSERT_TRUE(panel.progressView());
    for (int tick = 0; tick < 3; ++tick)
        panel.prepareForTheCountdown();
    ring = panel.progressView();
    panel.endAnswering();
    ASSERT_EQ(panel.progressView(), ring);
    EXPECT_FALSE(ring->isAnimating());
    EXPECT_EQ(ring->strokeEnd(), 0);
    EXPECT_TRUE(panel.noResultLabel()->isVisible());

    panel.closeView();
    EXPECT_FALSE(panel.progressView());
}

// The student's panel: its ring fills from the third ready tick; the no-result view empties it,
// a shown winner removes it, and the next ready count makes it again.
TEST_F(ResponderViewTest, TheStudentsRingFollowsTheTurn)
{
    StuResponderView panel;
    panel.resize(400, 300);
    panel.showStudentOrPanlistResView();
    VxCircleProgressView *ring = panel.progressView();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->geometry(), panel.stuBackImageView()->geometry());
    EXPECT_EQ(ring->strokeEnd(), 0);
    for (int tick = 0; tick < 2; ++tick)
        panel.prepareForTheCountdown();
    EXPECT_FALSE(ring->isAnimating());
    panel.prepareForTheCountdown();
    EXPECT_TRUE(panel.countDownBtn()->isVisible());
    EXPECT_TRUE(ring->isAnimating());

    panel.setSuccessId(0);
    panel.showFirstResponderUser();
    EXPECT_EQ(panel.progressView(), ring);
    EXPECT_FALSE(ring->isAnimating());
    EXPECT_EQ(ring->strokeEnd(), 0);

    panel.closeView();
    EXPECT_FALSE(panel.progressView());
    panel.showStudentOrPanlistResView();
    ASSERT_TRUE(panel.progressView());
    for (int tick = 0; tick < 3; ++tick)
        panel.prepareForTheCountdown();
    panel.nameArray() << "小红(已离开)";
    panel.setSuccessId(13);
    EXPECT_TRUE(panel.showFirstResponderUser());
    EXPECT_FALSE(panel.progressView());
    EXPECT_TRUE(panel.resultLabel()->isVisible());
}

// A winner the class no longer knows (here: no class at all) is named from the recorded answer
// with the drop text, and a one-button notice says that the seat failed; the tip view's close
// button hides the tip.
TEST_F(ResponderViewTest, AWinnerWhoLeftGetsTheSeatFailedNotice)
{
    ResponderView panel;
    panel.show();
    panel.clickReponderButton();
    for (int tick = 0; tick < 3; ++tick)
        panel.prepareForTheCountdown();
    panel.listArray() << "12";
    panel.timeArray() << "1.00";
    panel.nameArray() << "u12(已离开)";
    panel.endAnswering();
    EXPECT_TRUE(panel.nameLbel()->text().startsWith("u12("));
    ASSERT_TRUE(panel.remindWindowController());
    EXPECT_TRUE(panel.remindWindowController()->isVisible());
    EXPECT_EQ(panel.remindWindowController()->textLabel()->text(), Localized::string("上席失败"));

    panel.tipView()->show();
    panel.findChild<QPushButton *>("tipCloseBtn")->click();
    EXPECT_FALSE(panel.tipView()->isVisible());
}
