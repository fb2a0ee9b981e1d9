#include "participants/HandRaiseViewController.h"
#include "participants/HandupSeats.h"
#include "participants/SingleRemindWindowController.h"
#include "participants/StuUserListWindow.h"
#include "participants/UserListWindow.h"
#include "participants/tests/ParticipantsClass.h"
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestWait.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// What the participant windows show on a real screen (xcb): names a teacher can read and the
// pictures of the seat, filter and choice buttons, read back from the screen's pixels.

namespace {

using ScreenPictures::areaIn;
using ScreenPictures::onScreen;
using ScreenPictures::pixelsStandingOut;
using ScreenPictures::placeholderPixels;

// A room with two raised hands, one of them seated.
struct TwoHands : HandupSeats
{
    QList<std::shared_ptr<RoomUserInfo>> users;
    TwoHands()
    {
        const struct
        {
            int64_t id;
            const char *name;
        } hands[] = {{7, "小明"}, {9, "小刚"}};
        for (const auto &h : hands) {
            UserInfo record;
            record.m_userId = h.id;
            record.m_name = h.name;
            record.m_status = UserStatus::HandRaised;
            users.append(RoomUserInfo::userInfoWithData(&record));
        }
    }
    QList<std::shared_ptr<RoomUserInfo>> userListArray() const override { return users; }
    bool userWhoOnAsker(const UserInfo *user) const override { return user && user->m_userId == 9; }
    void userListWantGoRostrumOrAskView(const QVariantList &) override {}
};

void showAndSettle(QWidget &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    // Pictures and looks land with the queued layer updates.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A picture button shows a picture of the catalogue: lines that stand out, no placeholder.
void expectPicture(const QImage &screen, const QWidget &window, const QWidget &button)
{
    const QRect area = areaIn(window, button);
    EXPECT_GT(pixelsStandingOut(screen, area, 48), 6) << button.objectName().toStdString();
    EXPECT_EQ(placeholderPixels(screen, area), 0) << button.objectName().toStdString();
}

// A text label's strokes stand out clearly from what lies behind them.
void expectLegible(const QImage &screen, const QWidget &window, const QLabel &label)
{
    EXPECT_GT(pixelsStandingOut(screen, areaIn(window, label)), 10) << label.text().toStdString();
}

} // namespace

// Each row of the teacher's raised hands shows the student's name, legible on the pane, and a
// seat button with its picture.
TEST(ParticipantsScreenTest, TheRaisedHandsRowsShowNameAndSeatPicture)
{
    TwoHands seats;
    HandRaiseViewController pane(&seats);
    pane.resize(220, 260);
    pane.updateSeatInfos();
    showAndSettle(pane);
    ASSERT_EQ(pane.tableView()->count(), 2);
    const QImage screen = onScreen(pane);
    for (int row = 0; row < 2; ++row) {
        QWidget *cell = pane.tableView()->itemWidget(pane.tableView()->item(row));
        ASSERT_TRUE(cell);
        expectLegible(screen, pane, *cell->findChild<QLabel *>("nameLabel"));
        expectPicture(screen, pane, *cell->findChild<QAbstractButton *>("seatButton"));
    }
}

// The seat reminder's entries each show their choice mark.
TEST(ParticipantsScreenTest, TheSeatReminderShowsItsChoiceMarks)
{
    SingleRemindWindowController dialog;
    dialog.loadWindowIfNeeded();
    dialog.setUserSeatList({"甲", "乙"});
    showAndSettle(dialog);
    const QImage screen = onScreen(dialog);
    for (int index = 0; index < 2; ++index) {
        SingleRemindCellView *cell = dialog.cellOf(index);
        ASSERT_TRUE(cell);
        expectPicture(screen, dialog, *cell->selectButton());
        expectLegible(screen, dialog, *cell->nameLabel());
    }
}

namespace {

class ParticipantsListScreenTest : public ParticipantsClass
{};

} // namespace

// The teacher's list shows its two filter boxes with their pictures and their words.
TEST_F(ParticipantsListScreenTest, TheFilterBoxesShowTheirStateAndWords)
{
    UserListWindow window(nullptr, room->access(), room.get());
    showAndSettle(window);
    const QImage screen = onScreen(window);
    for (CustomButton *box : {window.displayMicUserBtn(), window.displayCamUserBtn()}) {
        expectPicture(screen, window, *box);
        const auto *words = window.findChild<QLabel *>(box->objectName() + "Label");
        ASSERT_TRUE(words) << box->objectName().toStdString();
        EXPECT_TRUE(words->isVisible());
        expectLegible(screen, window, *words);
    }
    // A press on the words works the box: its picture changes with the filter.
    const QImage before = onScreen(window);
    QTest::mouseClick(window.findChild<QLabel *>("displayMicUserBtnLabel"), Qt::LeftButton);
    showAndSettle(window);
    const QRect box = areaIn(window, *window.displayMicUserBtn());
    EXPECT_FALSE(window.model()->isShowNoMic());
    EXPECT_NE(onScreen(window).copy(box), before.copy(box));
}

// The student's list, shown by the tab bar directly, opens over the middle of the room window.
TEST_F(ParticipantsListScreenTest, TheStudentsListOpensOverTheMiddleOfTheRoom)
{
    QWidget roomWindow;
    roomWindow.setGeometry(200, 150, 1000, 700);
    auto *tabBar = new QWidget(&roomWindow);
    showAndSettle(roomWindow);
    ListRoom studentRoom(student->facade.get());
    studentRoom.setMine(7, student->facade->getMyUserInfo());
    auto *list = new StuUserListWindow(tabBar, studentRoom.access(), &studentRoom);
    showAndSettle(*list);
    EXPECT_LE(
        (list->frameGeometry().center() - roomWindow.frameGeometry().center()).manhattanLength(),
        4);
    delete list;
}
