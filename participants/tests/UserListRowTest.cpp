/*
 * Checks what a participant's row shows in the teacher's list, given the participant's record and
 * a few facts about the room. Entries come from listEntry, teacherListRow turns them into a
 * UserListRow, and single elements are then read by position and compared, largely from tables of
 * cases. Pictures are compared by name. The last test goes one step further and reads the row
 * through UserListTableModel, as a view would. The tests share no state and need no order.
 */
#include "participants/UserListRow.h"
#include "participants/UserListTableModel.h"
#include "participants/tests/ListEntries.h"

#include <gtest/gtest.h>

namespace {

// Each device has two independent bits, one for having it and one for it being open, so the cases
// can also combine them in odd ways, such as open without present.
constexpr uint32_t Mic = UserStatus::HasMicrophone;
constexpr uint32_t Cam = UserStatus::HasCamera;
constexpr uint32_t MicOpen = UserStatus::MicrophoneOpen;
constexpr uint32_t CamOpen = UserStatus::CameraOpen;

// The word "hidden" keeps two results apart: an element that is not shown, and one that is shown
// with an empty picture name, which comes back as "".
QString imageAt(const UserListRow &row, UserListRow::Position p)
{
    return row.at(p).shown ? row.at(p).image : QStringLiteral("hidden");
}

} // namespace

// The pictures and tool tips of the device elements follow the status bits, the seat and a
// playing media file.
TEST(UserListRowTest, DevicePicturesFollowStatusSeatAndMediaFile)
{
    const struct
    {
        // An open bit counts only together with the device's own bit: CamOpen alone expects an
        // empty camera picture and tip, even on a seat.
        uint32_t status;
        UserListRowFacts facts;
        // A playing media file overrides an open microphone: Mic | MicOpen gives 麦克风 by itself,
        // but 麦克风-禁用 once mediaPlaying is set, the same as Mic without the open bit.
        const char *microphone;
        const char *microphoneTip;
        // For Cam | CamOpen the seat decides: off it the picture is 摄像头-不可用 with no tip, while
        // seated and onAsker give 摄像头 and its tip.
        const char *camera;
        const char *cameraTip;
        // Picture and tip follow seated alone: the last case leaves onAsker unset and still
        // expects 列表2-1 with 下席.
        const char *seat;
        const char *seatTip;
    } cases[] = {
        {0, {}, "", "", "", "", "下席位", "上席"},
        {Mic | MicOpen, {}, "麦克风", "麦克风已打开", "", "", "下席位", "上席"},
        {Mic | MicOpen,
         {.mediaPlaying = true},
         "麦克风-禁用",
         "麦克风已关闭",
         "",
         "",
         "下席位",
         "上席"},
        {Mic, {}, "麦克风-禁用", "麦克风已关闭", "", "", "下席位", "上席"},
        {Cam | CamOpen, {}, "", "", "摄像头-不可用", "", "下席位", "上席"},
        {Cam | CamOpen,
         {.seated = true, .onAsker = true},
         "",
         "",
         "摄像头",
         "视频已打开",
         "列表2-1",
         "下席"},
        {Cam,
         {.seated = true, .onAsker = true},
         "",
         "",
         "摄像头-禁用",
         "视频已关闭",
         "列表2-1",
         "下席"},
        {CamOpen, {.seated = true}, "", "", "", "", "列表2-1", "下席"},
    };
    for (const auto &c : cases) {
        const UserListRow row
            = UserListRow::teacherListRow(*listEntry(7, "小明", 0, c.status), c.facts);
        const auto &mic = row.at(UserListRow::MicrophoneButton);
        const auto &cam = row.at(UserListRow::CameraButton);
        EXPECT_EQ(mic.image, c.microphone) << c.status;
        EXPECT_EQ(mic.toolTip, c.microphoneTip) << c.status;
        EXPECT_EQ(cam.image, c.camera) << c.status;
        EXPECT_EQ(cam.toolTip, c.cameraTip) << c.status;
        EXPECT_EQ(row.at(UserListRow::SeatButton).image, c.seat) << c.status;
        EXPECT_EQ(row.at(UserListRow::SeatButton).toolTip, c.seatTip) << c.status;
    }
}

