/*
 * Chooses which button strip a video tile shows and turns a click on it into actions for the
 * caller to carry out. layout picks the panel from the viewer, the tile's user and the presenter,
 * and refreshes the pictures and tips of that strip. click takes the same panel with a button
 * index, changes the pictures at once and returns the actions without performing them. The strips
 * are members shared by all tiles using this object, so layout has to run for a tile before its
 * strip is read. The two free functions at the end choose the microphone call for one user.
 */
#include "stage/OperationStrips.h"

#include "bridge/UserInfoBits.h"
#include "roomstate/SeatList.h"

using StageGeometry::MenuPanel;

namespace {

const QString Presenter = QStringLiteral("演示权");
const QString CancelPresenter = QStringLiteral("取消演示权");
const QString NoRight = QStringLiteral("禁止权限");
const QString GrantTip = QStringLiteral("授予演示权");
const QString WithdrawTip = QStringLiteral("收回演示权");
// Named after the microphone's state but worded as the action: an open microphone offers 关闭麦克风.
// The same texts serve as picture names, which swapMicImage compares.
const QString MicOnTip = QStringLiteral("关闭麦克风");
const QString MicOffTip = QStringLiteral("打开麦克风");
const QString GiveAnno = QStringLiteral("给标注");
const QString TakeAnno = QStringLiteral("取消标注");

// Each list is checked by itself, so an index past the end of one still updates the other. The
// index must not be negative.
void set(QStringList &images, QStringList &tips, int i, const QString &image, const QString &tip)
{
    if (i < images.size())
        images[i] = image;
    if (i < tips.size())
        tips[i] = tip;
}

bool holdsAnno(const UserInfo &user)
{
    return (user.m_status & UserStatus::AnnotationRight) != 0;
}

} // namespace

// Pictures and tips are paired by position, and that position is the tag click receives.
// Reordering a strip means changing the indices in layout and click as well.
OperationStrips::OperationStrips()
    : myOperaArray{"发勋章", "一键静音", "一键下席", "演示权", "关闭麦克风"}
    , myOperaTips{"一键发勋章", "一键静音", "一键下席", "获取演示权", "关闭麦克风"}
    , otherOperaArray{"演示权", "关闭麦克风", "下席"}
    , otherOperaTips{"授予演示权", "关闭麦克风", "下席"}
    , noPreOperaArray{"演示权", "关闭麦克风", "下席"}
    , noPreOperaTips{"授予演示权", "关闭麦克风", "下席"}
    , stuOperaArray{"演示权", "给标注", "关闭麦克风", "下席", "发勋章"}
    , stuOperaTips{"授予演示权", "打开标注", "关闭麦克风", "下席", "发勋章"}
    , stuMyOperaArray{"下席"}
    , stuMyOperaTips{"下席"}
{}

// A missing microphone is tested first, so it gives the disabled picture whether or not media
// plays. Disabled buttons carry an empty tip.
OperationStrips::Button OperationStrips::micButton(const UserInfo &user, bool mediaPlaying)
{
    const bool on = (user.m_status & UserStatus::MicrophoneOpen) != 0;
    if ((user.m_status & UserStatus::HasMicrophone) == 0)
        return {QStringLiteral("打开麦克风禁用"), {}};
    if (mediaPlaying)
        return {on ? QStringLiteral("打开麦克风禁用") : QStringLiteral("关闭麦克风禁用"), {}};
    return on ? Button{MicOnTip, MicOnTip} : Button{MicOffTip, MicOffTip};
}

