/*
 * Carries out the teacher's actions by sending requests to the facade and the host, and keeps no
 * participant data of its own. The actions resolve ids through liveRecord, so their checks of
 * side, seat and device use the facade's current record and not the copy in a list. Seats are held
 * in two lists of the room state, the rostrum list for the teacher side and the asker list for
 * students. Leaving a seat means giving up the presenter role and, for a student, the annotation
 * right, besides telling the host, reporting the podium task and rewriting the list.
 */
#include "participants/ParticipantActions.h"

#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "participants/ParticipantRules.h"
#include "participants/UserListHost.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"
#include "roomstate/SeatList.h"

#include <QDebug>

namespace {

// What a room that is not there answers: nothing happens.
UserListHost &noRoom()
{
    static UserListHost none;
    return none;
}

constexpr int32_t OffSeat = 2;
constexpr int32_t MedalGiven = 1;
constexpr int32_t MedalTaken = 2;
// All 32 bits set, which is -1 when read as a signed number.
constexpr uint32_t TakeOneMedal = 0xFFFFFFFFu;

} // namespace

ParticipantActions::ParticipantActions(RoomAccess room, UserListHost *host)
    : m_room(room)
    , m_host(host)
{}

UserListHost &ParticipantActions::host() const
{
    // A host set here wins over the installed one. The fallback is always a valid object, so the
    // actions call host() without a null check.
    if (m_host)
        return *m_host;
    UserListHost *installed = UserListHost::installed();
    return installed ? *installed : noRoom();
}

const UserInfo *ParticipantActions::liveRecord(int64_t userId) const
{
    const UserInfo *user = m_room.facade().getUserFromId(userId);
    // The id is compared again, so a record that belongs to somebody else counts as no user.
    // Callers need to test only for null.
    return user && user->m_userId == userId ? user : nullptr;
}

int64_t ParticipantActions::myUserId() const
{
    const RoomState *state = m_room.state();
    return state ? state->myUserId() : 0;
}

bool ParticipantActions::onRostrum(const UserInfo &user) const
{
    const RoomState *state = m_room.state();
    return state && state->userWhoOnRostrum(&user);
}

bool ParticipantActions::onAsker(const UserInfo &user) const
{
    const RoomState *state = m_room.state();
    return state && state->userWhoOnAsker(&user);
}

UserListRowFacts ParticipantActions::factsOf(const RoomUserInfo &entry) const
{
    UserListRowFacts facts = seatFactsOf(entry);
    // The facade is asked about media only for an entry with a record; without one the facts stay
    // at their defaults.
    if (entry.userInfo())
        facts.mediaPlaying = m_room.facade().IsLodRunning();
    return facts;
}

UserListRowFacts ParticipantActions::seatFactsOf(const RoomUserInfo &entry) const
{
    UserListRowFacts facts;
    const UserInfo *user = entry.userInfo();
    if (!user)
        return facts;
    facts.onAsker = onAsker(*user);
    // Seated covers both lists, so a participant on the rostrum is seated while onAsker stays
    // false.
    facts.seated = facts.onAsker || onRostrum(*user);
    facts.mine = user->m_userId == myUserId();
    facts.presenter = m_room.facade().RoomGetPresentor() == user->m_userId;
    return facts;
}

void ParticipantActions::clearPresenterOf(int64_t userId)
{
    // 0 is the value that clears the presenter below, so it is never taken for a user. For anybody
    // but the current presenter nothing is sent, which lets the seat steps call this without a
    // check.
    if (userId == 0 || m_room.facade().RoomGetPresentor() != userId)
        return;
    m_room.facade().RoomSetPresentor(0);
    host().resetPresentorEndAsBroswer();
}

void ParticipantActions::studentOffSeatSteps(const UserInfo &user)
{
    // Leaves the list unwritten because takeAllUserOffAskView runs these steps once per student
    // and then clears the list in a single write.
    const int64_t userId = user.m_userId;
    clearPresenterOf(userId);
    if (ParticipantRules::holdsAnnotationRight(user))
        m_room.facade().RoomCancelAnnoPri(userId);
    host().getoffAsker(userId);
    m_room.facade().uploadPodiumTaskWithUserId(userId, myUserId(), OffSeat);
}

