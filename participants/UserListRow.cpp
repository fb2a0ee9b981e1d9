/*
 * Decides what a participant row shows from the library record and the room's facts. Both public
 * builders begin with all elements hidden and return that row when the entry has no record.
 * Otherwise fillCommon writes the elements the two lists share, and the builder adds or takes away
 * its own afterwards, so fillCommon has to run first. The teacher row turns all positions visible
 * and then hides exceptions, while the student row leaves hidden whatever is not written. The code
 * here keeps no state, so a row is a snapshot of its inputs.
 */
#include "participants/UserListRow.h"

#include "participants/ParticipantRules.h"
#include "platform/Localized.h"

namespace {

// An empty key skips the lookup and leaves the tool tip empty. shown keeps its default of true, so
// assigning the result to a hidden position also makes it visible.
UserListElement element(const QString &image, const QString &toolTipKey = QString())
{
    UserListElement e;
    e.image = image;
    e.toolTip = toolTipKey.isEmpty() ? QString() : Localized::string(toolTipKey);
    return e;
}

// Clears shown alone; enabled stays true, so a reader has to test both flags before acting on a
// press.
UserListElement hidden()
{
    UserListElement e;
    e.shown = false;
    return e;
}

// An empty text gives an element that is shown but blank, which is not the same as hidden().
UserListElement textElement(const QString &text)
{
    UserListElement e;
    e.text = text;
    return e;
}

// The device, name, hand, microphone and camera elements both lists show alike.
void fillCommon(UserListRow &row,
                const UserInfo &user,
                const QString &userName,
                const UserListRowFacts &facts)
{
    const bool teacherSide = UserInfoBits::isTeacherSide(user);
    row.elements[UserListRow::DeviceIcon]
        = element(ParticipantRules::deviceImage(user.m_clientType));
    // The tool tip repeats the displayed name, so a name cut short by its column can still be read
    // in full.
    UserListElement name = textElement(ParticipantRules::rowName(userName, teacherSide));
    name.toolTip = name.text;
    row.elements[UserListRow::Name] = name;
    row.elements[UserListRow::HandMark] = UserInfoBits::hasStatus(user, UserStatus::HandRaised)
                                              ? element(QStringLiteral("举手"))
                                              : hidden();
    // Without a microphone this default element is used as it is: shown, but with no picture.
    UserListElement microphone;
    if (ParticipantRules::hasMicrophone(user)) {
        // Playing media overrides the status bit: with MicrophoneOpen set and mediaPlaying true,
        // the row shows the closed picture and tool tip.
        const bool open
            = UserInfoBits::hasStatus(user, UserStatus::MicrophoneOpen) && !facts.mediaPlaying;
        microphone = open ? element(QStringLiteral("麦克风"), QStringLiteral("麦克风已打开"))
                          : element(QStringLiteral("麦克风-禁用"), QStringLiteral("麦克风已关闭"));
    }
    row.elements[UserListRow::MicrophoneButton] = microphone;
    UserListElement camera;
    if (ParticipantRules::hasCamera(user)) {
        // The seat is tested before the status bit, so a participant without a seat gets the
        // unavailable picture, with no tool tip, even when the record says CameraOpen.
        if (!facts.seated)
            camera = element(QStringLiteral("摄像头-不可用"));
        else if (UserInfoBits::hasStatus(user, UserStatus::CameraOpen))
            camera = element(QStringLiteral("摄像头"), QStringLiteral("视频已打开"));
        else
            camera = element(QStringLiteral("摄像头-禁用"), QStringLiteral("视频已关闭"));
    }
    row.elements[UserListRow::CameraButton] = camera;
    row.background = facts.mine ? QStringLiteral("383B42") : QString();
    row.elements[UserListRow::PrivateChatButton]
        = facts.mine ? hidden() : element(QStringLiteral("聊天"));
}

} // namespace

