/*
 * Checks the dialog that picks a network line, the title picture that opens it and the text of the
 * network rates. Marking a row stays inside the dialog until the confirm button passes the choice
 * to RoomManager, so the tests compare the dialog's images with the line the library reports. The
 * dialogs delete themselves after closing, which the tests await through guarded pointers.
 */
#include "app/NetDetailViewController.h"
#include "app/NetSelectWindowController.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "room/CustomTitleView.h"
#include "testsupport/TestWait.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NetSelectTest : public ::testing::Test
{
protected:
    // RoomManager is shared by the whole process, so the service is reset both before and after a
    // test.
    void SetUp() override
    {
        pramox::resetService();
        ASSERT_TRUE(facade()->Init(pramox::makeLaunchCode(1001, 1, "T", "teacher")));
    }
    void TearDown() override { pramox::resetService(); }

    static RoomManager *facade() { return RoomManager::shareRoomManager(); }
    // Asks the library, not the dialog, and so shows what was really applied.
    static std::string currentLine()
    {
        std::string id;
        facade()->RoomIDCGetCurrent(id);
        return id;
    }
};

} // namespace

TEST_F(NetSelectTest, TheMarkMovesWithThePressedRowAndOnlyConfirmingSwitchesTheLine)
{
    ASSERT_TRUE(facade()->RoomIDCSetCurrent("backup"));
    QPointer<NetSelectWindowController> dialog = new NetSelectWindowController;
    dialog->showWindow();

    ASSERT_EQ(dialog->idcArray().size(), 2);
    EXPECT_EQ(dialog->currectIdcId(), "backup");
    // Row 0 is "local" and row 1 "backup"; "单选4" is the picture of the marked row.
    EXPECT_EQ(dialog->radioImageAt(0), "圆-默认");
    EXPECT_EQ(dialog->radioImageAt(1), "单选4");

    QTest::mouseClick(dialog->radioButtonAt(0), Qt::LeftButton);
    EXPECT_EQ(dialog->radioImageAt(0), "单选4");
    EXPECT_EQ(dialog->radioImageAt(1), "圆-默认");
    // Nothing reaches the library before the confirmation.
    EXPECT_EQ(currentLine(), "backup");

    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(currentLine(), "local");
    ASSERT_TRUE(TestWait::until([&] { return dialog.isNull(); }));
}

TEST_F(NetSelectTest, ClosingTheDialogAppliesNothing)
{
    QPointer<NetSelectWindowController> dialog = new NetSelectWindowController;
    dialog->showWindow();
    // Row 1 would be "backup", so a close that applied the mark would show below.
    dialog->selectIdc(1);
    dialog->close();
    EXPECT_EQ(currentLine(), "local");
    ASSERT_TRUE(TestWait::until([&] { return dialog.isNull(); }));
}

TEST_F(NetSelectTest, TheNetworkPictureOpensOneDialogWhileALineIsKnown)
{
    CustomTitleView title(QRect(0, 0, 1280, 30));
    int made = 0;
    title.setNetWindowFactory([&made] {
        ++made;
        auto *dialog = new NetSelectWindowController;
        dialog->showWindow();
        return dialog;
    });
    // The second click finds the first dialog still open, so the factory runs once.
    title.netImageClick();
    title.netImageClick();
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(title.netWindow());
    title.netWindow()->close();
    ASSERT_TRUE(TestWait::until([&] { return !title.netWindow(); }));

    // Without a connection the library names no line: the picture is inert.
    pramox::resetService();
    title.netImageClick();
    EXPECT_EQ(made, 1);
}

TEST(NetDetailTest, RatesShowInKilobitsWithTwoDecimals)
{
    NetDetailViewController detail;
    // Rates are divided by 1024: 2048 gives 2.00, and 512.5 gives 0.5005, shown as 0.50.
    detail.setnetWorkData(2048, 512.5);
    EXPECT_EQ(detail.upButton()->text(), "2.00kbps");
    EXPECT_EQ(detail.downButton()->text(), "0.50kbps");
    EXPECT_EQ(NetDetailViewController::rateText(0), "0.00kbps");
}
