#include "chat/ChatDataManager.h"
#include "chat/ChatMainView.h"
#include "participants/UserListWindow.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "roomstate/SeatList.h"

namespace {

class RoomParticipantsTest : public RoomTest
{};

} // namespace

// The teacher's list opened from the tab bar acts through the room: the seat button seats and
// unseats the student (the row follows the echoed seat list), and the private chat button opens
// the chat panel on the private tab with the student.
TEST_F(RoomParticipantsTest, TheTeachersListActsThroughTheRoom)
{
    enter(1, "王老师", "teacher");
    openPeer(7, "小明", "student");
    settle();
    child->tabbarView()->showUserListWindow();
    UserListWindow *list = child->tabbarView()->userListWindow();
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_EQ(list->userList().size(), 2);
    const int row = list->model()->shownRowOf(7);
    ASSERT_EQ(row, 1);
    const auto seatImage
        = [&] { return list->tableModel()->rowAt(row).at(UserListRow::SeatButton).image; };
    EXPECT_EQ(seatImage(), "下席位");

    list->pressRowElement(row, UserListRow::SeatButton);
    ASSERT_TRUE(waitFor([&] { return SeatList::contains(room->askerIdStr(), 7); }));
    EXPECT_EQ(seatImage(), "列表2-1");
    list->pressRowElement(row, UserListRow::SeatButton);
    ASSERT_TRUE(waitFor([&] { return !SeatList::contains(room->askerIdStr(), 7); }));
    EXPECT_EQ(seatImage(), "下席位");

    list->pressRowElement(row, UserListRow::PrivateChatButton);
    EXPECT_TRUE(child->chatView()->isVisibleTo(child));
    ASSERT_TRUE(ChatDataManager::sharedInstanced()->priUserBean());
    EXPECT_EQ(ChatDataManager::sharedInstanced()->priUserBean()->userId(), 7);
}
