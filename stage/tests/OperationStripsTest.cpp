/*
 * Checks the menu logic of OperationStrips without any widget: layout picks a strip for a viewer
 * and a tile and fills its images and tips, and click turns a button index into a list of actions.
 * Both take a Context, which the helpers here build from made-up user records. The strips object
 * carries state between calls, namely the image lists and the mute-all flag, so the table tests
 * make a new one for each row, while the mute-all test keeps one on purpose. The last test covers
 * the free functions that choose a microphone call.
 */
#include "stage/OperationStrips.h"

#include <gtest/gtest.h>

using StageGeometry::MenuPanel;
using A = OperationStrips::Action;

namespace {

// Mic alone is a microphone that is present but closed; MicOpen adds the open bit. The open bit
// without the presence bit is a case of its own in the microphone test.
constexpr uint32_t Mic = UserStatus::HasMicrophone;
constexpr uint32_t MicOpen = UserStatus::HasMicrophone | UserStatus::MicrophoneOpen;

// By default the user has an open microphone and client type 11, so rows that don't set a status
// start from a button that offers to close it.
UserInfo user(int64_t id, int32_t role, uint32_t status = MicOpen, int32_t clientType = 11)
{
    UserInfo u;
    u.m_userId = id;
    u.m_name = "user" + std::to_string(id);
    u.m_role = role;
    u.m_status = status;
    u.m_clientType = clientType;
    return u;
}

// The ids 1, 2, 7 and 8 reappear as bare numbers in the tables below, both as presenter and as the
// user an action is for. Changing one here means changing those rows too.
const UserInfo Teacher = user(1, UserRole::Teacher);
const UserInfo Assistant = user(2, UserRole::Assistant);
const UserInfo Student = user(7, 0);
const UserInfo OtherStudent = user(8, 0);

// Only the addresses of the records are stored, so both users must outlive the context. Fields not
// set here, such as mediaPlaying and the two seat lists, keep their defaults until a test fills
// them in.
OperationStrips::Context context(const UserInfo &me, const UserInfo *tile, int64_t presenter = 0)
{
    OperationStrips::Context c;
    c.myUser = &me;
    c.tileUser = tile;
    // A null tile stands for a user who left: the record is gone but the tile still has an id,
    // here 99, which belongs to none of the users above.
    c.tileId = tile ? tile->m_userId : 99;
    c.presenter = presenter;
    c.enablePraise = true;
    return c;
}

} // namespace

