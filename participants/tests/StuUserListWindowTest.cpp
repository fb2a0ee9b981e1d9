#include "participants/StuUserListWindow.h"
#include "participants/tests/ListEntries.h"
#include "participants/tests/ParticipantsClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "testsupport/TestWait.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// The student 小明's own list, in a class with the teacher, the assistant and a second student.
class StuUserListWindowTest : public ParticipantsClass
{
protected:
    void SetUp() override
    {
        ParticipantsClass::SetUp();
        second = std::make_unique<WatchingMember>(8, "小红", "student");
        settle();
        // 小明's room: his own user and seats.
        studentRoom = std::make_unique<ListRoom>(student->facade.get());
        studentRoom->setMine(7, student->facade->getMyUserInfo());
        window = std::make_unique<StuUserListWindow>(
            nullptr, studentRoom->access(), studentRoom.get());
        rebuild();
    }
    void TearDown() override
    {
        window.reset();
        studentRoom.reset();
        second.reset();
        ParticipantsClass::TearDown();
    }
    void rebuild()
    {
        pump();
        second->client->HeartBeat();
        UserListModel::UserList users;
        for (int64_t id : {7, 1, 8, 2})
            users.append(RoomUserInfo::userInfoWithData(student->record(id)));
        window->getUserListArray(users);
    }
    int rowOf(int64_t id) const
    {
        for (int row = 0; row < window->userList().size(); ++row) {
            if (window->userList().at(row)->userInfo()->m_userId == id)
                return row;
        }
        return -1;
    }

    std::unique_ptr<WatchingMember> second;
    std::unique_ptr<ListRoom> studentRoom;
    std::unique_ptr<StuUserListWindow> window;
};

} // namespace

// The device buttons act on the own row only, on the student's own devices; another's row does
// nothing to anybody.
TEST_F(StuUserListWindowTest, DeviceButtonsActOnTheOwnRowOnly)
{
    EXPECT_EQ(idsOf(window->userList()), (std::vector<int64_t>{1, 2, 7, 8}));
    const struct
    {
        int64_t row;
        UserListRow::Position button;
        uint32_t mine;
        uint32_t hers;
    } steps[] = {
        {8, UserListRow::MicrophoneButton, 0, 0},
        {1, UserListRow::CameraButton, 0, 0},
        {7, UserListRow::MicrophoneButton, UserStatus::MicrophoneOpen, 0},
        {7, UserListRow::CameraButton, UserStatus::MicrophoneOpen | UserStatus::CameraOpen, 0},
        {8, UserListRow::CameraButton, UserStatus::MicrophoneOpen | UserStatus::CameraOpen, 0},
        {7, UserListRow::MicrophoneButton, UserStatus::CameraOpen, 0},
    };
    constexpr uint32_t Devices = UserStatus::MicrophoneOpen | UserStatus::CameraOpen;
    for (const auto &step : steps) {
        window->pressRowElement(rowOf(step.row), step.button);
        // The own devices open once the desktop grants the permission.
        EXPECT_TRUE(TestWait::until([&] {
            rebuild();
            return (student->status(7) & Devices) == step.mine;
        })) << step.row
            << " " << step.button;
        EXPECT_EQ(second->status(8) & Devices, step.hers) << step.row << " " << step.button;
    }
}

// Private chat is offered on teacher-side rows, on other students' rows only where students may
// chat privately, and never on the own row; a press opens it with that participant.
TEST_F(StuUserListWindowTest, PrivateChatOnlyWhereAllowed)
{
    for (const bool allowed : {false, true}) {
        studentRoom->setAttendeePrivate(allowed);
        rebuild();
        const struct
        {
            int64_t id;
            bool offered;
        } rows[] = {{1, true}, {2, true}, {7, false}, {8, allowed}};
        for (const auto &r : rows) {
            const UserListRow &row = window->tableModel()->rowAt(rowOf(r.id));
            EXPECT_EQ(row.at(UserListRow::PrivateChatButton).shown, r.offered) << r.id << allowed;
        }
    }
    window->pressRowElement(rowOf(1), UserListRow::PrivateChatButton);
    window->pressRowElement(rowOf(7), UserListRow::PrivateChatButton);
    EXPECT_EQ(studentRoom->calls, (std::vector<std::string>{"privateChat=1"}));
}