void ParticipantActions::userGoOrOffStage(int64_t userId)
{
    const UserInfo *user = liveRecord(userId);
    const RoomState *state = m_room.state();
    if (!user || !state)
        return;
    qInfo().noquote() << QStringLiteral("userId:%1").arg(userId);
    const bool teacherSide = UserInfoBits::isTeacherSide(*user);
    // Each side is checked against its own list only. Whoever holds no seat there falls through to
    // the last line, where the room seats them.
    if (teacherSide && onRostrum(*user)) {
        // By the user id: a teacher without a stage tile leaves the seat all the same.
        const QString left = SeatList::removing(state->rostrumIdStr(), userId);
        host().getoffRostrum(userId);
        clearPresenterOf(userId);
        // The stage timer is stopped only when the local user is the one who leaves, not when
        // somebody else is taken off.
        if (userId == myUserId())
            host().stopStageTimer();
        m_room.facade().uploadPodiumTaskWithUserId(userId, myUserId(), OffSeat);
        // The value sent is the whole remaining list, not just the id that left.
        m_room.facade().RoomSetDataKey(RoomDataKeys::TeacherVideoSeat, left.toStdString());
        return;
    }
    if (!teacherSide && onAsker(*user)) {
        // Worked out before the host is told, so the list written at the end rests on the state as
        // it was when the steps began.
        const QString left = SeatList::removing(state->askerIdStr(), userId);
        // The right goes with the seat, before the seat list is written.
        const bool hadRight = ParticipantRules::holdsAnnotationRight(*user);
        host().getoffAsker(userId);
        clearPresenterOf(userId);
        if (userId == myUserId())
            host().stopStageTimer();
        if (hadRight)
            m_room.facade().RoomCancelAnnoPri(userId);
        m_room.facade().uploadPodiumTaskWithUserId(userId, myUserId(), OffSeat);
        host().userOffAskView(SeatList::entries(left));
        return;
    }
    host().userGoRostrumOrAskView(user);
}

void ParticipantActions::takeAllUserOnAskView(const UserList &shown)
{
    for (const auto &entry : shown) {
        // The id comes from the entry's record if it has one, else from the entry itself. The live
        // record then decides, so a student who has left since the list was built is skipped.
        const UserInfo *user
            = entry ? liveRecord(entry->userInfo() ? entry->userInfo()->m_userId : entry->userId())
                    : nullptr;
        if (!user || UserInfoBits::isTeacherSide(*user) || onAsker(*user))
            continue;
        host().stuInUserListGoOnAkser(user);
    }
}

void ParticipantActions::takeAllUserOffAskView(const UserList &everybody)
{
    for (const auto &entry : everybody) {
        const UserInfo *user
            = entry ? liveRecord(entry->userInfo() ? entry->userInfo()->m_userId : entry->userId())
                    : nullptr;
        if (!user || UserInfoBits::isTeacherSide(*user) || !onAsker(*user))
            continue;
        studentOffSeatSteps(*user);
    }
    // Written once after the loop, and also when no student was found seated.
    m_room.facade().RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, std::string());
}

ParticipantActions::AllSeatButtons ParticipantActions::allSeatButtons(const UserList &shown) const
{
    AllSeatButtons buttons;
    const RoomState *state = m_room.state();
    // Both lists count towards one capacity, so seated teachers reduce the room left for students.
    const int seated = state ? SeatList::seatCount(state->rostrumIdStr())
                                   + SeatList::seatCount(state->oneKeyAskIdStr())
                             : 0;
    // With the stage full only all-on is switched off; all-off stays enabled without a look at the
    // students shown.
    if (seated >= RoomState::SeatCapacity) {
        buttons.allOn = false;
        return buttons;
    }
    int students = 0;
    int onSeats = 0;
    for (const auto &entry : shown) {
        const UserInfo *user = entry ? entry->userInfo() : nullptr;
        if (!user || UserInfoBits::isTeacherSide(*user))
            continue;
        ++students;
        if (onAsker(*user))
            ++onSeats;
    }
    // With 1 of 3 students seated both buttons stay enabled; with 3 of 3 only all-off does. With
    // no students shown both counts are 0 and both buttons are disabled.
    if (onSeats == 0)
        buttons.allOff = false;
    if (onSeats == students)
        buttons.allOn = false;
    return buttons;
}

