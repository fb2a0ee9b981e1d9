#include "bridge/tests/RecordingWorld.h"
#include "participants/EjectUserWindow.h"
#include "participants/ParticipantActions.h"
#include "participants/UserListWindow.h"
#include "participants/tests/ListEntries.h"
#include "participants/tests/ParticipantsClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

class ParticipantActionsTest : public ParticipantsClass
{
protected:
    void SetUp() override
    {
        ParticipantsClass::SetUp();
        ASSERT_TRUE(teacher->facade->SetPraiseInfo(PraiseType::Medal, 100));
        settle();
        window = std::make_unique<UserListWindow>(nullptr, room->access(), room.get());
        refresh();
    }
    void TearDown() override
    {
        window.reset();
        ParticipantsClass::TearDown();
    }
    // The class settles; the list takes the records and the seat lists as the room would hand
    // them over, and the praise count of each student as the stage would post it.
    void refresh()
    {
        settle();
        UserListModel::UserList users;
        for (int64_t id : {1, 2, 7}) {
            if (const UserInfo *user = teacher->record(id))
                users.append(RoomUserInfo::userInfoWithData(user));
        }
        window->getUserListArray(users);
        teacher->facade->GetPraiseInfo(PraiseType::Medal, 7);
        settle();
        NotificationCenter::defaultCenter().postNotificationName(
            NotificationNames::GetCurrentMedalNumber,
            {{"result", 0},
             {"number", QString::number(teacher->watcher->medals[7])},
             {"userId", QVariant::fromValue<qint64>(7)}});
        NotificationCenter::defaultCenter().postNotificationName(
            NotificationNames::TeacherSeatUpdate);
    }
    int rowOf(int64_t userId) const { return window->model()->shownRowOf(userId); }
    void press(int64_t userId, UserListRow::Position position)
    {
        window->pressRowElement(rowOf(userId), position);
        refresh();
    }

    std::unique_ptr<UserListWindow> window;
};

} // namespace

// Each row button, pressed in turn for the student, and what the student then sees of itself.
TEST_F(ParticipantActionsTest, RowActionsAndWhatTheStudentSees)
{
    const auto mine = [this](uint32_t bit) { return (student->status(7) & bit) != 0; };
    const struct
    {
        const char *what;
        UserListRow::Position button;
        std::function<bool()> seen;
    } steps[] = {
        {"seated",
         UserListRow::SeatButton,
         [&] { return student->watcher->texts[RoomDataKeys::AttendeVideoSeat] == "7"; }},
        {"microphone opened",
         UserListRow::MicrophoneButton,
         [&] { return mine(UserStatus::MicrophoneOpen); }},
        {"camera opened", UserListRow::CameraButton, [&] { return mine(UserStatus::CameraOpen); }},
        {"microphone closed",
         UserListRow::MicrophoneButton,
         [&] { return !mine(UserStatus::MicrophoneOpen); }},
        {"a medal", UserListRow::GiveMedalButton, [&] { return teacher->watcher->medals[7] == 1; }},
        {"annotation right",
         UserListRow::AnnotationButton,
         [&] { return mine(UserStatus::AnnotationRight); }},
        {"chat banned", UserListRow::ChatButton, [&] { return mine(UserStatus::ChatBanned); }},
        {"chat allowed", UserListRow::ChatButton, [&] { return !mine(UserStatus::ChatBanned); }},
        {"medal taken",
         UserListRow::TakeMedalButton,
         [&] { return teacher->watcher->medals[7] == 0; }},
        {"unseated, the right gone with the seat",
         UserListRow::SeatButton,
         [&] {
             return student->watcher->texts[RoomDataKeys::AttendeVideoSeat].empty()
                    && !mine(UserStatus::AnnotationRight);
         }},
    };
    for (const auto &step : steps) {
        press(7, step.button);
        EXPECT_TRUE(step.seen()) << step.what;
    }
    // Unseated, the camera and annotation buttons show as unavailable and do nothing.
    const UserListRow &row = window->tableModel()->rowAt(rowOf(7));
    EXPECT_EQ(row.at(UserListRow::CameraButton).image, "摄像头-不可用");
    EXPECT_EQ(row.at(UserListRow::AnnotationButton).image, "标注-不可用");
    const uint32_t before = student->status(7);
    press(7, UserListRow::CameraButton);
    press(7, UserListRow::AnnotationButton);
    EXPECT_EQ(student->status(7), before);
    EXPECT_EQ(room->calls, (Calls{"seat=7", "getoffAsker=7", "offAskView="}));
}