// Tests run from the viewer to the tile's user to the presenter, and the first match returns. Only
// the strip about to be shown is sure to be up to date afterwards.
MenuPanel OperationStrips::layout(const Context &context)
{
    const UserInfo *me = context.myUser;
    if (!me)
        return MenuPanel::None;
    const bool teacherViewer = isTeacherSide(me->m_role);
    const UserInfo *user = context.tileUser;
    // A participant who has left: a teacher may still clear the seat.
    if (!user)
        return teacherViewer ? MenuPanel::MyStudent : MenuPanel::None;

    const int64_t u = context.tileId;
    if (!teacherViewer) {
        if (u == me->m_userId)
            return MenuPanel::MyStudent;
        if (isTeacherSide(user->m_role))
            return context.enablePraise ? MenuPanel::LikeNumber : MenuPanel::None;
        return MenuPanel::None;
    }

    const int64_t p = context.presenter;
    if (u == me->m_userId) {
        // Whoever already presents has nothing to request, so the button turns into 禁止权限 without a
        // tip.
        if (p == u)
            set(myOperaArray, myOperaTips, 3, NoRight, {});
        else
            set(myOperaArray, myOperaTips, 3, Presenter, QStringLiteral("获取演示权"));
        const Button mic = micButton(*me, context.mediaPlaying);
        set(myOperaArray, myOperaTips, 4, mic.image, mic.tip);
        // The picture follows isAllMicClose, which click flips, not the state of the users'
        // microphones. While media plays a suffix selects the disabled picture, as in 一键静音禁用; the
        // tip stays the same.
        QString all = isAllMicClose ? QStringLiteral("一键开麦") : QStringLiteral("一键静音");
        if (context.mediaPlaying)
            all += QStringLiteral("禁用");
        set(myOperaArray, myOperaTips, 1, all, QStringLiteral("一键静音"));
        return MenuPanel::MyTeacher;
    }

    const Button mic = micButton(*user, context.mediaPlaying);
    if (isTeacherSide(user->m_role)) {
        // For viewer 5 and another teacher's tile 7, presenter 5 or 7 gives OtherTeacher, and
        // presenter 9 gives NoPresenter. Withdrawing the right from 7 is offered only to a viewer
        // on the rostrum.
        if (p == me->m_userId || p == u) {
            Button first{Presenter, GrantTip};
            if (p == u)
                first = context.viewerOnRostrum ? Button{CancelPresenter, WithdrawTip}
                                                : Button{NoRight, {}};
            set(otherOperaArray, otherOperaTips, 0, first.image, first.tip);
            set(noPreOperaArray, noPreOperaTips, 0, first.image, first.tip);
            set(otherOperaArray, otherOperaTips, 1, mic.image, mic.tip);
            return MenuPanel::OtherTeacher;
        }
        set(noPreOperaArray, noPreOperaTips, 0, Presenter, GrantTip);
        set(noPreOperaArray, noPreOperaTips, 1, mic.image, mic.tip);
        return MenuPanel::NoPresenter;
    }

    if (p == u) {
        if (context.viewerOnRostrum)
            set(stuOperaArray, stuOperaTips, 0, CancelPresenter, WithdrawTip);
        else
            set(stuOperaArray, stuOperaTips, 0, NoRight, {});
        set(stuOperaArray, stuOperaTips, 1, QStringLiteral("标注禁用"), {});
    } else {
        set(stuOperaArray, stuOperaTips, 0, Presenter, GrantTip);
        if (holdsAnno(*user))
            set(stuOperaArray, stuOperaTips, 1, TakeAnno, QStringLiteral("关闭标注"));
        else
            set(stuOperaArray, stuOperaTips, 1, GiveAnno, QStringLiteral("打开标注"));
    }
    set(stuOperaArray, stuOperaTips, 2, mic.image, mic.tip);
    return MenuPanel::OtherStudent;
}

const QStringList *OperationStrips::images(MenuPanel panel) const
{
    // The cast only reuses the lookup below, which changes nothing; callers still get a pointer to
    // const.
    return const_cast<OperationStrips *>(this)->imageList(panel);
}

