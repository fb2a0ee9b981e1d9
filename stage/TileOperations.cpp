/*
 * Turns the actions of a tile menu into calls on the room library and on the TileOperationHost.
 * perform dispatches each action; the seat operations write the shared seat list, have the host
 * drop the tile, and then clear what the user held, such as the presenter right. Host, room state
 * and user records may each be absent, and the methods then do less or nothing. A presenter change
 * that needs consent is only passed to the confirmation callback and is not carried out here.
 */
#include "stage/TileOperations.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"
#include "roomstate/SeatList.h"
#include "stage/SeatChanges.h"
#include "stage/TileOperationHost.h"

namespace {

constexpr int32_t TakenOffSeat = 2;
constexpr int32_t MedalGiven = 1;

} // namespace

TileOperations::TileOperations(RoomManager *facade, const RoomState *state)
    : m_room(facade, state)
{}

// Gives 0 when there is no room state, so comparisons with a real user id then fail.
int64_t TileOperations::myUserId() const
{
    const RoomState *room = m_room.state();
    return room ? room->myUserId() : 0;
}

// True only with a host set. setUserOffRostrum and setUserOffAskView rely on this when they use
// m_host without a check of their own.
bool TileOperations::hasTile(int64_t userId, bool rostrum) const
{
    return m_host && m_host->stageHasTile(userId, rostrum);
}

// Only OffAsker can return true; every other action, taking a user off a teacher seat included,
// leaves the menu open.
bool TileOperations::perform(const OperationStrips::Action &action)
{
    using A = OperationStrips::Action;
    switch (action.kind) {
    case A::MedalToAll:
        senMedalToAllStuden();
        break;
    case A::OpenAllMic:
        openAllStudenMic();
        break;
    case A::CloseAllMic:
        closeAllStudenMic();
        break;
    case A::TakeAllOff:
        takeAllStudentOffAskView();
        break;
    case A::SetPresentor:
        setUserPresentor(action.userId);
        break;
    case A::ToggleMic:
        openOrCloseUserMic(action.userId);
        break;
    case A::OffRostrum:
        setUserOffRostrum(action.userId);
        break;
    case A::OffAsker:
        return setUserOffAskView(action.userId);
    case A::SetAnno:
        m_room.facade().RoomSetAnnoPri(action.userId);
        break;
    case A::CancelAnno:
        m_room.facade().RoomCancelAnnoPri(action.userId);
        break;
    case A::Medal:
        sendMedal(action.userId);
        break;
    }
    return false;
}

// Inviting and cancelling an invitation share one library call, and its second argument tells them
// apart: true cancels.
void TileOperations::callMic(int64_t userId, MicCall call)
{
    switch (call) {
    case MicCall::None:
        break;
    case MicCall::Invite:
        m_room.facade().RoomInvateUserAudio(userId, false);
        break;
    case MicCall::CancelInvite:
        m_room.facade().RoomInvateUserAudio(userId, true);
        break;
    case MicCall::Open:
        m_room.facade().RoomOpenUserAudio(userId);
        break;
    case MicCall::Close:
        m_room.facade().RoomCloseUserAudio(userId);
        break;
    }
}

void TileOperations::openOrCloseUserMic(int64_t userId)
{
    if (const UserInfo *user = m_room.facade().getUserFromId(userId))
        callMic(userId, micCall(*user));
}

// Goes through the whole participant list without filtering by role; muteAllCall decides for each
// user, and MicCall::None leaves that user alone. Without room state everybody counts as not being
// on an interactive seat.
void TileOperations::allStudentMic(bool mute)
{
    if (!m_host)
        return;
    const RoomState *room = m_room.state();
    for (const auto &entry : m_host->userListArray()) {
        const UserInfo *user = entry ? entry->userInfo() : nullptr;
        if (!user)
            continue;
        const bool onAsker = room && room->userWhoOnAsker(user);
        callMic(user->m_userId, muteAllCall(*user, mute, onAsker));
    }
}

void TileOperations::setUserPresentor(int64_t userId)
{
    const int64_t presenter = m_room.facade().RoomGetPresentor();
    if (userId == presenter)
        return;
    if (userId == myUserId() && presenter == 0) {
        m_room.facade().RoomSetPresentor(userId);
        if (m_host)
            m_host->resetPresentorEndAsBroswer(userId);
        return;
    }
    showTipsWindow(userId == myUserId() ? 6 : 5, userId);
}

void TileOperations::showTipsWindow(int64_t type, int64_t userId)
{
    if (m_confirmation)
        m_confirmation(type, userId);
}