// Teacher-side rows show no stage count, medals, annotation, chat ban or eject; student rows show
// them with the annotation and chat pictures their state decides; my own row has no private chat.
TEST(UserListRowTest, TheSidesAndTheOwnRowShowTheirElements)
{
    const struct
    {
        const char *what;
        int32_t role;
        uint32_t status;
        UserListRowFacts facts;
        // Both teacher-side roles get the suffix, so 王 becomes 王(老师) for an assistant too, while a
        // student's name stays bare.
        const char *name;
        const char *countIcon;
        // The button has three pictures. Off the seat the right does not help (标注-不可用); on it,
        // either the right or being presenter gives 列表13-1, and having neither gives 标注-禁用.
        const char *annotation;
        const char *chat;
        const char *eject;
        const char *privateChat;
        // An empty text means the row sets no colour of its own; here just the row marked mine has
        // one.
        const char *background;
    } cases[] = {
        {"teacher",
         UserRole::Teacher,
         0,
         {},
         "王(老师)",
         "点赞1",
         "hidden",
         "hidden",
         "hidden",
         "聊天",
         ""},
        {"me",
         UserRole::Assistant,
         0,
         {.mine = true},
         "王(老师)",
         "点赞1",
         "hidden",
         "hidden",
         "hidden",
         "hidden",
         "383B42"},
        {"student off seat",
         0,
         UserStatus::AnnotationRight,
         {},
         "王",
         "列表10-1",
         "标注-不可用",
         "列表16-1",
         "列表11-1",
         "聊天",
         ""},
        {"seated with the right",
         0,
         UserStatus::AnnotationRight,
         {.seated = true, .onAsker = true},
         "王",
         "列表10-1",
         "列表13-1",
         "列表16-1",
         "列表11-1",
         "聊天",
         ""},
        {"seated presenter",
         0,
         0,
         {.seated = true, .onAsker = true, .presenter = true},
         "王",
         "列表10-1",
         "列表13-1",
         "列表16-1",
         "列表11-1",
         "聊天",
         ""},
        {"seated, banned",
         0,
         UserStatus::ChatBanned,
         {.seated = true, .onAsker = true},
         "王",
         "列表10-1",
         "标注-禁用",
         "列表17-1",
         "列表11-1",
         "聊天",
         ""},
    };
    for (const auto &c : cases) {
        const UserListRow row
            = UserListRow::teacherListRow(*listEntry(3, "王", c.role, c.status), c.facts);
        EXPECT_EQ(row.at(UserListRow::Name).text, c.name) << c.what;
        EXPECT_EQ(row.at(UserListRow::Name).toolTip, c.name) << c.what;
        EXPECT_EQ(imageAt(row, UserListRow::CountIcon), c.countIcon) << c.what;
        EXPECT_EQ(imageAt(row, UserListRow::AnnotationButton), c.annotation) << c.what;
        EXPECT_EQ(imageAt(row, UserListRow::ChatButton), c.chat) << c.what;
        EXPECT_EQ(imageAt(row, UserListRow::EjectButton), c.eject) << c.what;
        EXPECT_EQ(imageAt(row, UserListRow::PrivateChatButton), c.privateChat) << c.what;
        EXPECT_EQ(row.background, c.background) << c.what;
        // Role 0 stands for a student, and the four elements below must appear or vanish together
        // with it.
        const bool student = c.role == 0;
        for (const auto p : {UserListRow::StageCount,
                             UserListRow::TakeMedalButton,
                             UserListRow::GiveMedalButton,
                             UserListRow::StudentMark})
            EXPECT_EQ(row.at(p).shown, student) << c.what << " " << p;
    }
}

// Counts and times show "0" before their answers; the take-medal button is off at a count of 0;
// devices show by client type; an entry without a record shows nothing.
TEST(UserListRowTest, FiguresDeviceAndTheTakeMedalRule)
{
    auto student = listEntry(7, "小明", 0, 0, ClientType::Android);
    // No figure has been set on this entry yet, so the zeros checked next are what the row puts in
    // place of missing answers.
    UserListRow row = UserListRow::teacherListRow(*student, {});
    EXPECT_EQ(row.at(UserListRow::CountText).text, "0");
    EXPECT_EQ(row.at(UserListRow::OnlineTime).text, "0");
    EXPECT_EQ(row.at(UserListRow::StageCount).text, "0");
    EXPECT_FALSE(row.at(UserListRow::TakeMedalButton).enabled);
    EXPECT_EQ(row.at(UserListRow::DeviceIcon).image, "设备Android");
    student->setLikeNumber("12");
    student->setDurationStr("1分15秒");
    student->setGoStageNumber(3);
    // The row is built again from the same entry so that it picks up the figures set just above.
    row = UserListRow::teacherListRow(*student, {});
    EXPECT_EQ(row.at(UserListRow::CountText).text, "12");
    EXPECT_EQ(row.at(UserListRow::OnlineTime).text, "1分15秒");
    EXPECT_EQ(row.at(UserListRow::StageCount).text, "3");
    EXPECT_TRUE(row.at(UserListRow::TakeMedalButton).enabled);

    // Types 9 and 10 share one picture, while 1 and 16 have none and must give an empty name, not
    // some default device.
    const struct
    {
        int32_t clientType;
        const char *image;
    } devices[] = {{0, "设备Win"},
                   {7, "设备Ipad"},
                   {8, "设备Iphone"},
                   {9, "设备Android"},
                   {10, "设备Android"},
                   {11, "设备Mac"},
                   {1, ""},
                   {16, ""}};
    for (const auto &d : devices)
        EXPECT_EQ(UserListRow::teacherListRow(*listEntry(7, "x", 0, 0, d.clientType), {})
                      .at(UserListRow::DeviceIcon)
                      .image,
                  d.image)
            << d.clientType;

    // A default-made entry must not crash the builder, and looping over all elements also covers a
    // position added later.
    const UserListRow empty = UserListRow::teacherListRow(RoomUserInfo(), {});
    for (const auto &e : empty.elements)
        EXPECT_FALSE(e.shown);
}

// Names and tips are plain text in the table: markup shows as written.
TEST(UserListRowTest, NamesAndTipsStayPlainText)
{
    const QString name = "<b>x</b>&<img src=a>";
    auto entry = listEntry(7, name);
    // The callback ignores its row number because the table has a single row. It holds entry by
    // reference, so entry is declared first and outlives the table.
    UserListTableModel table([&](int) { return UserListRow::teacherListRow(*entry, {}); });
    table.reset(1);
    // An element's position in the row doubles as its column in the table.
    const QModelIndex cell = table.index(0, UserListRow::Name);
    EXPECT_EQ(table.data(cell, Qt::DisplayRole).toString(), name);
    // Qt tool tips render text that looks like HTML, so the tip has to be escaped, while the
    // display text above stays raw. The check uses contains, which leaves room for text around the
    // name.
    const QString tip = table.data(cell, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains("&lt;b&gt;x&lt;/b&gt;&amp;&lt;img src=a&gt;")) << tip.toStdString();
    EXPECT_FALSE(tip.contains("<b>"));
}