const QStringList *OperationStrips::tips(MenuPanel panel) const
{
    switch (panel) {
    case MenuPanel::MyTeacher:
        return &myOperaTips;
    case MenuPanel::OtherTeacher:
        return &otherOperaTips;
    case MenuPanel::NoPresenter:
        return &noPreOperaTips;
    case MenuPanel::OtherStudent:
        return &stuOperaTips;
    case MenuPanel::MyStudent:
        return &stuMyOperaTips;
    case MenuPanel::LikeNumber:
    case MenuPanel::None:
        break;
    }
    // LikeNumber and None have no buttons, so callers must expect null.
    return nullptr;
}

// Points into this object: the list stays owned here, and its contents change with later layout
// and click calls.
QStringList *OperationStrips::imageList(MenuPanel panel)
{
    switch (panel) {
    case MenuPanel::MyTeacher:
        return &myOperaArray;
    case MenuPanel::OtherTeacher:
        return &otherOperaArray;
    case MenuPanel::NoPresenter:
        return &noPreOperaArray;
    case MenuPanel::OtherStudent:
        return &stuOperaArray;
    case MenuPanel::MyStudent:
        return &stuMyOperaArray;
    case MenuPanel::LikeNumber:
    case MenuPanel::None:
        break;
    }
    return nullptr;
}

// Disabled pictures match neither name and stay as they are.
void OperationStrips::swapMicImage(QStringList &images, int tag)
{
    if (tag >= images.size())
        return;
    if (images[tag] == MicOnTip)
        images[tag] = MicOffTip;
    else if (images[tag] == MicOffTip)
        images[tag] = MicOnTip;
}

// The new pictures anticipate the result, before the room confirms it, and the next layout sets
// them again from the real state. Tips mostly wait for that layout. An empty result means the
// click does nothing.
std::vector<OperationStrips::Action>
OperationStrips::click(MenuPanel panel, int tag, const Context &context)
{
    using A = Action;
    const UserInfo *me = context.myUser;
    if (!me || tag < 0)
        return {};
    const int64_t myId = me->m_userId;
    const int64_t u = context.tileId;
    const int64_t p = context.presenter;
    const UserInfo *user = context.tileUser;

    switch (panel) {
    case MenuPanel::MyTeacher:
        switch (tag) {
        case 0:
            return {{A::MedalToAll}};
        case 1:
            if (context.mediaPlaying)
                return {};
            // The flag flips first and the action follows its new value: from false it becomes
            // true, the picture turns to 一键开麦 and CloseAllMic is returned.
            isAllMicClose = !isAllMicClose;
            myOperaArray[1]
                = isAllMicClose ? QStringLiteral("一键开麦") : QStringLiteral("一键静音");
            return {{isAllMicClose ? A::CloseAllMic : A::OpenAllMic}};
        case 2:
            return {{A::TakeAllOff}};
        case 3:
            if (p == myId)
                return {};
            set(myOperaArray, myOperaTips, 3, NoRight, {});
            return {{A::SetPresentor, myId}};
        case 4:
            if (context.mediaPlaying)
                return {};
            swapMicImage(myOperaArray, 4);
            return {{A::ToggleMic, myId}};
        }
        return {};

    case MenuPanel::OtherTeacher:
    case MenuPanel::NoPresenter: {
        if (!user)
            return {};
        QStringList &images = *imageList(panel);
        switch (tag) {
        case 0:
            if (p == u) {
                // Taking the right back makes the viewer the presenter, which is allowed only from
                // the rostrum.
                if (!context.viewerOnRostrum)
                    return {};
                images[0] = Presenter;
                // The viewer's own strip is changed too, because the presenter right moves between
                // the two tiles.
                myOperaArray[3] = NoRight;
                return {{A::SetPresentor, myId}};
            }
            images[0] = panel == MenuPanel::OtherTeacher || context.viewerOnRostrum
                            ? CancelPresenter
                            : NoRight;
            myOperaArray[3] = Presenter;
            return {{A::SetPresentor, u}};
        case 1:
            if (context.mediaPlaying)
                return {};
            swapMicImage(images, 1);
            return {{A::ToggleMic, u}};
        case 2:
            // A teacher's seat is on the rostrum list and a student's on the asker list, so the
            // role selects which one to clear.
            if (panel == MenuPanel::OtherTeacher || isTeacherSide(user->m_role))
                return {{A::OffRostrum, u}};
            return {{A::OffAsker, u}};
        }
        return {};
    }

    case MenuPanel::OtherStudent:
        // Taking a student off needs only the tile's id, so it is handled before the record is
        // required.
        if (tag == 3)
            return {{A::OffAsker, u}};
        if (!user)
            return {};
        switch (tag) {
        case 0:
            if (p == u) {
                stuOperaArray[0] = Presenter;
                // While the student presented, this slot showed the disabled picture, so it is
                // restored from the annotation bit.
                stuOperaArray[1] = holdsAnno(*user) ? TakeAnno : GiveAnno;
                myOperaArray[3] = NoRight;
                return {{A::SetPresentor, myId}};
            }
            stuOperaArray[0] = CancelPresenter;
            stuOperaArray[1] = QStringLiteral("标注禁用");
            myOperaArray[3] = Presenter;
            return {{A::SetPresentor, u}};
        case 1:
            // Matches the disabled annotation button of a presenting student.
            if (p == u)
                return {};
            if (holdsAnno(*user)) {
                stuOperaArray[1] = GiveAnno;
                return {{A::CancelAnno, u}};
            }
            stuOperaArray[1] = TakeAnno;
            return {{A::SetAnno, u}};
        case 2:
            if (context.mediaPlaying)
                return {};
            swapMicImage(stuOperaArray, 2);
            return {{A::ToggleMic, u}};
        case 4:
            return {{A::Medal, u}};
        }
        return {};

    // Also serves the tile of a user who has left, so it goes by the tile's id and the seat lists,
    // not by a record. Somebody on both lists gets two actions, asker first; somebody on neither
    // gets none.
    case MenuPanel::MyStudent: {
        if (tag != 0)
            return {};
        // The seat lists are searched by exact entry: user 12 does not sit where "112" does.
        std::vector<Action> actions;
        if (SeatList::contains(context.askerIdStr, u))
            actions.push_back({A::OffAsker, u});
        if (SeatList::contains(context.rostrumIdStr, u))
            actions.push_back({A::OffRostrum, u});
        return actions;
    }

    case MenuPanel::LikeNumber:
    case MenuPanel::None:
        break;
    }
    return {};
}