void ParticipantActions::openOrCloseUserMic(int64_t userId)
{
    const UserInfo *user = liveRecord(userId);
    if (!user)
        return;
    RoomManager &facade = m_room.facade();
    const bool invitation = UserInfoBits::opensByInvitation(user->m_clientType);
    // Closing is settled before the media check, so a microphone that is on can be turned off
    // while a file plays; only opening is held back. For invited clients the flag is true to close
    // and false to open.
    if (ParticipantRules::microphoneOn(*user)) {
        if (invitation)
            facade.RoomInvateUserAudio(userId, true);
        else
            facade.RoomCloseUserAudio(userId);
        return;
    }
    // While a media file plays every microphone stays closed.
    if (facade.IsLodRunning())
        return;
    if (invitation)
        facade.RoomInvateUserAudio(userId, false);
    else
        facade.RoomOpenUserAudio(userId);
}

void ParticipantActions::openOrCloseUserCamera(int64_t userId)
{
    const UserInfo *user = liveRecord(userId);
    // Not seated, the camera shows as unavailable and does nothing; no camera, nothing either.
    if (!user || !ParticipantRules::hasCamera(*user) || !(onAsker(*user) || onRostrum(*user)))
        return;
    RoomManager &facade = m_room.facade();
    const bool invitation = UserInfoBits::opensByInvitation(user->m_clientType);
    if (ParticipantRules::cameraOn(*user)) {
        if (invitation)
            facade.RoomInvateUserVideo(userId, true);
        else
            facade.RoomCloseUserVideo(userId);
    } else if (invitation) {
        // Opening a camera, unlike a microphone, does not depend on whether a media file plays.
        facade.RoomInvateUserVideo(userId, false);
    } else {
        facade.RoomOpenUserVideo(userId);
    }
}

void ParticipantActions::sendMedalOrPraise(int64_t userId)
{
    const UserInfo *user = liveRecord(userId);
    if (!user || UserInfoBits::isTeacherSide(*user))
        return;
    m_room.facade().SendPraise(PraiseType::Medal, userId, user->m_name, std::string());
    m_room.facade().uploadMedalTaskWithUserId(userId, myUserId(), MedalGiven);
}

void ParticipantActions::delStudentMedal(int64_t userId, const QString &shownCount)
{
    const UserInfo *user = liveRecord(userId);
    // The shown text is the guard: "3" passes, while "0", a blank or "abc" counts as 0 and ends
    // the call before anything is sent.
    if (!user || UserInfoBits::isTeacherSide(*user)
        || ParticipantRules::countValue(shownCount) <= 0)
        return;
    m_room.facade().SendPraiseBatch(
        PraiseType::Medal, userId, user->m_name, std::string(), TakeOneMedal);
    m_room.facade().uploadMedalTaskWithUserId(userId, myUserId(), MedalTaken);
}

void ParticipantActions::setUserAnno(int64_t userId)
{
    const UserInfo *user = liveRecord(userId);
    // The right can be switched only for a student on an interactive seat who is neither the local
    // user nor the current presenter.
    if (!user || UserInfoBits::isTeacherSide(*user) || !onAsker(*user) || userId == myUserId()
        || m_room.facade().RoomGetPresentor() == userId)
        return;
    if (ParticipantRules::holdsAnnotationRight(*user))
        m_room.facade().RoomCancelAnnoPri(userId);
    else
        m_room.facade().RoomSetAnnoPri(userId);
}

void ParticipantActions::setUserChatEnable(int64_t userId)
{
    const UserInfo *user = liveRecord(userId);
    if (!user || UserInfoBits::isTeacherSide(*user))
        return;
    // The present ban is passed as the new enable flag, which makes this a toggle: a banned
    // student gets true, one who may chat gets false.
    m_room.facade().ChatEnable(userId, ParticipantRules::chatBanned(*user));
}

void ParticipantActions::privateChatWithUser(int64_t userId)
{
    if (const UserInfo *user = liveRecord(userId); user && userId != myUserId())
        host().privateChatWithUser(user);
}

void ParticipantActions::ejectUser(int64_t userId)
{
    const UserInfo *user = liveRecord(userId);
    const RoomState *state = m_room.state();
    // Only the seat steps need a record and a state. The eject request below is sent by id in any
    // case, even when the user is no longer found.
    if (user && state && onAsker(*user)) {
        const QString left = SeatList::removing(state->askerIdStr(), userId);
        clearPresenterOf(userId);
        if (ParticipantRules::holdsAnnotationRight(*user))
            m_room.facade().RoomCancelAnnoPri(userId);
        host().getoffAsker(userId);
        host().userOffAskView(SeatList::entries(left));
        m_room.facade().uploadPodiumTaskWithUserId(userId, myUserId(), OffSeat);
    }
    m_room.facade().RoomEjectUser(userId);
    if (host().videoPreviewShown())
        host().hiddenVideoPreViewWindow(userId);
}