// Clears the right only if this user holds it, so taking somebody off a seat never ends another
// user's presentation. Presenter 0 stands for nobody.
void TileOperations::resetPresentor(int64_t userId)
{
    if (m_room.facade().RoomGetPresentor() != userId)
        return;
    m_room.facade().RoomSetPresentor(0);
    if (m_host)
        m_host->resetPresentorEndAsBroswer(0);
}

// With a tile and an accepted write, the order is seat list, local tile, presenter right, upload,
// and the stage timer if the user is me. Without a tile the user's id stays in the list that is
// written back.
void TileOperations::setUserOffRostrum(int64_t userId)
{
    const RoomState *room = m_room.state();
    QStringList list = SeatList::entries(room ? room->rostrumIdStr() : QString());
    const bool tile = hasTile(userId, true);
    if (tile)
        SeatChanges::removeEntry(list, userId);
    // Written in every case: a call for a user without a tile still drops the empty entries. The
    // write goes first, so that a write the service refuses leaves this client's stage as it
    // leaves every other client's.
    if (!m_room.facade().RoomSetDataKey(RoomDataKeys::TeacherVideoSeat,
                                        SeatChanges::joined(list).toStdString())
        || !tile)
        return;
    // Reached only when the user has a tile, which also proves that m_host is set.
    m_host->getoffRostrum(userId);
    resetPresentor(userId);
    m_room.facade().uploadPodiumTaskWithUserId(userId, myUserId(), TakenOffSeat);
    if (userId == myUserId())
        m_host->stopStageTimer();
}

// Unlike the teacher seat version, this writes nothing for a user without a tile. A refused write
// returns false before any local change, so the caller keeps its menu open.
bool TileOperations::setUserOffAskView(int64_t userId)
{
    if (!hasTile(userId, false))
        return false;
    const RoomState *room = m_room.state();
    QStringList list = SeatList::entries(room ? room->askerIdStr() : QString());
    SeatChanges::removeEntry(list, userId);
    if (!m_room.facade().RoomSetDataKey(RoomDataKeys::AttendeVideoSeat,
                                        SeatChanges::joined(list).toStdString()))
        return false;
    m_host->getoffAsker(userId);
    resetPresentor(userId);
    // The record is fetched only now, after the host and presenter calls, so its status bits are
    // current. The annotation right goes with the interactive seat.
    const UserInfo *user = m_room.facade().getUserFromId(userId);
    if (user && (user->m_status & UserStatus::AnnotationRight))
        m_room.facade().RoomCancelAnnoPri(userId);
    m_room.facade().uploadPodiumTaskWithUserId(userId, myUserId(), TakenOffSeat);
    if (userId == myUserId())
        m_host->stopStageTimer();
    return true;
}

// Each seated student is dropped and reported one by one, but the seat list is written once at the
// end. Without a host there is no list to walk and only that write happens.
void TileOperations::takeAllStudentOffAskView()
{
    const RoomState *room = m_room.state();
    if (m_host) {
        for (const auto &entry : m_host->userListArray()) {
            const UserInfo *user = entry ? entry->userInfo() : nullptr;
            if (!user || UserInfoBits::isTeacherSide(*user) || !room || !room->userWhoOnAsker(user))
                continue;
            // The id is copied out of the record because the later calls need it after the host
            // has dropped the user.
            const int64_t id = user->m_userId;
            // The list's copy may be older than the room's record: ask the library.
            const UserInfo *current = m_room.facade().getUserFromId(id);
            if (current && (current->m_status & UserStatus::AnnotationRight))
                m_room.facade().RoomCancelAnnoPri(id);
            m_host->getoffAsker(id);
            resetPresentor(id);
            m_room.facade().uploadPodiumTaskWithUserId(id, myUserId(), TakenOffSeat);
        }
    }
    // The whole list goes, entries of users no longer in the room included.
    m_room.facade().RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, std::string());
}

// The praise carries the receiver's name, so a user without a record gets neither the medal nor
// the upload.
void TileOperations::sendMedal(int64_t userId)
{
    const UserInfo *user = m_room.facade().getUserFromId(userId);
    if (!user)
        return;
    m_room.facade().SendPraise(PraiseType::Medal, userId, user->m_name, std::string());
    m_room.facade().uploadMedalTaskWithUserId(userId, myUserId(), MedalGiven);
}

// Sends a separate medal, with its own upload, to each student on an interactive seat.
// Teacher-side users are skipped, and without room state nobody qualifies.
void TileOperations::senMedalToAllStuden()
{
    if (!m_host)
        return;
    const RoomState *room = m_room.state();
    for (const auto &entry : m_host->userListArray()) {
        const UserInfo *user = entry ? entry->userInfo() : nullptr;
        if (!user || UserInfoBits::isTeacherSide(*user) || !room || !room->userWhoOnAsker(user))
            continue;
        sendMedal(user->m_userId);
    }
}