// Toggles one user's microphone. For a device either the microphone bit or the switch bit counts
// as on, and client types that open by invitation get the invite pair instead of open and close.
MicCall micCall(const UserInfo &user)
{
    if ((user.m_status & UserStatus::HasMicrophone) == 0)
        return MicCall::None;
    const bool on = (user.m_status & UserStatus::MicrophoneOpen) != 0
                    || (UserInfoBits::isDevice(user)
                        && (user.m_status & UserInfoBits::DeviceSwitchStatus) != 0);
    if (UserInfoBits::opensByInvitation(user.m_clientType))
        return on ? MicCall::CancelInvite : MicCall::Invite;
    return on ? MicCall::Close : MicCall::Open;
}

// Decides one user's part in muting or unmuting all: teachers and users off the asker seats are
// left alone. A device takes part only while its switch bit is set, so with mute true it gets
// CancelInvite, and without the bit None. Unlike micCall, the current microphone state is not
// consulted for other users.
MicCall muteAllCall(const UserInfo &user, bool mute, bool onAsker)
{
    if (UserInfoBits::isTeacherSide(user) || !onAsker)
        return MicCall::None;
    if (UserInfoBits::isDevice(user)) {
        if ((user.m_status & UserInfoBits::DeviceSwitchStatus) == 0)
            return MicCall::None;
        return mute ? MicCall::CancelInvite : MicCall::Invite;
    }
    return mute ? MicCall::Close : MicCall::Open;
}