// At a count of 0 the take-medal button is off; the class never holds a negative count.
TEST_F(ParticipantActionsTest, NoMedalIsTakenBelowZero)
{
    const UserListRow &row = window->tableModel()->rowAt(rowOf(7));
    EXPECT_EQ(row.at(UserListRow::CountText).text, "0");
    EXPECT_FALSE(row.at(UserListRow::TakeMedalButton).enabled);
    press(7, UserListRow::TakeMedalButton);
    // Asked directly, the class keeps the count at 0 and a later medal counts from there.
    ASSERT_TRUE(teacher->facade->SendPraiseBatch(PraiseType::Medal, 7, "小明", "", 0xFFFFFFFFu));
    refresh();
    EXPECT_EQ(teacher->watcher->medals[7], 0u);
    press(7, UserListRow::GiveMedalButton);
    EXPECT_EQ(teacher->watcher->medals[7], 1u);
    EXPECT_TRUE(window->tableModel()->rowAt(rowOf(7)).at(UserListRow::TakeMedalButton).enabled);
}

// Taking the presenter off a seat clears the presenter before the seat list is written; a teacher
// leaves the teacher seat by the user id, with or without a tile, and the last one empties it.
TEST_F(ParticipantActionsTest, ThePresenterIsClearedBeforeTheSeatListIsWritten)
{
    teacher->facade->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, "7");
    teacher->facade->RoomSetDataKey(RoomDataKeys::TeacherVideoSeat, "2");
    teacher->facade->RoomSetPresentor(7);
    refresh();
    student->watcher->seen.clear();
    press(7, UserListRow::SeatButton);
    EXPECT_EQ(student->watcher->seen, (Calls{"presenter=0", "attende_video_seat="}));

    teacher->facade->RoomSetPresentor(2);
    refresh();
    student->watcher->seen.clear();
    room->calls.clear();
    press(2, UserListRow::SeatButton);
    EXPECT_EQ(student->watcher->seen, (Calls{"presenter=0", "teacher_video_seat="}));
    EXPECT_EQ(room->calls, (Calls{"getoffRostrum=2", "resetPresentor"}));
}

// All off with a filter on: every seated student of the whole list takes its own steps (the
// right withdrawn, off the stage, reported), then the interactive seat list is emptied.
TEST_F(ParticipantActionsTest, AllOffWithAFilterOnTakesEverySeatedStudentOff)
{
    auto second = std::make_unique<WatchingMember>(8, "小红", "student");
    teacher->facade->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, "7,8");
    for (int64_t id : {7, 8})
        teacher->facade->RoomSetAnnoPri(id);
    settle();
    second->client->HeartBeat();
    // The list knows 小红 without a microphone: the filter hides her row.
    UserListModel::UserList users;
    for (int64_t id : {1, 7, 8}) {
        auto entry = RoomUserInfo::userInfoWithData(teacher->record(id));
        if (id == 8) {
            UserInfo copy = *teacher->record(id);
            copy.m_status &= ~UserStatus::HasMicrophone;
            entry = RoomUserInfo::userInfoWithData(&copy);
        }
        users.append(entry);
    }
    window->getUserListArray(users);
    window->model()->isDisplayWithoutMicUsr();
    ASSERT_EQ(idsOf(window->model()->shownList()), (std::vector<int64_t>{1, 7}));
    room->calls.clear();
    window->alltakeoffBtn()->click();
    settle();
    second->client->HeartBeat();
    EXPECT_EQ(room->calls, (Calls{"getoffAsker=7", "getoffAsker=8"}));
    EXPECT_EQ(student->watcher->texts[RoomDataKeys::AttendeVideoSeat], "");
    EXPECT_FALSE(student->status(7) & UserStatus::AnnotationRight);
    EXPECT_FALSE(second->status(8) & UserStatus::AnnotationRight);
}

