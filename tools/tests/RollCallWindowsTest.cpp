#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/RollCallResultHeaderCell.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/RollCallTimeWindowController.h"
#include "tools/RollCallWindowController.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CustomButton.h"
#include "ui/Toast.h"
#include "ui/VxCircleProgressView.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

constexpr int32_t TeacherRole = 1;
constexpr int32_t AssistantRole = 4;
constexpr int32_t StudentRole = 0;

void setClass(const std::vector<std::tuple<int64_t, std::string, int32_t>> &users)
{
    ToolBoxDataManager::UserList list;
    for (const auto &[id, name, role] : users) {
        UserInfo info;
        info.m_userId = id;
        info.m_name = name;
        info.m_role = role;
        list.append(RoomUserInfo::userInfoWithData(&info));
    }
    ToolBoxDataManager::sharedInstance()->setUserList(list);
}

void signIn(int64_t userId)
{
    NotificationCenter::defaultCenter().postNotificationName(
        NotificationNames::receiveRollCallNotification, {{"userId", qlonglong(userId)}});
}

std::shared_ptr<RollCallDataModel> modelOf(int32_t duration)
{
    auto model = std::make_shared<RollCallDataModel>();
    model->setDuration(duration);
    return model;
}

class RollCallWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setClass({{1, "王老师", TeacherRole},
                  {12, "A", StudentRole},
                  {13, "B", StudentRole},
                  {2, "助教", AssistantRole},
                  {14, "C", StudentRole}});
    }
    void TearDown() override
    {
        ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
        store->setUserList({});
        store->setRollCallStart(false);
        store->setStuRollCalling(false);
    }
};

} // namespace

// The start button is enabled only once a duration is chosen; the chosen button turns blue and
// the others go back to grey. Closing without a started roll call ends it on this side.
TEST_F(RollCallWindowsTest, TheStartWindowChoosesADuration)
{
    ToolBoxDataManager::sharedInstance()->setRollCallStart(true);
    RollCallWindowController window;
    EXPECT_EQ(window.dataModel()->currentUserList().size(), 3);
    EXPECT_FALSE(window.startButton()->isEnabled());
    EXPECT_EQ(window.startButton()->text(), Localized::string("开始点名"));
    const QColor blue(47, 154, 255);
    const QColor grey(79, 84, 102);
    const struct
    {
        CustomButton *button;
        int32_t seconds;
    } cases[]
        = {{window.twentySButton(), 20}, {window.tenSButton(), 10}, {window.thirtySButton(), 30}};
    for (const auto &c : cases) {
        c.button->click();
        EXPECT_EQ(window.dataModel()->duration(), c.seconds);
        EXPECT_TRUE(window.startButton()->isEnabled());
        for (CustomButton *b :
             {window.tenSButton(), window.twentySButton(), window.thirtySButton()})
            EXPECT_EQ(b->layer().backgroundColor, b == c.button ? blue : grey) << c.seconds;
    }
    window.close();
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->rollCallStart());
}

// A start the class does not accept (here: no class joined) shows a toast and keeps the window
// open, with the flag still set and no completion.
TEST_F(RollCallWindowsTest, ARefusedStartShowsAToastAndStays)
{
    ToolBoxDataManager::sharedInstance()->setRollCallStart(true);
    RollCallWindowController window;
    int completed = 0;
    window.setCompleteCallBack([&](std::shared_ptr<RollCallDataModel>) { ++completed; });
    window.showWindow();
    window.tenSButton()->click();
    const int answer = window.dataModel()->startRollCall();
    ASSERT_NE(answer, 0);
    window.startButton()->click();
    const QStringList refusals{Localized::string("点名操作正在进行，请结束后再发起!"),
                               Localized::string("两次点名间隔不少于1分钟"),
                               Localized::string("点名失败!")};
    EXPECT_EQ(Toast::shared()->text(), answer >= 1 && answer <= 3 ? refusals.at(answer - 1) : "");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.rollCallContinue());
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->rollCallStart());
}

// A roll call of 10 s: 00:10 on opening, 00:01 after 9 ticks, the result at the 10th. B signs in
// twice, a teacher and an unknown user sign in: 1/3 and 33%. The result lists A and C; a
// sign-in after the result raises the figures but leaves the rows, and each row's chat button
// still reaches the student it names.
TEST_F(RollCallWindowsTest, TheProgressWindowCountsAndShowsTheUnsigned)
{
    RollCallTimeWindowController window("RollCallTimeWindowController", modelOf(10));
    window.showWindow();
    EXPECT_EQ(window.timerLabel()->text(), "00:10");
    EXPECT_TRUE(window.counting());
    EXPECT_TRUE(window.countDownView()->isVisible());
    EXPECT_FALSE(window.resultView()->isVisible());
    ASSERT_TRUE(window.windowCloseButton());
    EXPECT_FALSE(window.windowCloseButton()->isVisible());
    EXPECT_EQ(window.proView()->progressLineWidth(), 10);
    EXPECT_TRUE(window.proView()->isAnimating());
    EXPECT_EQ(window.signInNumLabel()->text(), "0/3");
    EXPECT_EQ(window.inClassRateLabel()->text(), "0%");

    for (const int64_t id : {13, 13, 1, 999})
        signIn(id);
    EXPECT_EQ(window.signInNumLabel()->text(), "1/3");
    EXPECT_EQ(window.inClassRateLabel()->text(), "33%");

    for (int tick = 0; tick < 9; ++tick)
        window.timerUpdateProgress();
    EXPECT_EQ(window.timerLabel()->text(), "00:01");
    EXPECT_FALSE(window.resultView()->isVisible());
    window.timerUpdateProgress();
    EXPECT_FALSE(window.counting());
    EXPECT_TRUE(window.resultView()->isVisible());
    EXPECT_FALSE(window.countDownView()->isVisible());
    EXPECT_TRUE(window.windowCloseButton()->isVisible());
    EXPECT_EQ(window.notSignArray(), QStringList({"A", "C"}));
    ASSERT_EQ(window.resTableView()->rowCount(), 2);
    EXPECT_EQ(window.resTableView()->item(1, 0)->text(), "C");
    EXPECT_EQ(window.resTableView()->horizontalHeaderItem(0)->text(),
              Localized::string("用户昵称"));

    signIn(12);
    EXPECT_EQ(window.signInNumLabel()->text(), "2/3");
    EXPECT_EQ(window.inClassRateLabel()->text(), "66%");
    EXPECT_EQ(window.resTableView()->rowCount(), 2);

    QList<int64_t> chats;
    window.dataModel()->setPrivateChat([&](const UserInfo &user) { chats.append(user.m_userId); });
    window.chatButton(0)->click();
    window.chatButton(1)->click();
    window.chatButtonClick(1000 + 2);
    window.chatButtonClick(1000 - 1);
    EXPECT_EQ(chats, QList<int64_t>({12, 14}));
}