// Which strip a viewer gets over which tile, and the presenter button it shows.
TEST(OperationStripsTest, TheStripFollowsViewerTileUserAndPresenter)
{
    const struct
    {
        const char *what;
        const UserInfo *me;
        const UserInfo *tile;
        // 0 means nobody presents; otherwise this is a user id. With the teacher looking at the
        // assistant, 1 gives the OtherTeacher strip because the viewer presents, 2 gives it
        // because the tile's user does, and 0 or 7 gives NoPresenter.
        int64_t presenter;
        // Matters when the right would be taken back: with the assistant presenting, a seated
        // teacher gets 取消演示权, and a standing one gets the disabled image 禁止权限 with an empty tip.
        bool onRostrum;
        bool enablePraise;
        MenuPanel panel;
        const char *first; // image of the presenter button, "" when the strip has none
        const char *firstTip;
    } cases[] = {
        {"own tile, nobody presents",
         &Teacher,
         &Teacher,
         0,
         true,
         true,
         MenuPanel::MyTeacher,
         "演示权",
         "获取演示权"},
        {"own tile, I present",
         &Teacher,
         &Teacher,
         1,
         true,
         true,
         MenuPanel::MyTeacher,
         "禁止权限",
         ""},
        {"other teacher, I present",
         &Teacher,
         &Assistant,
         1,
         true,
         true,
         MenuPanel::OtherTeacher,
         "演示权",
         "授予演示权"},
        {"other teacher presents, I sit",
         &Teacher,
         &Assistant,
         2,
         true,
         true,
         MenuPanel::OtherTeacher,
         "取消演示权",
         "收回演示权"},
        {"other teacher presents, I stand",
         &Teacher,
         &Assistant,
         2,
         false,
         true,
         MenuPanel::OtherTeacher,
         "禁止权限",
         ""},
        {"other teacher, nobody presents",
         &Teacher,
         &Assistant,
         0,
         true,
         true,
         MenuPanel::NoPresenter,
         "演示权",
         "授予演示权"},
        {"other teacher, a student presents",
         &Teacher,
         &Assistant,
         7,
         true,
         true,
         MenuPanel::NoPresenter,
         "演示权",
         "授予演示权"},
        {"student, nobody presents",
         &Teacher,
         &Student,
         0,
         true,
         true,
         MenuPanel::OtherStudent,
         "演示权",
         "授予演示权"},
        {"student presents, I sit",
         &Teacher,
         &Student,
         7,
         true,
         true,
         MenuPanel::OtherStudent,
         "取消演示权",
         "收回演示权"},
        {"student presents, I stand",
         &Teacher,
         &Student,
         7,
         false,
         true,
         MenuPanel::OtherStudent,
         "禁止权限",
         ""},
        {"a teacher on a user who left",
         &Teacher,
         nullptr,
         0,
         true,
         true,
         MenuPanel::MyStudent,
         "下席",
         "下席"},
        {"a student on a user who left",
         &Student,
         nullptr,
         0,
         false,
         true,
         MenuPanel::None,
         "",
         ""},
        {"a student on the own tile",
         &Student,
         &Student,
         0,
         false,
         true,
         MenuPanel::MyStudent,
         "下席",
         "下席"},
        {"a student on a teacher, likes on",
         &Student,
         &Teacher,
         0,
         false,
         true,
         MenuPanel::LikeNumber,
         "",
         ""},
        {"a student on a teacher, likes off",
         &Student,
         &Teacher,
         0,
         false,
         false,
         MenuPanel::None,
         "",
         ""},
        {"a student on another student",
         &Student,
         &OtherStudent,
         0,
         false,
         true,
         MenuPanel::None,
         "",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, because layout writes into the image and tip lists and an
        // earlier row could otherwise supply the expected text.
        OperationStrips strips;
        OperationStrips::Context ctx = context(*c.me, c.tile, c.presenter);
        ctx.viewerOnRostrum = c.onRostrum;
        ctx.enablePraise = c.enablePraise;
        const MenuPanel panel = strips.layout(ctx);
        EXPECT_EQ(panel, c.panel);
        // The presenter button is the fourth on the teacher's own strip and the first on the other
        // teacher-side strips. On MyStudent index 0 is the 下席 button, so those rows check that one
        // instead.
        const int index = panel == MenuPanel::MyTeacher ? 3 : 0;
        const QStringList *images = strips.images(panel);
        const QStringList *tips = strips.tips(panel);
        // A panel without lists may return null, and value() gives an empty string for an index
        // out of range. Both compare equal to the "" in the table.
        EXPECT_EQ(images ? images->value(index) : QString(), QString::fromUtf8(c.first));
        EXPECT_EQ(tips ? tips->value(index) : QString(), QString::fromUtf8(c.firstTip));
    }
}

TEST(OperationStripsTest, TheStudentStripShowsTheAnnotationRight)
{
    // The presenter outranks the annotation bit: the last two rows have the same status, but once
    // user 7 presents, the button turns from 取消标注 into 标注禁用 and loses its tip.
    const struct
    {
        uint32_t status;
        int64_t presenter;
        const char *image, *tip;
    } cases[] = {
        {MicOpen, 0, "给标注", "打开标注"},
        {MicOpen | UserStatus::AnnotationRight, 0, "取消标注", "关闭标注"},
        {MicOpen | UserStatus::AnnotationRight, 7, "标注禁用", ""},
    };
    for (const auto &c : cases) {
        OperationStrips strips;
        const UserInfo student = user(7, 0, c.status);
        strips.layout(context(Teacher, &student, c.presenter));
        EXPECT_EQ(strips.stuOperaArray[1], QString::fromUtf8(c.image));
        EXPECT_EQ(strips.stuOperaTips[1], QString::fromUtf8(c.tip));
    }
}

// Rule M: the microphone button of a record.
TEST(OperationStripsTest, TheMicrophoneButtonFollowsTheRecordAndTheMediaFile)
{
    // The presence bit is tested first: without it the result is 打开麦克风禁用, whatever the open bit or
    // the media file say. While media plays, an open microphone gives 打开麦克风禁用 and a closed one
    // 关闭麦克风禁用, the reverse pairing of the clickable images in the last two rows, so the disabled
    // name cannot be made by adding 禁用 to the clickable one. An empty tip goes with each disabled
    // image.
    const struct
    {
        uint32_t status;
        bool media;
        const char *image, *tip;
    } cases[] = {
        {0, false, "打开麦克风禁用", ""},
        {UserStatus::MicrophoneOpen, false, "打开麦克风禁用", ""}, // no microphone at all
        {0, true, "打开麦克风禁用", ""},
        {MicOpen, true, "打开麦克风禁用", ""},
        {Mic, true, "关闭麦克风禁用", ""},
        {MicOpen, false, "关闭麦克风", "关闭麦克风"},
        {Mic, false, "打开麦克风", "打开麦克风"},
    };
    for (const auto &c : cases) {
        const auto button = OperationStrips::micButton(user(7, 0, c.status), c.media);
        EXPECT_EQ(button.image, QString::fromUtf8(c.image)) << c.status << " " << c.media;
        EXPECT_EQ(button.tip, QString::fromUtf8(c.tip)) << c.status << " " << c.media;
    }
}

// The steps build on each other: one strips object remembers the last mute-all action, and the
// same context is changed along the way. Reordering them changes what the later checks mean.
TEST(OperationStripsTest, MuteAllShowsTheLastActionAndIsGreyWhileMediaPlays)
{
    OperationStrips strips;
    OperationStrips::Context own = context(Teacher, &Teacher);
    strips.layout(own);
    EXPECT_EQ(strips.myOperaArray[1], "一键静音");

    // The click itself puts the opposite action on the button, with no layout in between.
    EXPECT_EQ(strips.click(MenuPanel::MyTeacher, 1, own), std::vector<A>{{A::CloseAllMic}});
    EXPECT_EQ(strips.myOperaArray[1], "一键开麦");

    own.mediaPlaying = true;
    strips.layout(own);
    // The remembered action survives the new layout: the image is the disabled form of 一键开麦, not
    // of 一键静音. The tip reads 一键静音 in this state.
    EXPECT_EQ(strips.myOperaArray[1], "一键开麦禁用");
    EXPECT_EQ(strips.myOperaTips[1], "一键静音");
    // The teacher's record has an open microphone, so this follows the same rule as micButton with
    // media playing.
    EXPECT_EQ(strips.myOperaArray[4], "打开麦克风禁用");
    EXPECT_TRUE(strips.click(MenuPanel::MyTeacher, 1, own).empty()) << "ignored while media plays";
    EXPECT_TRUE(strips.click(MenuPanel::MyTeacher, 4, own).empty());
    // An ignored click must not flip the flag; otherwise the next accepted click would mute again
    // instead of opening the microphones.
    EXPECT_TRUE(strips.isAllMicClose);

    own.mediaPlaying = false;
    // No layout has run since the media stopped, so the button still has its disabled image. The
    // click is accepted all the same, because it goes by the context it is given and not by the
    // image.
    EXPECT_EQ(strips.click(MenuPanel::MyTeacher, 1, own), std::vector<A>{{A::OpenAllMic}});
    strips.layout(own);
    EXPECT_EQ(strips.myOperaArray[1], "一键静音");
}

// What each click asks for, and the image it leaves on the button.
TEST(OperationStripsTest, ClicksAskForTheirOperations)
{
    const UserInfo annoStudent = user(7, 0, MicOpen | UserStatus::AnnotationRight);
    const struct
    {
        const char *what;
        const UserInfo *tile;
        // The strip is named directly and layout is not called first, so a row can pair a panel
        // with a tile that layout would not choose, such as a student on NoPresenter.
        MenuPanel panel;
        int tag;
        int64_t presenter;
        bool onRostrum;
        // An action carries the id of the user it is for. Taking the right back is not an action
        // of its own: it is SetPresentor with the viewer's id, so reclaiming it from user 2 or 7
        // expects {SetPresentor, 1}. An empty list means the click is ignored.
        std::vector<A> actions;
        // This can differ from the tag: granting the right to a student is button 0, but the row
        // checks image 1, where the annotation button becomes 标注禁用. With -1 the strip's images are
        // not compared at all.
        int changed;         // index of the image the click changes, -1 none
        const char *image;   // that image afterwards
        // Moving the right also changes a strip that is not on screen. After a grant to someone
        // else the teacher's own button offers 演示权 again, and after a take-back it shows 禁止权限.
        const char *myThree; // own strip's presenter image afterwards, "" unchanged
    } cases[] = {
        {"medal to all", &Teacher, MenuPanel::MyTeacher, 0, 0, true, {{A::MedalToAll}}, -1, "", ""},
        {"all off", &Teacher, MenuPanel::MyTeacher, 2, 0, true, {{A::TakeAllOff}}, -1, "", ""},
        {"take the right",
         &Teacher,
         MenuPanel::MyTeacher,
         3,
         0,
         true,
         {{A::SetPresentor, 1}},
         3,
         "禁止权限",
         "禁止权限"},
        {"take it while presenting", &Teacher, MenuPanel::MyTeacher, 3, 1, true, {}, -1, "", ""},
        {"own microphone",
         &Teacher,
         MenuPanel::MyTeacher,
         4,
         0,
         true,
         {{A::ToggleMic, 1}},
         4,
         "打开麦克风",
         ""},
        {"grant a teacher",
         &Assistant,
         MenuPanel::NoPresenter,
         0,
         0,
         true,
         {{A::SetPresentor, 2}},
         0,
         "取消演示权",
         "演示权"},
        {"grant a teacher, standing",
         &Assistant,
         MenuPanel::NoPresenter,
         0,
         0,
         false,
         {{A::SetPresentor, 2}},
         0,
         "禁止权限",
         "演示权"},
        {"take back from a teacher",
         &Assistant,
         MenuPanel::OtherTeacher,
         0,
         2,
         true,
         {{A::SetPresentor, 1}},
         0,
         "演示权",
         "禁止权限"},
        {"take back, standing", &Assistant, MenuPanel::OtherTeacher, 0, 2, false, {}, -1, "", ""},
        {"teacher's microphone",
         &Assistant,
         MenuPanel::OtherTeacher,
         1,
         1,
         true,
         {{A::ToggleMic, 2}},
         1,
         "打开麦克风",
         ""},
        {"teacher off",
         &Assistant,
         MenuPanel::OtherTeacher,
         2,
         1,
         true,
         {{A::OffRostrum, 2}},
         -1,
         "",
         ""},
        {"student off the no-presenter strip",
         &Student,
         MenuPanel::NoPresenter,
         2,
         0,
         true,
         {{A::OffAsker, 7}},
         -1,
         "",
         ""},
        {"grant a student",
         &annoStudent,
         MenuPanel::OtherStudent,
         0,
         0,
         true,
         {{A::SetPresentor, 7}},
         1,
         "标注禁用",
         "演示权"},
        {"take back from a student",
         &annoStudent,
         MenuPanel::OtherStudent,
         0,
         7,
         true,
         {{A::SetPresentor, 1}},
         1,
         "取消标注",
         "禁止权限"},
        {"withdraw annotation",
         &annoStudent,
         MenuPanel::OtherStudent,
         1,
         0,
         true,
         {{A::CancelAnno, 7}},
         1,
         "给标注",
         ""},
        {"grant annotation",
         &Student,
         MenuPanel::OtherStudent,
         1,
         0,
         true,
         {{A::SetAnno, 7}},
         1,
         "取消标注",
         ""},
        {"annotation of the presenter",
         &Student,
         MenuPanel::OtherStudent,
         1,
         7,
         true,
         {},
         -1,
         "",
         ""},
        {"student's microphone",
         &Student,
         MenuPanel::OtherStudent,
         2,
         0,
         true,
         {{A::ToggleMic, 7}},
         2,
         "打开麦克风",
         ""},
        {"student off",
         &Student,
         MenuPanel::OtherStudent,
         3,
         0,
         true,
         {{A::OffAsker, 7}},
         -1,
         "",
         ""},
        {"medal", &Student, MenuPanel::OtherStudent, 4, 0, true, {{A::Medal, 7}}, -1, "", ""},
        {"a user who left", nullptr, MenuPanel::OtherTeacher, 0, 0, true, {}, -1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OperationStrips strips;
        OperationStrips::Context ctx = context(Teacher, c.tile, c.presenter);
        ctx.viewerOnRostrum = c.onRostrum;
        // Read before the click, since rows with an empty myThree expect exactly this value
        // afterwards.
        const QString myThreeBefore = strips.myOperaArray[3];
        EXPECT_EQ(strips.click(c.panel, c.tag, ctx), c.actions);
        // Rows with -1 must skip this, as they name no image to compare.
        if (c.changed >= 0) {
            EXPECT_EQ(strips.images(c.panel)->value(c.changed), QString::fromUtf8(c.image));
        }
        EXPECT_EQ(strips.myOperaArray[3],
                  *c.myThree ? QString::fromUtf8(c.myThree) : myThreeBefore);
    }
}

// The own-seat button finds the user in a seat list by exact entry, not by text search.
TEST(OperationStripsTest, TheOwnSeatButtonLeavesOnlyTheSeatsThatHoldTheUser)
{
    // The user is 12. In "112,5" the text 12 occurs but no entry equals it, so nothing is asked
    // for; in "5,12" the second entry matches and gives OffAsker. When both lists hold the user,
    // OffAsker has to come before OffRostrum, because comparing vectors also compares order.
    const struct
    {
        const char *rostrum, *asker;
        std::vector<A> actions;
    } cases[] = {
        {"1", "112,5", {}},
        {"1,12", "112", {{A::OffRostrum, 12}}},
        {"1", "5,12", {{A::OffAsker, 12}}},
        {"12", "12", {{A::OffAsker, 12}, {A::OffRostrum, 12}}},
        {"", "", {}},
    };
    const UserInfo me = user(12, 0);
    for (const auto &c : cases) {
        OperationStrips strips;
        OperationStrips::Context ctx = context(me, &me);
        ctx.rostrumIdStr = c.rostrum;
        ctx.askerIdStr = c.asker;
        EXPECT_EQ(strips.click(MenuPanel::MyStudent, 0, ctx), c.actions)
            << c.rostrum << " / " << c.asker;
    }
}

// The library call for one microphone, by client type and role bits.
TEST(OperationStripsTest, MicrophoneCallsFollowClientTypeAndRoleBits)
{
    constexpr int32_t Device = UserRole::Device;
    const struct
    {
        int32_t clientType, role;
        uint32_t status;
        // The first call is for a single microphone and looks at the status; the other two are for
        // muting and opening all. For users without the Device role, mute-all does not depend on
        // status: type 3 with status 0 gets None alone, yet Close and Open from mute-all. Types 1,
        // 2, 16 and 17 are invited when handled alone, while 3 and 18 are opened or closed
        // directly.
        MicCall one, mute, unmute;
    } cases[] = {
        {3, 0, Mic, MicCall::Open, MicCall::Close, MicCall::Open},
        {3, 0, MicOpen, MicCall::Close, MicCall::Close, MicCall::Open},
        {3, 0, 0, MicCall::None, MicCall::Close, MicCall::Open},
        {16, 0, Mic, MicCall::Invite, MicCall::Close, MicCall::Open},
        {16, 0, MicOpen, MicCall::CancelInvite, MicCall::Close, MicCall::Open},
        {1, 0, Mic, MicCall::Invite, MicCall::Close, MicCall::Open},
        {2, 0, MicOpen, MicCall::CancelInvite, MicCall::Close, MicCall::Open},
        {17, 0, MicOpen, MicCall::CancelInvite, MicCall::Close, MicCall::Open},
        {18, 0, MicOpen, MicCall::Close, MicCall::Close, MicCall::Open},
        // A classroom device: its own bits count as an open microphone, and mute all reaches it
        // only by invitation and only when those bits show one.
        {3,
         Device,
         Mic | UserStatus::DeviceMicrophoneOpenA,
         MicCall::Close,
         MicCall::CancelInvite,
         MicCall::Invite},
        {16,
         Device,
         Mic | UserStatus::DeviceMicrophoneOpenB,
         MicCall::CancelInvite,
         MicCall::CancelInvite,
         MicCall::Invite},
        {3, Device, Mic, MicCall::Open, MicCall::None, MicCall::None},
    };
    for (const auto &c : cases) {
        // For a device with Mic and DeviceMicrophoneOpenA the ordinary open bit is clear, yet the
        // single call is Close. With Mic alone it is Open, and both mute-all calls are None.
        const UserInfo u = user(7, c.role, c.status, c.clientType);
        SCOPED_TRACE(testing::Message()
                     << "type " << c.clientType << " role " << c.role << " status " << c.status);
        EXPECT_EQ(micCall(u), c.one);
        // The second argument is true to mute and false to open; the third says whether the user
        // is on an interactive seat.
        EXPECT_EQ(muteAllCall(u, true, true), c.mute);
        EXPECT_EQ(muteAllCall(u, false, true), c.unmute);
    }
    // An ordinary user with an open microphone would get Close here if seated, so only the false
    // third argument can make this None.
    EXPECT_EQ(muteAllCall(user(7, 0), true, false), MicCall::None) << "not on an interactive seat";
    EXPECT_EQ(muteAllCall(Assistant, true, true), MicCall::None) << "teacher side";
}