UserListRow UserListRow::teacherListRow(const RoomUserInfo &entry, const UserListRowFacts &facts)
{
    UserListRow row;
    // Hidden first, so that the early return for a missing record gives a row with nothing in it.
    for (UserListElement &e : row.elements)
        e.shown = false;
    const UserInfo *user = entry.userInfo();
    if (!user)
        return row;
    // From here the default is visible: a position that is not written below would appear as a
    // blank element.
    for (UserListElement &e : row.elements)
        e.shown = true;
    row.elements[Unused] = hidden();
    fillCommon(row, *user, entry.userName(), facts);
    const bool teacherSide = UserInfoBits::isTeacherSide(*user);

    // The tool tip names the step a press offers, not the present state as the microphone and
    // camera tips do.
    row.elements[SeatButton] = facts.seated
                                   ? element(QStringLiteral("列表2-1"), QStringLiteral("下席"))
                                   : element(QStringLiteral("下席位"), QStringLiteral("上席"));
    row.elements[CountIcon]
        = element(teacherSide ? QStringLiteral("点赞1") : QStringLiteral("列表10-1"));
    // An empty count reads as "0", and this same text decides further down whether a medal can be
    // taken back.
    const QString count = entry.likeNumber().isEmpty() ? QStringLiteral("0") : entry.likeNumber();
    row.elements[CountText] = textElement(count);
    row.elements[OnlineTime]
        = textElement(entry.durationStr().isEmpty() ? QStringLiteral("0") : entry.durationStr());
    // The teacher side keeps the seat button, devices, praise count and online time; the elements
    // meant for students are hidden and the row ends here.
    if (teacherSide) {
        for (const Position p : {StageCount,
                                 TakeMedalButton,
                                 GiveMedalButton,
                                 StudentMark,
                                 AnnotationButton,
                                 ChatButton,
                                 EjectButton})
            row.elements[p] = hidden();
        return row;
    }
    row.elements[StageCount] = textElement(QString::number(entry.goStageNumber()));
    // The medal buttons carry a title, no picture.
    UserListElement take = element(QString(), QStringLiteral("扣勋章"));
    take.text = QStringLiteral("-1");
    // No medal to take back: the service would refuse anyway, so the button is off.
    take.enabled = ParticipantRules::countValue(count) > 0;
    // With no medals the button stays visible with its "-1" but is disabled, so the table gives
    // its cell no flags and the window ignores the press.
    row.elements[TakeMedalButton] = take;
    UserListElement give = element(QString(), QStringLiteral("发勋章"));
    give.text = QStringLiteral("+1");
    row.elements[GiveMedalButton] = give;
    row.elements[StudentMark] = UserListElement();
    // onAsker decides here, not seated: a participant on a teacher seat alone gets the unavailable
    // picture. On an interactive seat, either the annotation right or the presenter right shows
    // annotation as on.
    if (!facts.onAsker)
        row.elements[AnnotationButton] = element(QStringLiteral("标注-不可用"));
    else if (ParticipantRules::holdsAnnotationRight(*user) || facts.presenter)
        row.elements[AnnotationButton]
            = element(QStringLiteral("列表13-1"), QStringLiteral("标注已打开"));
    else
        row.elements[AnnotationButton]
            = element(QStringLiteral("标注-禁用"), QStringLiteral("标注已关闭"));
    row.elements[ChatButton]
        = ParticipantRules::chatBanned(*user)
              ? element(QStringLiteral("列表17-1"), QStringLiteral("聊天已关闭"))
              : element(QStringLiteral("列表16-1"), QStringLiteral("聊天已打开"));
    row.elements[EjectButton] = element(QStringLiteral("列表11-1"));
    return row;
}

// The count is shown as the caller gives it: an empty one leaves the cell blank instead of reading
// "0" as in the teacher's list.
UserListRow UserListRow::studentListRow(const RoomUserInfo &entry,
                                        const UserListRowFacts &facts,
                                        const QString &count,
                                        bool privateChat)
{
    UserListRow row;
    for (UserListElement &e : row.elements)
        e.shown = false;
    const UserInfo *user = entry.userInfo();
    if (!user)
        return row;
    fillCommon(row, *user, entry.userName(), facts);
    const bool teacherSide = UserInfoBits::isTeacherSide(*user);
    row.elements[CountIcon]
        = element(teacherSide ? QStringLiteral("点赞1") : QStringLiteral("列表10-1"));
    row.elements[CountText] = textElement(count);
    // fillCommon has already hidden the button on the local user's own row. Of the others, the
    // teacher side keeps it whatever privateChat says, and a student loses it when privateChat is
    // false.
    if (!facts.mine && !teacherSide && !privateChat)
        row.elements[PrivateChatButton] = hidden();
    return row;
}