// The close button hands NO to the close block, the call-again button YES; each once.
TEST_F(RollCallWindowsTest, ClosingTellsWhetherToCallAgain)
{
    for (const bool again : {false, true}) {
        RollCallTimeWindowController window("RollCallTimeWindowController", modelOf(10));
        QList<bool> closes;
        window.setWindowCloseCallBack([&](bool flag) { closes.append(flag); });
        window.showWindow();
        window.showResultView();
        if (again)
            window.reCallButton()->click();
        else
            window.windowCloseButton()->click();
        window.close();
        EXPECT_EQ(closes, QList<bool>({again}));
        EXPECT_FALSE(window.isVisible());
    }
}

// A class without students: 0/0, "0%" and an empty result.
TEST_F(RollCallWindowsTest, AClassWithoutStudents)
{
    setClass({{1, "王老师", TeacherRole}});
    RollCallTimeWindowController window("RollCallTimeWindowController", modelOf(1));
    EXPECT_EQ(window.signInNumLabel()->text(), "0/0");
    window.timerUpdateProgress();
    EXPECT_EQ(window.signInNumLabel()->text(), "0/0");
    EXPECT_EQ(window.inClassRateLabel()->text(), "0%");
    EXPECT_EQ(window.resTableView()->rowCount(), 0);
}

// The result header: its fill from one point above the frame to one point short of its bottom,
// the title 30 points in, grey.
TEST_F(RollCallWindowsTest, TheHeaderCellDraws)
{
    EXPECT_EQ(RollCallResultHeaderCell::headerRect(QRect(10, 20, 100, 28)), QRect(10, 19, 100, 29));
    EXPECT_EQ(RollCallResultHeaderCell::titleRect(QRect(10, 19, 100, 29)), QRect(40, 19, 100, 29));

    QTableWidget table(0, 1);
    auto *header = new RollCallResultHeaderCell(&table);
    table.setHorizontalHeader(header);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem("用户昵称"));
    QImage image(120, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    header->drawWithFrame(&painter, QRect(0, 1, 120, 28), 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 0), RollCallResultHeaderCell::fillColor());
    EXPECT_EQ(image.pixelColor(2, 28), RollCallResultHeaderCell::fillColor());
    EXPECT_EQ(image.pixelColor(2, 29), QColor(Qt::white));
    int grey = 0;
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 29; ++y)
            grey += image.pixelColor(x, y) != RollCallResultHeaderCell::fillColor() ? 1 : 0;
    }
    EXPECT_EQ(grey, 0) << "nothing is drawn in the 30 points before the title";
}

// The student's window: 00:10 on opening under a filling ring, 00:01 after 9 ticks, the missed
// dialog at the 10th; closing the window by hand neither signs in nor stops the count.
TEST_F(RollCallWindowsTest, TheSignInWindowCountsToTheMissedDialog)
{
    ToolBoxDataManager::sharedInstance()->setStuRollCalling(true);
    RollCallStuWindowController window("RollCallStuWindowController", modelOf(10));
    EXPECT_EQ(window.progressLabel()->text(), "00:10");
    EXPECT_TRUE(window.proView()->isAnimating());
    EXPECT_EQ(window.signInButton()->text(), Localized::string("签到"));
    window.close();
    EXPECT_FALSE(window.proView()->isAnimating());
    EXPECT_TRUE(window.counting());
    for (int tick = 0; tick < 9; ++tick)
        window.tick();
    EXPECT_EQ(window.progressLabel()->text(), "00:01");
    EXPECT_TRUE(window.counting());
    EXPECT_FALSE(window.failWindow());
    window.tick();
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->stuRollCalling());
    ASSERT_TRUE(window.failWindow());
    EXPECT_TRUE(window.failWindow()->isVisible());
    EXPECT_EQ(window.failWindow()->remindLabel()->text(),
              Localized::string("您错过了当次点名。下次请注意噢~"));
    window.failWindow()->sureButton()->click();
    EXPECT_FALSE(window.failWindow()->isVisible());
    window.clearSubwindows();
    EXPECT_FALSE(window.failWindow());
}
