#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "participants/EjectUserWindow.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A member of a class on the stand-in's embedded service, with a facade over its own client.
struct Member
{
    std::unique_ptr<RoomManager> facade;
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();

    Member(int64_t id, const char *name, const char *role)
    {
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        EXPECT_TRUE(facade->Init(pramox::makeLaunchCode(9090, id, name, role)));
        client->HeartBeat();
        EXPECT_TRUE(facade->Join());
        client->HeartBeat();
    }
};

class EjectUserWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pramox::resetService();
        teacher = std::make_unique<Member>(1, "王老师", "teacher");
        assistant = std::make_unique<Member>(2, "李老师", "assistant");
        student = std::make_unique<Member>(7, "小明", "student");
        pump();
    }
    void pump()
    {
        for (int i = 0; i < 5; ++i) {
            for (Member *m : {teacher.get(), assistant.get(), student.get()})
                m->client->HeartBeat();
        }
    }

    std::unique_ptr<Member> teacher, assistant, student;
};

} // namespace

TEST_F(EjectUserWindowTest, TheTypeChoosesQuestionAndButtons)
{
    EjectUserWindow window("EjectUserWindow", nullptr, teacher->facade.get());
    window.loadWindowIfNeeded();
    const int width = window.width();
    const int button = window.configureBtn()->width();
    const struct
    {
        int64_t type;
        const char *question;
        bool cancel;
        int confirmX;
    } cases[] = {
        {7, "您已下席，演示权已自动丢失", false, (width - button) / 2},
        {5, "确定要授予演示权吗？授予后演示权限将自动转移", true, width / 2 - button - 20},
        {7, "您已下席，演示权已自动丢失", false, (width - button) / 2},
        {6, "确定要抢夺其他用户的演示权吗？", true, width / 2 - button - 20},
        {42, "确定要抢夺其他用户的演示权吗？", true, width / 2 - button - 20}, // question kept
    };
    for (const auto &c : cases) {
        window.getTipTypeAbouTips(c.type);
        EXPECT_EQ(window.tipsTF()->text(), QString::fromUtf8(c.question)) << c.type;
        EXPECT_EQ(window.cancleBtn()->isVisibleTo(&window), c.cancel) << c.type;
        EXPECT_EQ(window.configureBtn()->x(), c.confirmX) << c.type;
        if (c.cancel) {
            EXPECT_EQ(window.cancleBtn()->x(), width / 2 + 20) << c.type;
        }
    }
}

TEST_F(EjectUserWindowTest, ConfirmingHandsThePresenterRightOver)
{
    ASSERT_TRUE(teacher->facade->RoomSetPresentor(1));
    pump();
    EjectUserWindow window("EjectUserWindow", nullptr, teacher->facade.get());
    QSignalSpy changed(&window, &EjectUserWindow::presenterChanged);
    QSignalSpy tips(&window, &EjectUserWindow::showTipsView);

    // Handed over by the presenter: the teacher hears whom it went to.
    window.showWindow();
    window.getEjectUser(2);
    window.getTipTypeAbouTips(5);
    window.clickEjectUserButton();
    pump();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<int64_t>(), 2);
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(tips[0][0].toString(), "演示权已移交给李老师(老师)");

    // Taken from another: no notice. Cancelling changes nothing.
    window.getEjectUser(7);
    window.getTipTypeAbouTips(6);
    window.clickCancleButton();
    pump();
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 2);
    window.clickEjectUserButton();
    pump();
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 7);
    EXPECT_EQ(tips.count(), 1);

    // Handed over by somebody who did not present: no notice either.
    window.getEjectUser(1);
    window.getTipTypeAbouTips(5);
    window.clickEjectUserButton();
    pump();
    EXPECT_EQ(teacher->facade->RoomGetPresentor(), 1);
    EXPECT_EQ(tips.count(), 1);
}