// All on is enabled while fewer than nine seats are taken or pending; all off while a shown
// student sits; with every shown student seated all on is off.
TEST_F(ParticipantActionsTest, TheAllButtonsFollowTheSeatCounts)
{
    const struct
    {
        QString rostrum;
        QString asker;
        bool allOn;
        bool allOff;
    } cases[] = {
        {"", "", true, false},
        {QString(), QString(), true, false},
        {"1", "11,12,13,14,15,16,17", true, false},
        {"1", "11,12,13,14,15,16,17,18", false, true},
        {"1,2", "7,11,12,13,14,15,16", false, true},
        {"", "7", false, true},
        {"", "7,11", false, true},
    };
    for (const auto &c : cases) {
        room->setSeats(c.rostrum, c.asker);
        window->updateAskersOnOffStatus();
        EXPECT_EQ(window->alltakeonBtn()->isEnabled(), c.allOn)
            << c.rostrum.toStdString() << "|" << c.asker.toStdString();
        EXPECT_EQ(window->alltakeoffBtn()->isEnabled(), c.allOff)
            << c.rostrum.toStdString() << "|" << c.asker.toStdString();
    }
    // An empty list: neither.
    window->getUserListArray({});
    room->setSeats("", "");
    window->updateAskersOnOffStatus();
    EXPECT_FALSE(window->alltakeonBtn()->isEnabled());
    EXPECT_FALSE(window->alltakeoffBtn()->isEnabled());
    EXPECT_EQ(window->listNumberTF()->text(), "(0)");
}

// A playing media file keeps a closed microphone closed; closing still works.
TEST_F(ParticipantActionsTest, AMediaFileKeepsMicrophonesClosed)
{
    ASSERT_TRUE(teacher->facade->SetLodRunning());
    refresh();
    press(7, UserListRow::MicrophoneButton);
    EXPECT_FALSE(student->status(7) & UserStatus::MicrophoneOpen);
    ASSERT_TRUE(teacher->facade->ClearAsLodRunning());
    press(7, UserListRow::MicrophoneButton);
    ASSERT_TRUE(student->status(7) & UserStatus::MicrophoneOpen);
    ASSERT_TRUE(teacher->facade->SetLodRunning());
    press(7, UserListRow::MicrophoneButton);
    EXPECT_FALSE(student->status(7) & UserStatus::MicrophoneOpen);
}

// The eject asks first; confirmed, a seated student leaves the seat with its own steps, then the
// student is ejected and told why.
TEST_F(ParticipantActionsTest, EjectingAskesThenTakesTheSeatThenEjects)
{
    teacher->facade->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, "7");
    teacher->facade->RoomSetAnnoPri(7);
    teacher->facade->RoomSetPresentor(7);
    room->previewShown = true;
    refresh();
    student->watcher->seen.clear();
    window->pressRowElement(rowOf(7), UserListRow::EjectButton);
    EjectUserWindow *dialog = window->ejectUserWindow();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->tipsTF()->text(), "是否确认将该学员从教室踢出？");
    EXPECT_EQ(dialog->userId(), 7);
    dialog->clickCancleButton();
    settle();
    EXPECT_TRUE(teacher->record(7));
    window->pressRowElement(rowOf(7), UserListRow::EjectButton);
    dialog->clickEjectUserButton();
    settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(student->watcher->seen, (Calls{"presenter=0", "attende_video_seat=", "leave=1"}));
    EXPECT_EQ(room->calls,
              (Calls{"resetPresentor", "getoffAsker=7", "offAskView=", "hidePreview=7"}));
    const auto &gone = teacher->watcher->seen;
    EXPECT_NE(std::find(gone.begin(), gone.end(), "gone=7"), gone.end());
}