// Counts start at 0 on every rebuild; medals reach student rows, likes teacher-side rows.
TEST_F(StuUserListWindowTest, CountsResetOnRebuildAndGoToTheirSide)
{
    const auto post = [](const char *name, int64_t id, const char *number) {
        NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(name),
            {{"result", 0}, {"number", number}, {"userId", QVariant::fromValue<qint64>(id)}});
    };
    post(NotificationNames::GetCurrentMedalNumber, 8, "4");
    post(NotificationNames::GetCurrentMedalNumber, 1, "9");
    post(NotificationNames::GetThumsLabelNumber, 1, "6");
    post(NotificationNames::GetThumsLabelNumber, 8, "9");
    const auto count = [this](int64_t id) {
        return window->tableModel()->rowAt(rowOf(id)).at(UserListRow::CountText).text;
    };
    EXPECT_EQ(count(8), "4");
    EXPECT_EQ(count(1), "6");
    EXPECT_EQ(count(7), "0");
    rebuild();
    EXPECT_EQ(count(8), "0");
    EXPECT_EQ(window->listNumberTF()->text(), "(4)");
    window->getUserListArray({});
    EXPECT_EQ(window->tableModel()->rowCount(), 0);
    EXPECT_EQ(window->listNumberTF()->text(), "(0)");
}

// A join, a change or a leave moves that one row to where a rebuild puts it; the other rows keep
// their counts, and only a new row asks the class for its count.
TEST_F(StuUserListWindowTest, OneParticipantMovesOneRow)
{
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(NotificationNames::GetCurrentMedalNumber),
        {{"result", 0}, {"number", "4"}, {"userId", QVariant::fromValue<qint64>(8)}});
    const auto count = [this](int64_t id) {
        return window->tableModel()->rowAt(rowOf(id)).at(UserListRow::CountText).text;
    };
    ASSERT_EQ(count(8), "4");
    UserListModel::UserList users;
    for (int64_t id : {7, 1, 8, 2})
        users.append(RoomUserInfo::userInfoWithData(student->record(id)));
    const auto replace = [&](int64_t id, const std::shared_ptr<RoomUserInfo> &entry) {
        for (auto &user : users) {
            if (user->userInfo()->m_userId == id)
                user = entry;
        }
    };
    const struct
    {
        const char *what;
        std::function<void()> change;
        int64_t id;
        int asks;
    } steps[] = {
        {"a student joins", [&] { users.append(listEntry(9, "小刚")); }, 9, 1},
        {"a teacher-side member joins", [&] { users.append(listEntry(3, "赵老师", 2)); }, 3, 1},
        {"a record changes",
         [&] {
             replace(8,
                     listEntry(8, "小红", 0, UserStatus::HasMicrophone | UserStatus::HandRaised));
         },
         8,
         0},
        {"a student turns teacher-side", [&] { replace(9, listEntry(9, "小刚", 2)); }, 9, 0},
        {"a teacher-side member leaves", [&] { users.removeAt(3); }, 2, 0},
        {"a student leaves", [&] { users.removeAt(0); }, 7, 0},
    };
    for (const auto &step : steps) {
        step.change();
        // Every answer asked for so far has come back.
        pump();
        const int asked = student->watcher->praiseAnswers;
        window->updateUserListArray(users, step.id);
        pump();
        EXPECT_EQ(student->watcher->praiseAnswers - asked, step.asks) << step.what;
        StuUserListWindow rebuilt(nullptr, studentRoom->access(), studentRoom.get());
        rebuilt.getUserListArray(users);
        EXPECT_EQ(idsOf(window->userList()), idsOf(rebuilt.userList())) << step.what;
        EXPECT_EQ(window->tableModel()->rowCount(), rebuilt.userList().size()) << step.what;
        EXPECT_EQ(window->listNumberTF()->text(), rebuilt.listNumberTF()->text()) << step.what;
        EXPECT_EQ(count(8), "4") << step.what;
    }
    EXPECT_EQ(window->tableModel()->rowAt(rowOf(8)).at(UserListRow::HandMark).image, "举手");
}