// Client types 1, 2, 16 and 17 are invited (or the invitation withdrawn) instead of having their
// devices opened or closed; others are opened and closed directly.
TEST(ParticipantInvitationTest, InvitationClientsAreInvitedInsteadOfOpened)
{
    RecordingWorld world;
    world.library.answer = 5;
    world.routine.user.m_userId = 5;
    const struct
    {
        int32_t clientType;
        uint32_t status;
        bool camera;
        const char *call;
    } cases[] = {
        {1, UserStatus::HasMicrophone, false, "RoomInvateUserAudio(5, false)"},
        {2,
         UserStatus::HasMicrophone | UserStatus::MicrophoneOpen,
         false,
         "RoomInvateUserAudio(5, true)"},
        {16, UserStatus::HasCamera, true, "RoomInvateUserVideo(5, false)"},
        {17, UserStatus::HasCamera | UserStatus::CameraOpen, true, "RoomInvateUserVideo(5, true)"},
        {11, UserStatus::HasMicrophone, false, "RoomOpenUserAudio(5)"},
        {0, UserStatus::HasMicrophone | UserStatus::MicrophoneOpen, false, "RoomCloseUserAudio(5)"},
        {7, UserStatus::HasCamera, true, "RoomOpenUserVideo(5)"},
        {9, UserStatus::HasCamera | UserStatus::CameraOpen, true, "RoomCloseUserVideo(5)"},
        // A classroom device's own bits count as open.
        {11,
         UserStatus::HasMicrophone | UserStatus::DeviceMicrophoneOpenB,
         false,
         "RoomCloseUserAudio(5)"},
    };
    struct SeatedState : RoomState
    {
        SeatedState() { m_askerIdStr = "5"; }
    } seated;
    ParticipantActions actions(RoomAccess(&world.manager, &seated));
    for (const auto &c : cases) {
        world.routine.user.m_clientType = c.clientType;
        world.routine.user.m_status = c.status;
        world.routine.user.m_role
            = c.status & UserStatus::DeviceMicrophoneOpenB ? UserRole::Device : 0;
        world.library.clear();
        if (c.camera)
            actions.openOrCloseUserCamera(5);
        else
            actions.openOrCloseUserMic(5);
        const auto &calls = world.library.calls;
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end())
            << c.clientType << " " << c.call;
        EXPECT_EQ(std::count_if(calls.begin(),
                                calls.end(),
                                [](const std::string &call) {
                                    return call.starts_with("RoomInvate")
                                           || call.starts_with("RoomOpen")
                                           || call.starts_with("RoomClose");
                                }),
                  1)
            << c.clientType;
    }
}

// The list opens over the middle of the room window the first time (its title strip, added at
// that first showing, included); a place the user has moved it to is kept for the next showing.
TEST_F(ParticipantActionsTest, TheListOpensOverTheRoomWindowThenWhereTheUserPutIt)
{
    QWidget roomWindow;
    // Room enough on the test screen (800 × 600) around the list.
    roomWindow.setGeometry(0, 0, 780, 580);
    roomWindow.show();
    QWidget inRoom(&roomWindow);
    UserListWindow list(&inRoom, room->access(), room.get());
    list.show();
    const QRect inside = list.geometry();
    EXPECT_EQ(inside.size(), QSize(640, 510));
    // Within the window frame's few points, if any.
    EXPECT_LE(std::abs(inside.center().x() - roomWindow.geometry().center().x()), 3);
    EXPECT_LE(std::abs(inside.center().y() - roomWindow.geometry().center().y()), 3);
    list.hide();
    list.move(100, 50);
    list.show();
    EXPECT_EQ(list.pos(), QPoint(100, 50));
}
